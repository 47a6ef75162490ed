/*
 * Saves pictures of the screen and the camera, and lets the player page through the saved PNG
 * files. TakeScreenshot and ScreenshotHandler hand a path to the hooks in world().screen, the
 * first before the frame ends and the second after; ScreenShotPreview lists dataDir and shows a
 * file once pngSize accepts it and its size is within the limit. An empty dataDir or an unset hook
 * means nothing is captured, which is logged. ScreenFlash fades its object's image out, then
 * destroys the object.
 */
#include "services/screenshots.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "engine/engine.h"
#include "engine/outside_file.h"
#include "state/world.h"

namespace hd {

namespace {

std::tm nowLocal() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

// Table-driven CRC-32 as PNG uses it: the start value of all ones and the final inversion both
// belong to it, and without them the comparison in pngSize would fail.
std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  static constexpr auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// PNG stores numbers high byte first: 00 00 02 80 reads as 640. The bytes are widened before the
// shift, since a promoted int would overflow for 0x80 and up.
std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::string screenshotFileName(const std::tm& t) {
  char buf[64];
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 come out as 01 and 2024.
  std::snprintf(buf, sizeof buf, "Screenshot%02d-%02d-%04d-%02d-%02d-%02d.png", t.tm_mday, t.tm_mon + 1,
                t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

std::optional<PictureSize> pngSize(const std::filesystem::path& file) {
  // Signature (8), then the IHDR chunk: length (4), type (4), 13 bytes, CRC (4).
  // A pipe or device named like a picture is refused without waiting on it.
  const FileRead head = readOutsideFileStart(file, 33);
  if (!head.ok() || head.text.size() < 33) return std::nullopt;
  const auto* b = reinterpret_cast<const unsigned char*>(head.text.data());
  static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(std::begin(sig), std::end(sig), b)) return std::nullopt;
  if (be32(b + 8) != 13 || std::string_view(reinterpret_cast<const char*>(b + 12), 4) != "IHDR") return std::nullopt;
  const PictureSize size{be32(b + 16), be32(b + 20)};
  if (size.width == 0 || size.height == 0) return std::nullopt;
  // The CRC covers the type and the data, 4 + 13 = 17 bytes from offset 12, and is stored right
  // after them at 29.
  if (crc32(b + 12, 17) != be32(b + 29)) return std::nullopt;
  return size;
}

bool isPngFile(const std::filesystem::path& file) { return pngSize(file).has_value(); }

std::vector<std::filesystem::path> listPictures(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  if (dir.empty()) return out;
  // The error_code overloads keep a missing folder from throwing; the list is then empty.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (it->path().extension() == ".png") out.push_back(it->path());
  }
  // Directory order is unspecified; sorting gives the preview's index a steady meaning.
  std::sort(out.begin(), out.end());
  return out;
}

// ---- the camera button

void TakeScreenshot::Describe(ClassBuilder<TakeScreenshot>& b) {
  HD_FIELDS(b, TakeScreenshot, blink, SavedToast, toastSeconds)
  HD_OPS(b, TakeScreenshot, TakeAShot)
}

// Stopping the routines also ends a HideToast still waiting from the last shot, which would hide
// the new note early.
void TakeScreenshot::TakeAShot() {
  // The last picture's note is not to be in this one.
  StopAllCoroutines();
  SetActive(SavedToast, false);
  StartCoroutine(CaptureIt());
}

Routine TakeScreenshot::CaptureIt() {
  ScreenCapture& screen = world().screen;
  const std::tm when = screen.localTime ? screen.localTime() : nowLocal();
  const std::string name = screenshotFileName(when);
  const bool capturing = !screen.dataDir.empty() && screen.captureScreen;
  if (!capturing)
    world().log.debug("TakeScreenshot: nothing draws the screen here; " + name + " not written");
  else
    screen.captureScreen(screen.dataDir / name);
  co_await WaitForEndOfFrame{};  // the picture is written by now
  const std::filesystem::path file = world().screen.dataDir / name;
  auto& unwritten = world().screen.unwritten;
  const auto failed = std::find(unwritten.begin(), unwritten.end(), file);
  const bool written = failed == unwritten.end();
  // Taken off the list once seen, so a later picture of the same name is not judged by this
  // failure.
  if (!written) unwritten.erase(failed);
  std::error_code ec;
  const bool saved = capturing && written && std::filesystem::is_regular_file(file, ec);
  if (SavedToast) {
    SetTextId(SavedToast, saved ? "screenshot.saved" : "screenshot.not_saved");
    SetActive(SavedToast, true);
    StartCoroutine(HideToast());
  }
  // Made after the frame has ended, so the flash is not in the picture it announces.
  if (blink) {
    GameObject* flash = engine().instantiate(*blink);
    // The flash covers the screen, so it sits at the screen's centre.
    flash->setWorldPos({640, 360});
    flash->rotation = 0;
  }
}

Routine TakeScreenshot::HideToast() {
  co_await WaitForSeconds{toastSeconds};
  SetActive(SavedToast, false);
}

// ---- the preview panel

void ScreenShotPreview::Describe(ClassBuilder<ScreenShotPreview>& b) {
  HD_FIELDS(b, ScreenShotPreview, canvas, whichScreenShotIsShown)
  HD_OPS(b, ScreenShotPreview, NextPicture, PreviousPicture)
}

// Listed each time the panel opens, so pictures taken since show up too.
void ScreenShotPreview::OnEnable() {
  files = listPictures(world().screen.dataDir);
  if (files.empty()) {
    whichScreenShotIsShown = 0;
    if (canvas && canvas->image) canvas->image->sprite.clear();
    return;
  }
  if (whichScreenShotIsShown < 0 || whichScreenShotIsShown >= static_cast<int>(files.size()))
    whichScreenShotIsShown = 0;
  show(whichScreenShotIsShown, 1);
}

void ScreenShotPreview::NextPicture() {
  if (files.empty()) return;
  int n = static_cast<int>(files.size());
  show((whichScreenShotIsShown + 1) % n, 1);
}

void ScreenShotPreview::PreviousPicture() {
  if (files.empty()) return;
  int n = static_cast<int>(files.size());
  // Adding n keeps the left side from going negative: from 0 of 3 it goes to 2.
  show((whichScreenShotIsShown - 1 + n) % n, -1);
}

void ScreenShotPreview::show(int i, int step) {
  const int n = static_cast<int>(files.size());
  // At most n tries, so a folder without a usable picture still ends the loop. Skipped files are
  // passed in the direction of step; the added n handles -1 % 3 being -1 in C++.
  for (int tries = 0; tries < n; ++tries, i = ((i + step) % n + n) % n) {
    const auto& f = files[static_cast<std::size_t>(i)];
    const auto size = pngSize(f);
    if (!size) {
      world().log.debug("ScreenShotPreview: skipping " + f.filename().string() + ", not a PNG picture");
      continue;
    }
    // Decided on the header alone: decoding it would take the memory.
    if (pictureTooLarge(*size)) {
      world().log.debug("ScreenShotPreview: skipping " + f.filename().string() + ", " + std::to_string(size->width) +
                        " x " + std::to_string(size->height) + " is larger than " + std::to_string(kMaxPictureSide) +
                        " x " + std::to_string(kMaxPictureSide));
      continue;
    }
    // Set for a picture that passed both checks; if none does, the index stays as it was.
    whichScreenShotIsShown = i;
    if (canvas) {
      if (!canvas->image) canvas->image.emplace();
      canvas->image->sprite = f.string();
    }
    return;
  }
  if (canvas && canvas->image) canvas->image->sprite.clear();
}

// ---- the camera capture

void ScreenshotHandler::Describe(ClassBuilder<ScreenshotHandler>& b) {
  HD_FIELDS(b, ScreenshotHandler, takeScrenshotOnNextFrame)
}

void ScreenshotHandler::Awake() { world().ScreenshotHandler.instance = Ref<Controller>(this); }

void ScreenshotHandler::OnDestroy() {
  // Another handler may have registered since; its entry must stay.
  if (world().ScreenshotHandler.instance.get() == this) world().ScreenshotHandler.instance.reset();
}

void ScreenshotHandler::TakeScreenShot_Static(World& world, int width, int height) {
  if (auto* h = static_cast<ScreenshotHandler*>(world.ScreenshotHandler.instance.get()))
    h->TakeScreenShot(width, height);
  else
    world.log.debug("ScreenshotHandler: no camera to capture with");
}

void ScreenshotHandler::TakeScreenShot(int width, int height) {
  width_ = width;
  height_ = height;
  // Requests made before the frame ends share one routine, and the last size wins: 100 x 100 then
  // 200 x 200 gives one picture of 200 x 200.
  if (!takeScrenshotOnNextFrame) StartCoroutine(CaptureAfterRender());
  takeScrenshotOnNextFrame = true;
}

Routine ScreenshotHandler::CaptureAfterRender() {
  co_await WaitForEndOfFrame{};  // the camera has drawn this frame
  if (!takeScrenshotOnNextFrame) co_return;
  // Cleared ahead of the early exits below; left set, it would stop TakeScreenShot from starting
  // another routine.
  takeScrenshotOnNextFrame = false;
  ScreenCapture& screen = world().screen;
  if (screen.dataDir.empty() || !screen.renderCamera) {
    world().log.debug("ScreenshotHandler: nothing draws the camera here");
    co_return;
  }
  const auto dir = screen.dataDir / "Renders";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    world().log.error("ScreenshotHandler: cannot make " + dir.string() + ": " + ec.message());
    co_return;
  }
  if (screen.renderCamera(width_, height_, dir / "CameraScreenshot.png"))
    world().log.debug("Saved CameraScreenshot.png");
}

// ---- the flash

void ScreenFlash::Describe(ClassBuilder<ScreenFlash>& b) { HD_FIELDS(b, ScreenFlash, duration) }

void ScreenFlash::Start() {
  elapsed_ = 0;
  alpha_ = gameObject().image ? gameObject().image->color.a : 255;
}

void ScreenFlash::Update() {
  elapsed_ += engine().deltaTime();
  // Returning here keeps the fade factor above 0 and a zero duration out of the division below.
  // Half way through, a start alpha of 200 becomes 100.
  if (elapsed_ >= duration) {
    engine().destroy(&gameObject());
    return;
  }
  if (gameObject().image)
    gameObject().image->color.a = static_cast<std::uint8_t>(alpha_ * (1.0f - elapsed_ / duration));
}

}  // namespace hd
