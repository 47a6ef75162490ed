// The screenshot preview's picture loading: the header check the panel makes
// before it shows a file, then the decode the window does for a picture
// that passed it.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "fuzz_util.h"
#include "services/screenshots.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = hd::fuzz::scratchDir() / "Screenshot01-01-2026-00-00-00.png";
  hd::fuzz::writeFile(file, data, size);
  const auto picture = hd::pngSize(file);
  if (!picture || hd::pictureTooLarge(*picture)) return 0;
  if (hd::listPictures(file.parent_path()).empty()) std::abort();
  if (SDL_Surface* raw = IMG_Load(file.c_str())) {
    if (SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0)) SDL_FreeSurface(s);
    SDL_FreeSurface(raw);
  }
  return 0;
}
