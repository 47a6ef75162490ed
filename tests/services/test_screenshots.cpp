/*
 * Exercises taking, saving and browsing pictures of the screen on real files in a throwaway
 * directory. A camera press or TakeCap only asks for a picture; the next frame draws and writes
 * it, provided an OffscreenCapture is attached to the game. The fixture gives the game that
 * directory as its data directory, so the preview panel finds both what the game saved and what a
 * test planted. The panel reads the directory when it is switched on, so files have to be in place
 * before openPreview or before the panel is switched on again.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "app/window/capture.h"
#include "home/flow.h"
#include "services/screenshots.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// std::tm counts years from 1900 and months from 0, so at(2027, 2, 1, ...) holds tm_year 127 and
// tm_mon 1. The other fields, the day of the week among them, stay 0.
std::tm at(int y, int mo, int d, int h, int mi, int s) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  t.tm_sec = s;
  return t;
}

void writeBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
// A real 2 x 2 PNG, made by the same encoder the game saves with.
std::string tinyPng() {
  static const std::string bytes = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699u);
    const fs::path tmp = fs::temp_directory_path() / ("hd-tiny-" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(s, tmp.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(tmp, std::ios::binary);
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(tmp);
    return out;
  }();
  return bytes;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hd-shots-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    GameOptions opts;
    opts.dataDir = dir_;
    game_ = std::make_unique<Game>(opts);
    // Past the welcome: its card takes every tap while it shows.
    game_->world().prefs.setInt("FirstHome", 1);
  }
  void TearDown() override {
    // The game ends before its data directory goes, so nothing it does while closing meets a
    // missing folder.
    game_.reset();
    fs::remove_all(dir_);
  }
  Engine& engine() { return game_->engine(); }
  World& world() { return game_->world(); }
  // The home scene's preview panel, opened.
  ScreenShotPreview& openPreview() {
    EXPECT_TRUE(engine().loadScene("Home")) << engine().lastError();
    engine().frame();
    GameObject* panel = engine().find("ScreenshotViewUI");
    EXPECT_NE(panel, nullptr);
    panel->SetActive(true);
    engine().frame();
    return *panel->get<ScreenShotPreview>();
  }
  std::string shownFile() {
    GameObject* c = engine().find("ScreenshotCanvas");
    // "?" stands for a missing canvas or image; an empty string means a canvas that shows no
    // picture.
    return c && c->image ? fs::path(c->image->sprite).filename().string() : std::string("?");
  }

  fs::path dir_;
  std::unique_ptr<Game> game_;
};

TEST(ScreenshotNameTest, DayMonthYearThenTime) {
  struct Case {
    std::tm t;
    const char* name;
  } cases[] = {
      {at(2027, 2, 1, 9, 5, 3), "Screenshot01-02-2027-09-05-03.png"},
      {at(2026, 12, 17, 16, 5, 9), "Screenshot17-12-2026-16-05-09.png"},
      {at(1999, 12, 31, 23, 59, 59), "Screenshot31-12-1999-23-59-59.png"},
      {at(2030, 1, 9, 0, 0, 0), "Screenshot09-01-2030-00-00-00.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(screenshotFileName(c.t), c.name);
}

TEST_F(ScreenshotTest, PngCheckRejectsWhatIsNotAPicture) {
  std::string good = tinyPng();
  // The first 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, which the edits below
  // reach into.
  ASSERT_GT(good.size(), 33u);
  std::string badCrc = good;
  badCrc[30] ^= 0x01;
  std::string zeroWidth = good;
  // Byte 19 is the lowest of the width's four, stored highest first. The picture is 2 wide, so the
  // others are 0 already and the width becomes 0.
  zeroWidth[19] = 0;
  struct Case {
    const char* name;
    std::string bytes;
    bool png;
  } cases[] = {
      {"good.png", good, true},
      {"empty.png", "", false},
      {"text.png", "not a picture at all, only words pretending", false},
      {"truncated.png", good.substr(0, 20), false},
      {"badcrc.png", badCrc, false},
      {"zerowidth.png", zeroWidth, false},
  };
  for (const Case& c : cases) {
    writeBytes(dir_ / c.name, c.bytes);
    EXPECT_EQ(isPngFile(dir_ / c.name), c.png) << c.name;
  }
  EXPECT_FALSE(isPngFile(dir_ / "missing.png"));
}

TEST_F(ScreenshotTest, CameraButtonCapturesTheScreenThenFlashes) {
  OffscreenCapture capture(*game_);
  world().screen.localTime = [] { return at(2027, 2, 1, 9, 5, 3); };
  ASSERT_TRUE(engine().loadScene("Home")) << engine().lastError();
  engine().frame();
  // The picture is taken before the flash is created, so the flash does not show in it.
  ASSERT_TRUE(engine().press(*engine().find("CameraButton")));
  EXPECT_EQ(engine().find("blink(Clone)"), nullptr) << "the flash comes after the capture";
  engine().frame();
  const fs::path shot = dir_ / "Screenshot01-02-2027-09-05-03.png";
  ASSERT_TRUE(fs::exists(shot));
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 1280);
  EXPECT_EQ(s->h, 720);
  SDL_FreeSurface(s);
  GameObject* flash = engine().find("blink(Clone)");
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->worldPos(), (Vec2{640, 360}));
  // A note says the picture is kept, over the screen but taking no taps.
  GameObject* toast = engine().find("SavedToast");
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(toast->activeInHierarchy());
  EXPECT_EQ(toast->label->text(), "Saved");
  EXPECT_EQ(toast->screenLayer(), Layer::Overlay);
  // Laid over a button, a click still reaches the button.
  const Vec2 gallery = engine().find("GalleryButton")->worldPos();
  toast->setWorldPos(gallery);
  // Down and up fall in separate frames at a spot where the note and the button overlap, so the
  // click has to pass through the note.
  engine().mouseDown(gallery);
  engine().frame();
  engine().mouseUp(gallery);
  engine().frame();
  EXPECT_TRUE(engine().find("ScreenshotViewUI")->activeSelf()) << "the note took the click";
  // The flash fades and goes away by itself, and so does the note.
  engine().frames(60);
  EXPECT_EQ(engine().find("blink(Clone)"), nullptr);
  engine().frames(60);
  EXPECT_FALSE(toast->activeInHierarchy());
}

// A picture that cannot be written whole is not written at all: the camera's
// note says so, no cut-off file is left (nor a temporary one), and an older
// picture of that name stays as it was.
TEST_F(ScreenshotTest, AFailedWriteSaysSoAndLeavesNoPartialPicture) {
  struct Case {
    const char* name;
    bool fullDisk;      // files may not grow past a few KB, as on a full disk
    bool folderInWay;   // a folder has the picture's name
    bool olderPicture;  // a picture of that name is there from before
  };
  const Case cases[] = {
      {"full disk", true, false, false},
      {"full disk over an older picture", true, false, true},
      {"folder in the way", false, true, false},
  };
  const fs::path shot = dir_ / "Screenshot01-02-2027-09-05-03.png";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    if (c.folderInWay) fs::create_directory(shot);
    if (c.olderPicture) writeBytes(shot, tinyPng());
    OffscreenCapture capture(*game_);
    world().screen.localTime = [] { return at(2027, 2, 1, 9, 5, 3); };
    ASSERT_TRUE(engine().loadScene("Home")) << engine().lastError();
    engine().frame();
    ASSERT_TRUE(engine().press(*engine().find("CameraButton")));
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, as it does on a full disk.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (c.fullDisk) {
      rlimit small = was;
      // Lowering the soft limit alone lets the old value be put back afterwards without
      // privileges. The older picture is on disk by now, so the limit does not touch it.
      small.rlim_cur = 4096;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    // The camera's write happens in this frame. The direct save after it fails for the same cause,
    // and gives the error text to check.
    engine().frame();
    std::string error;
    const bool direct = capture.saveScreen(shot, &error);
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(direct);
    EXPECT_NE(error.find(shot.string()), std::string::npos) << error;
    EXPECT_EQ(engine().find("SavedToast")->label->text(), "Not saved");
    EXPECT_TRUE(world().log.contains("screenshot " + shot.string()));
    if (c.folderInWay) {
      EXPECT_TRUE(fs::is_directory(shot));
    }
    if (c.olderPicture) {
      std::ifstream in(shot, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), tinyPng());
    }
    if (!c.folderInWay && !c.olderPicture) {
      EXPECT_FALSE(fs::exists(shot));
    }
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_TRUE(e.path() == shot || e.path().filename().string().find("Screenshot") == std::string::npos)
          << "left behind: " << e.path();
  }
}

// No OffscreenCapture is attached, so the request meets a frame that cannot draw it: the note and
// the log say so, and no file appears.
TEST_F(ScreenshotTest, CaptureWithoutARendererWritesNothing) {
  ASSERT_TRUE(engine().loadScene("Home"));
  engine().frame();
  engine().press(*engine().find("CameraButton"));
  engine().frame();
  EXPECT_TRUE(listPictures(dir_).empty());
  EXPECT_TRUE(world().log.contains("not written"));
  EXPECT_EQ(engine().find("SavedToast")->label->text(), "Not saved");
}

TEST_F(ScreenshotTest, PreviewWrapsBothWaysThroughThreePictures) {
  for (const char* n : {"a.png", "b.png", "c.png"}) writeBytes(dir_ / n, tinyPng());
  ScreenShotPreview& p = openPreview();
  ASSERT_EQ(p.files.size(), 3u);
  EXPECT_EQ(shownFile(), "a.png");
  // The index wraps at both ends of the three: back from 0 gives 2, and on from 2 gives 0.
  struct Step {
    bool next;
    int index;
    const char* file;
  } steps[] = {{false, 2, "c.png"}, {true, 0, "a.png"}, {true, 1, "b.png"}, {true, 2, "c.png"}, {true, 0, "a.png"}};
  for (const Step& s : steps) {
    if (s.next)
      engine().press(*engine().find("NextPictureButton"));
    else
      engine().press(*engine().find("PreviousPictureButton"));
    EXPECT_EQ(p.whichScreenShotIsShown, s.index);
    EXPECT_EQ(shownFile(), s.file);
  }
}

TEST_F(ScreenshotTest, PreviewWithNoPicturesShowsNothingAndArrowsDoNothing) {
  writeBytes(dir_ / "notes.txt", "not a picture");
  ScreenShotPreview& p = openPreview();
  EXPECT_TRUE(p.files.empty());
  EXPECT_EQ(shownFile(), "");
  // With an empty list there is nothing to count round, so both steps must return with the index
  // still 0.
  p.NextPicture();
  p.PreviousPicture();
  EXPECT_EQ(p.whichScreenShotIsShown, 0);
  EXPECT_EQ(shownFile(), "");
}

TEST_F(ScreenshotTest, PreviewSkipsAFileThatIsNotAPicture) {
  writeBytes(dir_ / "a.png", tinyPng());
  writeBytes(dir_ / "b.png", "garbage");
  writeBytes(dir_ / "c.png", tinyPng());
  ScreenShotPreview& p = openPreview();
  // From a.png the step lands on b.png, which cannot be read, and goes on in the same direction to
  // c.png; the way back passes over it likewise.
  p.NextPicture();
  EXPECT_EQ(shownFile(), "c.png");
  EXPECT_TRUE(world().log.contains("skipping b.png"));
  p.PreviousPicture();
  EXPECT_EQ(shownFile(), "a.png");
  // Nothing readable at all: nothing shown, no crash.
  writeBytes(dir_ / "a.png", "x");
  writeBytes(dir_ / "c.png", "y");
  engine().find("ScreenshotViewUI")->SetActive(false);
  engine().find("ScreenshotViewUI")->SetActive(true);
  // The step has to end even when each file it tries is skipped, not go round the list for ever.
  p.NextPicture();
  EXPECT_EQ(shownFile(), "");
}

// A header that claims a huge picture (with a sound checksum), and no pixels.
std::string hugePngHeader(std::uint32_t w, std::uint32_t h) {
  std::string png = tinyPng().substr(0, 33);
  for (int k = 0; k < 4; ++k) {
    // Width lies at bytes 16 to 19 and height at 20 to 23, highest byte first: 16000 is 0x3E80 and
    // becomes 00 00 3E 80.
    png[16 + k] = static_cast<char>(w >> (24 - 8 * k));
    png[20 + k] = static_cast<char>(h >> (24 - 8 * k));
  }
  std::uint32_t c = 0xFFFFFFFFu;
  // The checksum is CRC-32 over the chunk's type and data, bytes 12 to 28; the signature and the
  // length field before them are not part of it. It has to match, as isPngFile refuses a header
  // with a wrong one.
  for (int i = 12; i < 29; ++i) {
    c ^= static_cast<unsigned char>(png[static_cast<std::size_t>(i)]);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  c ^= 0xFFFFFFFFu;
  for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<char>(c >> (24 - 8 * k));
  return png;
}

TEST_F(ScreenshotTest, PreviewSkipsPicturesTooLargeToDecode) {
  writeBytes(dir_ / "a.png", tinyPng());
  writeBytes(dir_ / "b.png", hugePngHeader(16000, 16000));
  writeBytes(dir_ / "c.png", hugePngHeader(4096, 4096));
  writeBytes(dir_ / "d.png", hugePngHeader(5000, 10));
  ASSERT_TRUE(isPngFile(dir_ / "b.png"));
  EXPECT_TRUE(pictureTooLarge(*pngSize(dir_ / "b.png")));
  // 4096 x 4096 is the largest allowed and still passes. 5000 x 10 has few pixels but one side
  // over the limit, so each side counts and not just the area.
  EXPECT_FALSE(pictureTooLarge(*pngSize(dir_ / "c.png")));
  EXPECT_TRUE(pictureTooLarge(*pngSize(dir_ / "d.png")));
  ScreenShotPreview& p = openPreview();
  p.NextPicture();
  EXPECT_EQ(shownFile(), "c.png");
  EXPECT_TRUE(world().log.contains("skipping b.png, 16000 x 16000 is larger than 4096 x 4096"));
  p.NextPicture();
  EXPECT_EQ(shownFile(), "a.png");
  EXPECT_TRUE(world().log.contains("skipping d.png"));
}

TEST_F(ScreenshotTest, PreviewListsPicturesTakenSinceItLastOpened) {
  ScreenShotPreview& p = openPreview();
  EXPECT_TRUE(p.files.empty());
  engine().find("ScreenshotViewUI")->SetActive(false);
  writeBytes(dir_ / "new.png", tinyPng());
  engine().find("ScreenshotViewUI")->SetActive(true);
  // No frame runs in between: switching the panel on has made the new list by itself. The panel
  // was only hidden, so p is still valid.
  ASSERT_EQ(p.files.size(), 1u);
  EXPECT_EQ(shownFile(), "new.png");
}

TEST_F(ScreenshotTest, TakeCapWritesA500SquareCameraPicture) {
  OffscreenCapture capture(*game_);
  ASSERT_TRUE(engine().loadScene("Home"));
  engine().frame();
  ASSERT_FALSE(fs::exists(dir_ / "Renders"));
  GameHandler* handler = nullptr;
  // The trigger lives on the title scene's manager; call it the same way here.
  GameObject& holder = engine().createObject("CapHolder");
  handler = static_cast<GameHandler*>(engine().addController(holder, "GameHandler"));
  ASSERT_NE(handler, nullptr);
  handler->TakeCap();
  // The flag sits on the handler instance shared through the world, so it is read there and not
  // from the GameHandler.
  auto* h = static_cast<ScreenshotHandler*>(world().ScreenshotHandler.instance.get());
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(h->takeScrenshotOnNextFrame);
  engine().frame();
  EXPECT_FALSE(h->takeScrenshotOnNextFrame);
  const fs::path file = dir_ / "Renders" / "CameraScreenshot.png";
  ASSERT_TRUE(fs::exists(file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr) << IMG_GetError();
  EXPECT_EQ(s->w, 500);
  EXPECT_EQ(s->h, 500);
  SDL_FreeSurface(s);
  EXPECT_TRUE(world().log.contains("Saved CameraScreenshot.png"));
  // The camera picture is not one of the screen captures the preview browses.
  EXPECT_TRUE(listPictures(dir_).empty());
}

}  // namespace
}  // namespace hd
