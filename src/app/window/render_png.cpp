// PNG files and the off-screen renderer.
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/window/render.h"
#include "engine/engine.h"

namespace hd {

// ---- PNG files

namespace {

// An SDL stream that appends to a byte vector: the picture is encoded whole
// before any of it reaches the disk.
SDL_RWops* vectorStream(std::vector<unsigned char>& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  // The stream only borrows the vector, so the vector must outlive it; writePng keeps both in one
  // scope.
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    // Writes only append, so the position is the end: after 100 bytes a zero offset from either
    // the current place or the end gives 100.
    const auto size = static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size());
    // Only "where am I": the encoder writes straight through.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    return SDL_SetError("seek in a picture being encoded");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
    auto& v = *static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
    const auto* b = static_cast<const unsigned char*>(p);
    v.insert(v.end(), b, b + size * num);
    // SDL counts objects here, not bytes: 3 objects of 4 bytes append 12 bytes and return 3.
    return num;
  };
  // Frees the stream alone; the encoded bytes stay in the caller's vector.
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

// Reads errno, so it must run before any cleanup call that may change it.
std::string systemError(const std::string& what, const std::filesystem::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

// Written beside the target and renamed over it only when every write, the
// flush to disk and the close succeeded: a full disk leaves no cut-off
// picture, and an older picture of that name stays as it was.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // A missing target passes. A device or pipe is refused, since the rename at the end would put a
  // picture in its place.
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail("cannot write " + file.string() + ": not a regular file");
  std::vector<unsigned char> png;
  SDL_RWops* rw = vectorStream(png);
  if (!rw) return fail("cannot encode " + file.string() + ": " + SDL_GetError());
  // The 1 makes SDL_image close the stream, so it is not freed here.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0 || png.empty())
    return fail("cannot encode " + file.string() + ": " + IMG_GetError());
  // The temporary file goes in the target's own folder, because rename cannot cross file systems.
  // A bare "a.png" has no parent and uses ".".
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string tmp = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X's in place, so from here on tmp holds the real name for unlink and
  // rename.
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail(systemError("cannot write", file));
  std::size_t done = 0;
  while (done < png.size()) {
    // One write may take only part: if 60 of 100 bytes go out, the next round offers the 40 from
    // offset 60.
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so one is supplied for the message.
      if (n == 0) errno = ENOSPC;
      const std::string why = systemError("cannot write", file);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(why);
    }
    done += static_cast<std::size_t>(n);
  }
  // Like any picture the player keeps (mkstemp makes it private).
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
    const std::string why = systemError("cannot write", file);
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  // Some file systems report a failed write only at close. The descriptor is not closed a second
  // time on this path.
  if (::close(fd) != 0) {
    const std::string why = systemError("cannot write", file);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const std::string why = systemError("cannot write", file);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return true;
}

// ---- off-screen

OffscreenRenderer::OffscreenRenderer(int width, int height, std::filesystem::path assetsDir, Log* log)
    : width_(width), height_(height) {
  if (!libs_.ok()) {
    error_ = libs_.error();
    return;
  }
  // findFonts puts its own message in error_. It also needs assetsDir before that is moved into
  // the scene below.
  auto fonts = findFonts(&error_, assetsDir);
  if (!fonts) return;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // Skipped without a surface, so the one check on renderer_ covers both failures.
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot make an off-screen picture: ") + SDL_GetError();
    return;
  }
  scene_ = std::make_unique<SceneRenderer>(renderer_, std::move(*fonts), std::move(assetsDir), log);
  // ARGB8888 is a packed 32-bit value, so its byte order in memory depends on the machine; the
  // scene gets the surface itself only on little-endian ones.
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) scene_->setDirectTarget(surface_);
  // Set last: after any early return, draw does nothing and savePng reports error_.
  ok_ = true;
}

OffscreenRenderer::~OffscreenRenderer() {
  // Reverse order of making: the scene uses the renderer, and the renderer draws into the surface.
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::draw(Engine& engine, bool debugOverlay, bool camera) {
  if (!ok_) return;
  View v = camera ? View::camera(width_, height_) : View::letterbox(width_, height_);
  scene_->draw(engine, v, debugOverlay);
  // SDL may queue drawing commands; flushing puts them in the surface before pixel or savePng
  // reads it.
  SDL_RenderFlush(renderer_);
}

SDL_Color OffscreenRenderer::pixel(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  // Outside the picture, or without one, the answer is transparent black.
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return c;
  // Rows are pitch bytes apart, which may be more than width * 4.
  auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  std::uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool OffscreenRenderer::savePng(const std::filesystem::path& file, std::string* error) const {
  if (!ok_) {
    if (error) *error = error_;
    return false;
  }
  return writePng(surface_, file, error);
}

}  // namespace hd
