#include "app/window/emoji.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/log.h"

namespace hd {

char32_t nextCodePoint(const std::string& s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + len > s.size()) len = 1;
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (b(i + k) & 0x3F);
  i += len;
  return cp;
}

std::string stripJoiners(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 3, "\xEF\xB8\x8F") == 0 || s.compare(i, 3, "\xEF\xB8\x8E") == 0 ||
        s.compare(i, 3, "\xE2\x80\x8D") == 0) {
      i += 3;
      continue;
    }
    out += s[i++];
  }
  return out;
}

namespace {

SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

class FontEmoji : public EmojiFace {
 public:
  explicit FontEmoji(TTF_Font* f) : font_(f) {}
  ~FontEmoji() override { TTF_CloseFont(font_); }
  bool has(char32_t cp) override { return TTF_GlyphIsProvided32(font_, cp) != 0; }
  SDL_Surface* render(const std::string& text) override {
    if (text.empty()) return nullptr;
    return toArgb(TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255}));
  }

 private:
  TTF_Font* font_;
};

std::string utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

class AtlasEmoji : public EmojiFace {
 public:
  AtlasEmoji(SDL_Surface* sheet, std::map<std::string, SDL_Rect> at) : sheet_(sheet), at_(std::move(at)) {
    SDL_SetSurfaceBlendMode(sheet_, SDL_BLENDMODE_NONE);
  }
  ~AtlasEmoji() override { SDL_FreeSurface(sheet_); }
  bool has(char32_t cp) override { return at_.count(utf8(cp)) != 0; }
  SDL_Surface* render(const std::string& text) override {
    if (auto it = at_.find(text); it != at_.end()) return copy({&it->second});
    // Code point by code point, side by side, as the font lays out a run of emoji.
    std::vector<const SDL_Rect*> parts;
    for (std::size_t i = 0; i < text.size();)
      if (auto it = at_.find(utf8(nextCodePoint(text, i))); it != at_.end()) parts.push_back(&it->second);
    return parts.empty() ? nullptr : copy(parts);
  }

 private:
  SDL_Surface* copy(const std::vector<const SDL_Rect*>& parts) {
    int w = 0, h = 0;
    for (auto* r : parts) {
      w += r->w;
      h = std::max(h, r->h);
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int x = 0;
    for (auto* r : parts) {
      SDL_Rect src = *r, dst{x, 0, r->w, r->h};
      SDL_BlitSurface(sheet_, &src, out, &dst);
      x += r->w;
    }
    return out;
  }

  SDL_Surface* sheet_;
  std::map<std::string, SDL_Rect> at_;
};

}  // namespace

std::unique_ptr<EmojiFace> openEmojiFont(const std::filesystem::path& fontFile, Log* log) {
  TTF_Font* f = TTF_OpenFont(fontFile.c_str(), kEmojiStrike);
  if (!f) {
    if (log) log->error("cannot open font " + fontFile.string() + ": " + TTF_GetError());
    return nullptr;
  }
  return std::make_unique<FontEmoji>(f);
}

std::unique_ptr<EmojiFace> openEmojiAtlas(const std::filesystem::path& indexFile, Log* log) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<EmojiFace> {
    if (log) log->error("emoji atlas " + indexFile.string() + ": " + why);
    return nullptr;
  };
  std::ifstream in(indexFile, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("entries") || !j["entries"].is_array())
    return fail("not an atlas index");
  SDL_Surface* raw = IMG_Load((indexFile.parent_path() / j.value("image", "")).c_str());
  if (!raw) return fail(std::string("picture: ") + IMG_GetError());
  SDL_Surface* sheet = toArgb(raw);
  if (!sheet) return fail("picture cannot be converted");
  std::map<std::string, SDL_Rect> at;
  for (const auto& e : j["entries"]) {
    if (!e.is_object() || !e.contains("text") || !e["text"].is_string()) continue;
    SDL_Rect r{e.value("x", 0), e.value("y", 0), e.value("w", 0), e.value("h", 0)};
    // A damaged index must not read outside the picture.
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > sheet->w || r.y + r.h > sheet->h) continue;
    at[e["text"].get<std::string>()] = r;
  }
  return std::make_unique<AtlasEmoji>(sheet, std::move(at));
}

bool writeEmojiAtlas(EmojiFace& face, const std::vector<std::string>& texts, const std::filesystem::path& indexFile,
                     std::string* error) {
  constexpr int kSheetWidth = 2048;
  struct Placed {
    std::string text;
    SDL_Surface* s;
    SDL_Rect r;
  };
  std::vector<Placed> placed;
  int x = 0, y = 0, rowH = 0;
  for (const auto& t : texts) {
    SDL_Surface* s = face.render(t);
    if (!s) continue;
    if (x + s->w > kSheetWidth && x > 0) {
      x = 0;
      y += rowH;
      rowH = 0;
    }
    placed.push_back({t, s, {x, y, s->w, s->h}});
    x += s->w;
    rowH = std::max(rowH, s->h);
  }
  const int height = std::max(1, y + rowH);
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kSheetWidth, height, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = sheet != nullptr;
  nlohmann::json entries = nlohmann::json::array();
  if (ok) SDL_FillRect(sheet, nullptr, 0);
  for (auto& p : placed) {
    if (ok) {
      SDL_SetSurfaceBlendMode(p.s, SDL_BLENDMODE_NONE);
      SDL_Rect dst = p.r;
      SDL_BlitSurface(p.s, nullptr, sheet, &dst);
      entries.push_back({{"text", p.text}, {"x", p.r.x}, {"y", p.r.y}, {"w", p.r.w}, {"h", p.r.h}});
    }
    SDL_FreeSurface(p.s);
  }
  std::filesystem::path picture = indexFile;
  picture.replace_extension(".png");
  if (ok && IMG_SavePNG(sheet, picture.c_str()) != 0) {
    if (error) *error = "cannot write " + picture.string() + ": " + IMG_GetError();
    ok = false;
  }
  if (sheet) SDL_FreeSurface(sheet);
  if (!ok) return false;
  std::ofstream out(indexFile, std::ios::binary | std::ios::trunc);
  out << nlohmann::json{{"image", picture.filename().string()}, {"entries", entries}}.dump(1) << "\n";
  if (!out) {
    if (error) *error = "cannot write " + indexFile.string();
    return false;
  }
  return true;
}

std::vector<std::string> emojiTextsIn(const std::string& text, EmojiFace& face) {
  std::set<std::string> found;
  // Every string literal of the file, whatever key it sits under.
  for (std::size_t i = text.find('"'); i != std::string::npos; i = text.find('"', i)) {
    std::string s;
    std::size_t k = i + 1;
    for (; k < text.size() && text[k] != '"'; ++k) {
      if (text[k] == '\\' && k + 1 < text.size()) ++k;
      s += text[k];
    }
    i = k + 1;
    const std::string bare = stripJoiners(s);
    int count = 0;
    bool allEmoji = !bare.empty();
    for (std::size_t p = 0; p < bare.size();) {
      const std::size_t start = p;
      const char32_t cp = nextCodePoint(bare, p);
      ++count;
      if (cp >= 0x2190 && face.has(cp))
        found.insert(bare.substr(start, p - start));
      else
        allEmoji = false;
    }
    if (allEmoji && count > 1 && count <= 8) found.insert(bare);
  }
  return {found.begin(), found.end()};
}

}  // namespace hd
