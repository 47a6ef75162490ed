// Fonts: finding the files, starting the SDL libraries, the opened faces.
#include <SDL_image.h>

#include <cstdio>

#include "app/window/render.h"
#include "app/window/text_runs.h"
#include "engine/log.h"

namespace hd {

namespace {

struct FontWanted {
  const char* what;
  const char* family;
  const char* package;
  std::vector<const char*> paths;
};

bool readable(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Asks fontconfig for a family; accepts the answer only when it is that family
// (fc-match always answers with something).
std::filesystem::path fcMatch(const char* family) {
  std::string cmd = "fc-match -f '%{family}\\n%{file}' '";
  cmd += family;
  cmd += "' 2>/dev/null";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {};
  std::string out;
  char buf[512];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  auto nl = out.find('\n');
  if (nl == std::string::npos) return {};
  std::string families = out.substr(0, nl), file = out.substr(nl + 1);
  if (families.find(family) == std::string::npos || !readable(file)) return {};
  return file;
}

std::filesystem::path findFont(const FontWanted& f) {
  for (const char* p : f.paths)
    if (readable(p)) return p;
  return fcMatch(f.family);
}

}  // namespace

std::optional<FontFiles> findFonts(std::string* error, const std::filesystem::path& assetsDir) {
  const FontWanted sans{
      "the text font", "DejaVu Sans", "fonts-dejavu-core", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}};
  const FontWanted thai{"the Thai text font",
                        "Loma",
                        "fonts-tlwg-loma-otf",
                        {"/usr/share/fonts/opentype/tlwg/Loma.otf", "/usr/share/fonts/truetype/tlwg/Loma.ttf"}};
  const FontWanted emoji{"the emoji font",
                         "Noto Color Emoji",
                         "fonts-noto-color-emoji",
                         {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"}};
  FontFiles f;
  std::string missing;
  for (auto [want, slot] : {std::pair{&sans, &f.sans}, {&thai, &f.thai}, {&emoji, &f.emoji}}) {
    *slot = findFont(*want);
    // Where the emoji font is not installed, pictures drawn from it may stand in.
    if (slot == &f.emoji && slot->empty() && !assetsDir.empty() && readable(assetsDir / kEmojiAtlasIndex)) {
      f.emojiAtlas = assetsDir / kEmojiAtlasIndex;
      continue;
    }
    if (slot->empty()) {
      if (!missing.empty()) missing += "; ";
      missing += std::string(want->what) + " \"" + want->family + "\" (Debian package " + want->package + ")";
    }
  }
  if (!missing.empty()) {
    if (error) *error = "font not found: " + missing;
    return std::nullopt;
  }
  return f;
}

// ---- libraries

SdlLibraries::SdlLibraries() {
  if (TTF_Init() != 0) {
    error_ = std::string("SDL_ttf did not start: ") + TTF_GetError();
    return;
  }
  ttf_ = true;
  IMG_Init(IMG_INIT_PNG);
  ok_ = true;
}

SdlLibraries::~SdlLibraries() {
  if (ttf_) TTF_Quit();
}

TTF_Font* SceneRenderer::font(FontKind kind, int pixelSize) {
  auto key = std::pair{static_cast<int>(kind), pixelSize};
  if (auto it = fontCache_.find(key); it != fontCache_.end()) return it->second;
  const std::filesystem::path& file = kind == FontKind::Sans ? fonts_.sans : fonts_.thai;
  // Each face is read once and every size opened from memory: glyphs are
  // then loaded without file reads (calls into the page's file system in the browser).
  std::string& bytes = fontBytes_[file.string()];
  if (bytes.empty()) {
    std::size_t size = 0;
    if (void* p = SDL_LoadFile(file.c_str(), &size)) {
      bytes.assign(static_cast<const char*>(p), size);
      SDL_free(p);
    }
  }
  TTF_Font* f = bytes.empty()
                    ? nullptr
                    : TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixelSize);
  if (!f && log_) log_->error("cannot open font " + file.string() + ": " + TTF_GetError());
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  setFontScript(f, kind == FontKind::Thai ? "Thai" : "Latn");
  fontCache_[key] = f;
  return f;
}

}  // namespace hd
