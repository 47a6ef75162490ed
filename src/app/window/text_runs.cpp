#include "app/window/text_runs.h"

#include <algorithm>
#include <map>

#include "app/window/emoji.h"
#include "app/window/thai_breaks.h"

namespace hd {

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (i + len > s.size()) len = 1;
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (b(i + k) & 0x3Fu);
  i += len;
  return cp;
}

bool joinsPrevious(char32_t cp) {
  // Thai: MAI HAN-AKAT, SARA AM (its ring sits on the letter before), the
  // vowels above and below, and the tone and other marks.
  if (cp == 0x0E31 || cp == 0x0E33 || (cp >= 0x0E34 && cp <= 0x0E3A) || (cp >= 0x0E47 && cp <= 0x0E4E)) return true;
  return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D || cp == 0x20E3 ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

namespace {

// Thai vowels written before the consonant they follow in speech: a line
// never ends just after one.
bool leadsNext(char32_t cp) { return cp >= 0x0E40 && cp <= 0x0E44; }

bool isSpace(char32_t cp) { return cp == ' ' || cp == '\t'; }

// Whether a line may be cut at byte `p` inside a word: between two letters,
// never between a letter and its marks.
bool letterEdge(std::string_view text, std::size_t p) {
  if (p == 0 || p >= text.size()) return true;
  if ((static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) return false;
  std::size_t i = p;
  if (joinsPrevious(decodeUtf8(text, i))) return false;
  std::size_t q = p - 1;
  while (q > 0 && (static_cast<unsigned char>(text[q]) & 0xC0) == 0x80) --q;
  std::size_t k = q;
  return !leadsNext(decodeUtf8(text, k));
}

}  // namespace

std::vector<TextRun> splitRuns(std::string_view text, const std::function<TextFace(char32_t)>& faceOf) {
  std::vector<TextRun> runs;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = decodeUtf8(text, i);
    TextFace face;
    if (!runs.empty() && joinsPrevious(cp))
      face = runs.back().face;
    else if (isSpace(cp) || cp == '\n')
      // A space is drawn by the face of the letters before it (an emoji face has none).
      face = runs.empty() || runs.back().face == TextFace::Emoji ? TextFace::Sans : runs.back().face;
    else
      face = faceOf(cp);
    if (!runs.empty() && runs.back().face == face)
      runs.back().end = i;
    else
      runs.push_back({start, i, face});
  }
  return runs;
}

std::vector<std::size_t> lineBreaks(std::string_view text, const std::vector<std::size_t>& thaiBreaks) {
  std::vector<std::size_t> out;
  auto thai = thaiBreaks.begin();
  bool afterSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = decodeUtf8(text, i);
    while (thai != thaiBreaks.end() && *thai < start) ++thai;
    const bool space = isSpace(cp) || cp == 0x200B;
    if (start > 0 && !space && (afterSpace || (thai != thaiBreaks.end() && *thai == start)) && letterEdge(text, start))
      out.push_back(start);
    afterSpace = space;
  }
  return out;
}

std::vector<TextLine> wrapText(std::string_view text, const std::vector<std::size_t>& breaks, int wrap,
                               const std::function<int(std::size_t, std::size_t)>& width) {
  std::vector<TextLine> lines;
  auto trimmed = [&](std::size_t a, std::size_t b) {
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    return b;
  };
  auto next = breaks.begin();
  for (std::size_t seg = 0; seg <= text.size();) {
    std::size_t segEnd = text.find('\n', seg);
    if (segEnd == std::string_view::npos) segEnd = text.size();
    std::size_t pos = seg;
    if (wrap <= 0) {
      lines.push_back({pos, trimmed(pos, segEnd)});
    } else {
      do {
        while (next != breaks.end() && *next <= pos) ++next;
        // As many words as fit, each word measured once (a line measured
        // whole again for every word would cost the square of its length);
        // the line found is measured whole, and a word given back while
        // shaping across the words makes it wider.
        std::size_t fit = pos;
        std::vector<std::size_t> ends;
        int before = 0;  // the words of the line so far, with their spaces
        for (auto b = next;; ++b) {
          const std::size_t end = b != breaks.end() && *b < segEnd ? *b : segEnd;
          if (end != pos && before + width(fit, trimmed(fit, end)) > wrap) break;
          if (end != segEnd) before += width(fit, end);
          fit = end;
          ends.push_back(end);
          if (end == segEnd) break;
        }
        while (ends.size() > 1 && width(pos, trimmed(pos, fit)) > wrap) {
          ends.pop_back();
          fit = ends.back();
        }
        if (fit == pos) {
          // Not even one word: as many letters of it as fit, at least one.
          const std::size_t wordEnd = next != breaks.end() && *next < segEnd ? *next : segEnd;
          std::vector<std::size_t> edges;
          for (std::size_t p = pos + 1; p < wordEnd; ++p)
            if (letterEdge(text, p)) edges.push_back(p);
          edges.push_back(wordEnd);
          // The first edge that no longer fits, by halving.
          std::size_t lo = 0, hi = edges.size();
          while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (width(pos, edges[mid]) <= wrap)
              lo = mid + 1;
            else
              hi = mid;
          }
          fit = edges[lo == 0 ? 0 : lo - 1];
        }
        lines.push_back({pos, trimmed(pos, fit)});
        pos = fit;
        while (pos < segEnd && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
      } while (pos < segEnd);
    }
    seg = segEnd + 1;
  }
  return lines;
}

void setFontScript(TTF_Font* font, const char* script) {
  if (font) TTF_SetFontScriptName(font, script);
}

FaceReach thaiReach(TTF_Font* thai) {
  FaceReach reach;
  if (!thai) return reach;
  // A tone mark over MAI HAN-AKAT on a tall letter, over SARA AM, and the
  // lowest vowels under letters with tails.
  const char* probe = "ป\u0e31\u0e49ฟ\u0e49\u0e33ท\u0e35\u0e48ฎ\u0e38ฐ\u0e39ญ\u0e39";
  SDL_Surface* s = TTF_RenderUTF8_Blended(thai, probe, {255, 255, 255, 255});
  if (!s) return reach;
  int top = -1, bottom = -1;
  if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                               static_cast<std::ptrdiff_t>(y) * argb->pitch);
      if (std::any_of(row, row + argb->w, [](std::uint32_t p) { return (p >> 24) != 0; })) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
    SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(s);
  if (top < 0) return reach;
  // A pixel to spare each side, and never beyond the face's own.
  const int ascent = TTF_FontAscent(thai);
  reach.above = std::min(ascent, ascent - top + 1);
  reach.below = std::min(TTF_FontHeight(thai) - ascent, bottom + 2 - ascent);
  return reach;
}

namespace {

// `src` over `dst` at (x, y), both ARGB8888 with straight alpha: edges keep
// their colour over the transparent picture (a plain blend would darken them).
void blendOver(const SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  const int x0 = std::max(0, -x), y0 = std::max(0, -y);
  const int x1 = std::min(src->w, dst->w - x), y1 = std::min(src->h, dst->h - y);
  for (int sy = y0; sy < y1; ++sy) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                           static_cast<std::ptrdiff_t>(sy) * src->pitch);
    auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                               static_cast<std::ptrdiff_t>(sy + y) * dst->pitch) +
              x;
    for (int sx = x0; sx < x1; ++sx) {
      const std::uint32_t sp = s[sx], sa = sp >> 24;
      if (sa == 0) continue;
      const std::uint32_t dp = d[sx], da = dp >> 24;
      if (sa == 255 || da == 0) {
        d[sx] = sp;
        continue;
      }
      const std::uint32_t keep = da * (255 - sa);  // the share of the picture below, times 255
      const std::uint32_t oa = sa * 255 + keep;    // the new alpha, times 255
      std::uint32_t out = (oa / 255) << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t sc = (sp >> shift) & 0xFF, dc = (dp >> shift) & 0xFF;
        out |= ((sc * sa * 255 + dc * keep + oa / 2) / oa) << shift;
      }
      d[sx] = out;
    }
  }
}

SDL_Surface* newPicture(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    SDL_FillRect(s, nullptr, 0);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  }
  return s;
}

SDL_Surface* asArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// The pieces of one layout: emoji pictures made once at the line's height.
class Layout {
 public:
  Layout(const std::string& text, const TextFonts& fonts, std::vector<TextRun> runs)
      : text_(text), fonts_(fonts), runs_(std::move(runs)) {
    bool any = false;
    for (const TextRun& r : runs_)
      if (r.face != TextFace::Emoji) {
        add(r.face);
        any = true;
      }
    if (!any) add(TextFace::Sans);
    lineH_ = ascent_ + below_;
  }
  ~Layout() {
    for (auto& [k, s] : emoji_)
      if (s) SDL_FreeSurface(s);
  }
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  int lineHeight() const { return lineH_; }
  int lineSkip() const { return skip_; }

  TTF_Font* font(TextFace f) const { return f == TextFace::Thai && fonts_.thai ? fonts_.thai : fonts_.sans; }

  // Calls `piece` for each run's share of bytes [a, b).
  template <class F>
  void pieces(std::size_t a, std::size_t b, F&& piece) const {
    for (const TextRun& r : runs_) {
      const std::size_t from = std::max(a, r.begin), to = std::min(b, r.end);
      if (from < to) piece(r.face, from, to);
    }
  }

  TextFace faceAt(std::size_t at) const {
    for (const TextRun& r : runs_)
      if (at >= r.begin && at < r.end) return r.face;
    return TextFace::Sans;
  }
  // Whether bytes [a, b) are one run of a text face (no emoji, one font).
  bool oneFace(std::size_t a, std::size_t b) const {
    int n = 0;
    bool emoji = false;
    pieces(a, b, [&](TextFace f, std::size_t, std::size_t) {
      ++n;
      emoji = emoji || f == TextFace::Emoji;
    });
    return n == 1 && !emoji;
  }

  int width(std::size_t a, std::size_t b) {
    int total = 0;
    pieces(a, b, [&](TextFace f, std::size_t from, std::size_t to) {
      if (f == TextFace::Emoji) {
        if (SDL_Surface* s = emoji(from, to)) total += s->w;
        return;
      }
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font(f), text_.substr(from, to - from).c_str(), &w, &h) == 0) total += w;
    });
    return total;
  }

  // One line into `out`, its top at `top`, starting at `x`.
  void draw(std::size_t a, std::size_t b, SDL_Surface* out, int x, int top, SDL_Color ink) {
    pieces(a, b, [&](TextFace f, std::size_t from, std::size_t to) {
      if (f == TextFace::Emoji) {
        if (SDL_Surface* s = emoji(from, to)) {
          blendOver(s, out, x, top + (lineH_ - s->h) / 2);
          x += s->w;
        }
        return;
      }
      TTF_Font* ft = font(f);
      SDL_Surface* s = asArgb(TTF_RenderUTF8_Blended(ft, text_.substr(from, to - from).c_str(), ink));
      if (!s) return;
      blendOver(s, out, x, top + ascent_ - TTF_FontAscent(ft));
      x += s->w;
      SDL_FreeSurface(s);
    });
  }

 private:
  void add(TextFace face) {
    TTF_Font* f = font(face);
    const FaceReach& reach = fonts_.thaiLine;
    if (f == fonts_.thai && reach.above > 0 && reach.below > 0) {
      ascent_ = std::max(ascent_, reach.above);
      below_ = std::max(below_, reach.below);
      skip_ = std::max(skip_, reach.above + reach.below);
      return;
    }
    ascent_ = std::max(ascent_, TTF_FontAscent(f));
    below_ = std::max(below_, TTF_FontHeight(f) - TTF_FontAscent(f));
    skip_ = std::max(skip_, TTF_FontLineSkip(f));
  }

  // Emoji scaled to the line's height.
  SDL_Surface* emoji(std::size_t from, std::size_t to) {
    const auto key = std::pair{from, to};
    if (auto it = emoji_.find(key); it != emoji_.end()) return it->second;
    SDL_Surface* s = fonts_.emoji ? asArgb(fonts_.emoji->render(text_.substr(from, to - from))) : nullptr;
    if (s && s->h != lineH_) {
      const int w = std::max(1, s->w * lineH_ / std::max(s->h, 1));
      SDL_Surface* scaled = newPicture(w, lineH_);
      if (scaled) SDL_SoftStretchLinear(s, nullptr, scaled, nullptr);
      SDL_FreeSurface(s);
      s = scaled;
    }
    emoji_.emplace(key, s);
    return s;
  }

  const std::string& text_;
  TextFonts fonts_;
  std::vector<TextRun> runs_;
  int ascent_ = 0, below_ = 0, skip_ = 0, lineH_ = 0;
  std::map<std::pair<std::size_t, std::size_t>, SDL_Surface*> emoji_;
};

}  // namespace

SDL_Surface* renderTextRuns(const std::string& raw, const TextFonts& fonts, const ThaiBreaks* breaks, int wrap,
                            int align, Color color, SDL_Point limit, SDL_Point& over, int* lineCount) {
  over = {0, 0};
  if (lineCount) *lineCount = 0;
  if (!fonts.sans) return nullptr;
  const std::string text = stripJoiners(raw);
  if (text.empty()) return nullptr;
  auto faceOf = [&](char32_t cp) {
    if (isThaiCodePoint(cp)) return fonts.thai ? TextFace::Thai : TextFace::Sans;
    if (cp >= 0x2190 && fonts.emoji && !TTF_GlyphIsProvided32(fonts.sans, cp) && fonts.emoji->has(cp))
      return TextFace::Emoji;
    return TextFace::Sans;
  };
  Layout layout(text, fonts, splitRuns(text, faceOf));
  const SDL_Color ink{color.r, color.g, color.b, 255};
  const bool hasThai = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) == 0xE0; });
  const std::vector<std::size_t> thai = breaks && hasThai ? breaks->find(text) : std::vector<std::size_t>{};
  const std::vector<TextLine> lines =
      wrapText(text, lineBreaks(text, thai), wrap, [&](std::size_t a, std::size_t b) { return layout.width(a, b); });
  if (lineCount) *lineCount = static_cast<int>(lines.size());
  std::vector<int> widths;
  int widest = 0;
  for (const TextLine& l : lines) {
    widths.push_back(layout.width(l.begin, l.end));
    widest = std::max(widest, widths.back());
  }
  // A single line is drawn tight; lines wrapped to a box are as wide as it.
  const int w = std::max(1, wrap > 0 && lines.size() > 1 ? std::max(wrap, widest) : widest);
  const int lineH = layout.lineHeight(), skip = layout.lineSkip();
  const long long tall = lines.size() <= 1 ? lineH
                                           : std::max(lineH, skip) + static_cast<long long>(skip) *
                                                                         static_cast<long long>(lines.size() - 1);
  if (w > limit.x || tall > limit.y) {
    over = {w, static_cast<int>(std::min(tall, 1LL << 30))};
    return nullptr;
  }
  // One line in one face: the face's own picture, as it is (the Thai face's
  // is cut to the reach of its letters).
  if (lines.size() == 1 && layout.oneFace(lines[0].begin, lines[0].end) && lines[0].end > lines[0].begin &&
      (layout.font(layout.faceAt(lines[0].begin)) != fonts.thai || fonts.thaiLine.above == 0))
    return asArgb(TTF_RenderUTF8_Blended(layout.font(layout.faceAt(lines[0].begin)),
                                         text.substr(lines[0].begin, lines[0].end - lines[0].begin).c_str(), ink));
  SDL_Surface* out = newPicture(w, std::max(1, static_cast<int>(tall)));
  if (!out) return nullptr;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lw = widths[i];
    const int x = align < 0 ? 0 : align > 0 ? w - lw : w / 2 - lw / 2;
    layout.draw(lines[i].begin, lines[i].end, out, x, static_cast<int>(i) * skip, ink);
  }
  return out;
}

}  // namespace hd
