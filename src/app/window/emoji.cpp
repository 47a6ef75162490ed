/*
 * Turns emoji text into ARGB pictures, either straight from a font or by copying rectangles out of
 * atlas strips prepared beforehand. To build an atlas, the JSON assets are scanned for texts the
 * face can draw, and each is rendered, packed into rows and saved with an index. Reading it back
 * loads just the index; a strip is decoded when a text first needs it. Scanner and atlas agree on
 * their keys, which are UTF-8 texts without joiners, so a change to that form must be made on both
 * sides.
 */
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

// Needs i < s.size() and moves i past the bytes it read. The lead byte gives the length and the
// high bits, and each following byte adds six more: F0 9F 98 80 goes 0, 0x1F, 0x7D8, 0x1F600. A
// sequence cut off by the end of the string is read as a single byte, so i never passes the end.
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
    // Near the end compare() sees fewer than three bytes and simply does not match, so no length
    // check is needed.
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

// Takes over the surface passed in and frees it even when the conversion fails; the caller owns
// the result. Null passes through, so a failed render or load can be handed in directly.
SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

class FontEmoji : public EmojiFace {
 public:
  // Takes ownership of the font, which must not be null.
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

// The reverse of nextCodePoint: turns a code point back into the bytes that serve as atlas keys.
// 0x1F600 takes the last branch and gives F0 9F 98 80.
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

// The atlas comes in strips, one picture per row, each decoded the first time
// one of its emoji is drawn: the title screen needs two of them, not all.
class AtlasEmoji : public EmojiFace {
 public:
  struct Spot {
    std::size_t strip = 0;
    SDL_Rect r{0, 0, 0, 0};
  };
  // `files_` is declared first and so is filled first; the two vectors after it take their length
  // from it.
  AtlasEmoji(std::vector<std::filesystem::path> strips, std::map<std::string, Spot> at, Log* log)
      : files_(std::move(strips)),
        sheets_(files_.size(), nullptr),
        tried_(files_.size(), false),
        at_(std::move(at)),
        log_(log) {}
  ~AtlasEmoji() override {
    for (SDL_Surface* s : sheets_)
      if (s) SDL_FreeSurface(s);
  }
  bool has(char32_t cp) override { return at_.count(utf8(cp)) != 0; }
  SDL_Surface* render(const std::string& text) override {
    // The whole text goes first, since a stored sequence can have a picture of its own that
    // differs from its parts side by side.
    if (auto it = at_.find(text); it != at_.end()) return copy({&it->second});
    // Code point by code point, side by side, as the font lays out a run of emoji.
    std::vector<const Spot*> parts;
    for (std::size_t i = 0; i < text.size();)
      if (auto it = at_.find(utf8(nextCodePoint(text, i))); it != at_.end()) parts.push_back(&it->second);
    return parts.empty() ? nullptr : copy(parts);
  }

 private:
  // Returns a strip that stays owned by this object, or nullptr when the number is out of range or
  // the picture did not load.
  SDL_Surface* sheet(std::size_t i) {
    if (i >= files_.size()) return nullptr;
    if (!tried_[i]) {
      // Set before loading, so a broken strip is logged once and not read again at each draw.
      tried_[i] = true;
      // Read whole, then decoded from memory: the decoder's many small reads
      // are calls into the page's file system in the browser.
      std::size_t size = 0;
      void* bytes = SDL_LoadFile(files_[i].c_str(), &size);
      SDL_Surface* raw = bytes ? IMG_Load_RW(SDL_RWFromConstMem(bytes, static_cast<int>(size)), 1) : nullptr;
      // The decoder reads from this buffer, so it can be freed only after the load; freeing null
      // is harmless.
      SDL_free(bytes);
      if (!raw && log_) log_->error("emoji atlas " + files_[i].string() + ": " + IMG_GetError());
      sheets_[i] = toArgb(raw);
      // Without blending, the blit in copy() carries the alpha over unchanged; blending onto the
      // transparent target would alter the pixels.
      if (sheets_[i]) SDL_SetSurfaceBlendMode(sheets_[i], SDL_BLENDMODE_NONE);
    }
    return sheets_[i];
  }

  // The first pass loads and checks every strip and adds up the size; the second can then use
  // `sheets_` directly. Parts of 100 x 90 and 120 x 110 give a 220 x 110 picture with the second
  // at x = 100, and the space below the shorter one stays transparent. One bad part makes the
  // whole text fail.
  SDL_Surface* copy(const std::vector<const Spot*>& parts) {
    int w = 0, h = 0;
    for (auto* p : parts) {
      SDL_Surface* s = sheet(p->strip);
      // A damaged index must not read outside the picture.
      if (!s || p->r.x + p->r.w > s->w || p->r.y + p->r.h > s->h) return nullptr;
      w += p->r.w;
      h = std::max(h, p->r.h);
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_FillRect(out, nullptr, 0);
    int x = 0;
    for (auto* p : parts) {
      SDL_Rect src = p->r, dst{x, 0, p->r.w, p->r.h};
      SDL_BlitSurface(sheets_[p->strip], &src, out, &dst);
      x += p->r.w;
    }
    return out;
  }

  std::vector<std::filesystem::path> files_;
  std::vector<SDL_Surface*> sheets_;
  std::vector<bool> tried_;
  std::map<std::string, Spot> at_;
  Log* log_;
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
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // check catches.
  const auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("images") || !j["images"].is_array() ||
      !j.contains("entries") || !j["entries"].is_array())
    return fail("not an atlas index");
  std::vector<std::filesystem::path> strips;
  for (const auto& name : j["images"]) {
    const std::string n = name.is_string() ? name.get<std::string>() : "";
    // Pictures beside the index only.
    if (n.empty() || n.find('/') != std::string::npos || n == "..") return fail("bad picture name");
    strips.push_back(indexFile.parent_path() / n);
  }
  std::map<std::string, AtlasEmoji::Spot> at;
  // A missing or non-integer field reads as -1, which the range check below turns into a skipped
  // entry.
  auto number = [](const nlohmann::json& e, const char* k) {
    return e.contains(k) && e[k].is_number_integer() ? e[k].get<int>() : -1;
  };
  for (const auto& e : j["entries"]) {
    if (!e.is_object() || !e.contains("text") || !e["text"].is_string()) continue;
    AtlasEmoji::Spot spot;
    const int strip = number(e, "image");
    spot.r = {number(e, "x"), number(e, "y"), number(e, "w"), number(e, "h")};
    // Only the lower bounds can be tested here, as the pictures are not decoded yet; copy() tests
    // the right and bottom edges.
    if (strip < 0 || static_cast<std::size_t>(strip) >= strips.size() || spot.r.x < 0 || spot.r.y < 0 ||
        spot.r.w <= 0 || spot.r.h <= 0)
      continue;
    spot.strip = static_cast<std::size_t>(strip);
    // When a text is listed twice, the later entry wins.
    at[e["text"].get<std::string>()] = spot;
  }
  return std::make_unique<AtlasEmoji>(std::move(strips), std::move(at), log);
}

bool writeEmojiAtlas(EmojiFace& face, const std::vector<std::string>& texts, const std::filesystem::path& indexFile,
                     std::string* error, std::size_t ownRow) {
  constexpr int kStripWidth = 2048;
  struct Drawn {
    std::string text;
    SDL_Surface* s;
  };
  std::vector<std::vector<Drawn>> rows(1);
  int x = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SDL_Surface* s = face.render(texts[i]);
    if (!s) continue;
    // A row breaks when the next picture would not fit: at 136 pixels each, fifteen take 2040 and
    // the sixteenth would reach 2176, over 2048. The x > 0 test prevents empty rows and lets a
    // picture wider than the limit have a row to itself.
    if ((x + s->w > kStripWidth || (i == ownRow && ownRow > 0)) && x > 0) {
      rows.emplace_back();
      x = 0;
    }
    rows.back().push_back({texts[i], s});
    x += s->w;
  }
  bool ok = true;
  nlohmann::json images = nlohmann::json::array(), entries = nlohmann::json::array();
  const std::string stem = indexFile.stem().string();
  // After a failure the loop still visits the remaining rows, because the rendered surfaces are
  // freed at its end.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    int w = 0, h = 0;
    for (auto& d : rows[i]) {
      w += d.s->w;
      h = std::max(h, d.s->h);
    }
    SDL_Surface* strip = ok && w > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    const std::string name = stem + "-" + std::to_string(i) + ".png";
    if (strip) {
      SDL_FillRect(strip, nullptr, 0);
      int at = 0;
      for (auto& d : rows[i]) {
        // Copies alpha as it is instead of blending it into the cleared strip.
        SDL_SetSurfaceBlendMode(d.s, SDL_BLENDMODE_NONE);
        SDL_Rect dst{at, 0, d.s->w, d.s->h};
        SDL_BlitSurface(d.s, nullptr, strip, &dst);
        entries.push_back({{"text", d.text}, {"image", i}, {"x", at}, {"y", 0}, {"w", d.s->w}, {"h", d.s->h}});
        at += d.s->w;
      }
      if (IMG_SavePNG(strip, (indexFile.parent_path() / name).c_str()) != 0) {
        if (error) *error = "cannot write " + (indexFile.parent_path() / name).string() + ": " + IMG_GetError();
        ok = false;
      }
      images.push_back(name);
      SDL_FreeSurface(strip);
    } else if (ok && w > 0) {
      if (error) *error = std::string("cannot make the atlas picture: ") + SDL_GetError();
      ok = false;
    }
    for (auto& d : rows[i]) SDL_FreeSurface(d.s);
  }
  if (!ok) return false;
  // The index is written last, after every picture was saved, so a failed picture leaves no new
  // index pointing at it.
  std::ofstream out(indexFile, std::ios::binary | std::ios::trunc);
  out << nlohmann::json{{"images", images}, {"entries", entries}}.dump(1) << "\n";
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
      // An escaped quote becomes part of the text and does not end the literal.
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
      // The lower bound keeps out digits and Latin letters even when the face has glyphs for them.
      if (cp >= 0x2190 && face.has(cp))
        found.insert(bare.substr(start, p - start));
      else
        allEmoji = false;
    }
    // Whole strings are kept as well, so the atlas can answer them with one lookup. Two different
    // emoji in one literal give three texts: each alone and the pair. A single one is already in
    // the set, and strings over eight code points are left to be composed from parts.
    if (allEmoji && count > 1 && count <= 8) found.insert(bare);
  }
  return {found.begin(), found.end()};
}

std::vector<std::string> emojiTextsInAssets(const std::filesystem::path& assetsDir, EmojiFace& face) {
  std::set<std::string> found;
  std::error_code ec;
  // The error code form makes a folder that cannot be opened yield an empty list, and a failed
  // step ends the walk with what was found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(assetsDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (auto& t : emojiTextsIn(text.str(), face)) found.insert(std::move(t));
  }
  return {found.begin(), found.end()};
}

}  // namespace hd
