// hd-emoji-atlas: draws every emoji the assets' JSON files use (the scenes and
// the art table) with the emoji font, through the renderer's own emoji code,
// into one picture and its index; and the game's icon (a rod on the harbour's
// sea) at each SIZE:FILE asked for.
//   hd-emoji-atlas ASSETS_DIR INDEX.json [SIZE:FILE...]
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "app/window/emoji.h"
#include "app/window/render.h"
#include "engine/engine.h"

namespace {

bool writeIcon(hd::EmojiFace& face, int size, const std::string& file) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* rod = face.render("\xF0\x9F\x8E\xA3");  // fishing pole and fish
  bool ok = icon && rod;
  if (ok) {
    SDL_FillRect(icon, nullptr, SDL_MapRGBA(icon->format, 0x2a, 0x6f, 0x9e, 0xff));
    // The picture inside the middle of the square: room for a round mask.
    const int inner = size * 6 / 10;
    SDL_Rect at{(size - inner) / 2, (size - inner) / 2, inner, inner};
    SDL_SetSurfaceBlendMode(rod, SDL_BLENDMODE_BLEND);
    ok = SDL_BlitScaled(rod, nullptr, icon, &at) == 0 && IMG_SavePNG(icon, file.c_str()) == 0;
  }
  if (!ok) std::cerr << "hd-emoji-atlas: cannot write " << file << ": " << SDL_GetError() << "\n";
  if (rod) SDL_FreeSurface(rod);
  if (icon) SDL_FreeSurface(icon);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: hd-emoji-atlas ASSETS_DIR INDEX.json [SIZE:FILE...]\n";
    return 2;
  }
  hd::SdlLibraries libs;
  if (!libs.ok()) {
    std::cerr << "hd-emoji-atlas: " << libs.error() << "\n";
    return 1;
  }
  std::string error;
  auto fonts = hd::findFonts(&error);
  if (!fonts || fonts->emoji.empty()) {
    std::cerr << "hd-emoji-atlas: " << (error.empty() ? "no emoji font" : error) << "\n";
    return 1;
  }
  auto face = hd::openEmojiFont(fonts->emoji, nullptr);
  if (!face) {
    std::cerr << "hd-emoji-atlas: cannot open " << fonts->emoji << "\n";
    return 1;
  }
  std::vector<std::string> texts = hd::emojiTextsInAssets(argv[1], *face);
  // The title's pictures first, in the first strips: the start decodes only those.
  std::ifstream titleFile(std::filesystem::path(argv[1]) / "scenes" / "Main.json", std::ios::binary);
  std::stringstream title;
  title << titleFile.rdbuf();
  const std::vector<std::string> first = hd::emojiTextsIn(title.str(), *face);
  const auto rest = std::stable_partition(texts.begin(), texts.end(), [&](const std::string& t) {
    return std::find(first.begin(), first.end(), t) != first.end();
  });
  if (texts.empty()) {
    std::cerr << "hd-emoji-atlas: no emoji found below " << argv[1] << "\n";
    return 1;
  }
  const std::filesystem::path index = argv[2];
  std::filesystem::create_directories(index.parent_path().empty() ? "." : index.parent_path());
  if (!hd::writeEmojiAtlas(*face, texts, index, &error, static_cast<std::size_t>(rest - texts.begin()))) {
    std::cerr << "hd-emoji-atlas: " << error << "\n";
    return 1;
  }
  std::cout << "hd-emoji-atlas: " << texts.size() << " pictures in " << index << "\n";
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto colon = arg.find(':');
    const int size = colon == std::string::npos ? 0 : std::atoi(arg.substr(0, colon).c_str());
    if (size < 16 || size > 2048) {
      std::cerr << "hd-emoji-atlas: " << arg << ": SIZE:FILE with SIZE 16..2048\n";
      return 2;
    }
    if (!writeIcon(*face, size, arg.substr(colon + 1))) return 1;
  }
  return 0;
}
