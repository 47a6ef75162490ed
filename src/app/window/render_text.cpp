// Labels: text pictures, text mixed with emoji, fitting a label to its box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/emoji.h"
#include "app/window/render.h"
#include "engine/text_cut.h"

namespace hd {

namespace {

bool isThai(const std::string& s) {
  // U+0E00..U+0E7F is E0 B8 80 .. E0 B9 BF in UTF-8.
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xE0 &&
        (static_cast<unsigned char>(s[i + 1]) == 0xB8 || static_cast<unsigned char>(s[i + 1]) == 0xB9))
      return true;
  return false;
}

SDL_Surface* tex2surface(SDL_Surface* s) {
  if (!s) return nullptr;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (c) SDL_SetSurfaceBlendMode(c, SDL_BLENDMODE_BLEND);
  return c;
}

}  // namespace

std::optional<SceneRenderer::Tex> SceneRenderer::renderText(const std::string& text, int pixelSize, int wrap, int align,
                                                            Color color, SDL_Point limit, SDL_Point& over) {
  Tex t;
  over = {0, 0};
  TTF_Font* f = font(isThai(text) ? FontKind::Thai : FontKind::Sans, pixelSize);
  if (!f || text.empty()) return t;
  // A symbol the text face lacks but the emoji face has makes it mixed text.
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = nextCodePoint(text, i);
    if (cp >= 0x2190 && !TTF_GlyphIsProvided32(f, cp))
      if (emoji_ && emoji_->has(cp)) return std::nullopt;
  }
  const SDL_Color ink{color.r, color.g, color.b, 255};
  int w = 0, h = 0;
  SDL_Surface* s = nullptr;
  // One line that fits is rendered tight: a wrapped picture is as wide as its box.
  if (text.find('\n') == std::string::npos &&
      (wrap <= 0 || (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0 && w <= wrap))) {
    s = TTF_RenderUTF8_Blended(f, text.c_str(), ink);
  } else {
    TTF_SetFontWrappedAlign(f, align < 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : align > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                           : TTF_WRAPPED_ALIGN_CENTER);
    s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, static_cast<Uint32>(std::max(wrap, 0)));
  }
  ++textRenders_;
  ++textureGeneration_;
  if (!s) return t;
  if (s->w > limit.x || s->h > limit.y) {
    over = {s->w, s->h};
    SDL_FreeSurface(s);
    return t;
  }
  t.texture = SDL_CreateTextureFromSurface(renderer_, s);
  t.w = s->w;
  t.h = s->h;
  if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(s);
  return t;
}

// Text with emoji: runs of each face side by side, line by line, emoji
// scaled to the line height. Lines break only at line breaks.
SceneRenderer::Tex SceneRenderer::renderMixed(const std::string& raw, int pixelSize, int align, Color color,
                                              SDL_Point limit, SDL_Point& over) {
  Tex t;
  over = {0, 0};
  ++textRenders_;
  ++textureGeneration_;
  const std::string text = stripJoiners(raw);
  TTF_Font* f = font(isThai(text) ? FontKind::Thai : FontKind::Sans, pixelSize);
  EmojiFace* e = emoji_.get();
  if (!f || !e) return t;
  const int lineH = TTF_FontHeight(f);
  const SDL_Color ink{color.r, color.g, color.b, 255};
  std::vector<std::vector<SDL_Surface*>> lines(1);
  std::string run;
  bool runEmoji = false;
  auto flush = [&] {
    if (run.empty()) return;
    SDL_Surface* s = tex2surface(runEmoji ? e->render(run) : TTF_RenderUTF8_Blended(f, run.c_str(), ink));
    if (s && runEmoji && s->h != lineH) {
      int w = std::max(1, s->w * lineH / std::max(s->h, 1));
      SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, w, lineH, 32, SDL_PIXELFORMAT_ARGB8888);
      if (scaled) {
        SDL_SoftStretchLinear(s, nullptr, scaled, nullptr);
        SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND);
      }
      SDL_FreeSurface(s);
      s = scaled;
    }
    if (s) lines.back().push_back(s);
    run.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    std::size_t start = i;
    char32_t cp = nextCodePoint(text, i);
    if (cp == '\n') {
      flush();
      lines.emplace_back();
      continue;
    }
    bool emoji = cp >= 0x2190 && !TTF_GlyphIsProvided32(f, cp) && e->has(cp);
    if (emoji != runEmoji) flush();
    runEmoji = emoji;
    run.append(text, start, i - start);
  }
  flush();
  int width = 1;
  for (auto& l : lines) {
    int w = 0;
    for (SDL_Surface* s : l) w += s->w;
    width = std::max(width, w);
  }
  const long long tall = static_cast<long long>(lineH) * static_cast<long long>(lines.size());
  const int height = static_cast<int>(std::clamp(tall, 1LL, static_cast<long long>(limit.y) + 1));
  const bool tooBig = width > limit.x || tall > limit.y;
  if (tooBig) over = {width, static_cast<int>(std::min(tall, 1LL << 30))};
  if (SDL_Surface* out =
          tooBig ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_FillRect(out, nullptr, 0);
    int y = 0;
    for (auto& l : lines) {
      int w = 0;
      for (SDL_Surface* s : l) w += s->w;
      int x = align < 0 ? 0 : align > 0 ? width - w : (width - w) / 2;
      for (SDL_Surface* s : l) {
        SDL_Rect at{x, y + (lineH - s->h) / 2, s->w, s->h};
        SDL_BlitSurface(s, nullptr, out, &at);
        x += s->w;
      }
      y += lineH;
    }
    t.texture = SDL_CreateTextureFromSurface(renderer_, out);
    t.w = width;
    t.h = height;
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(out);
  }
  for (auto& l : lines)
    for (SDL_Surface* s : l) SDL_FreeSurface(s);
  return t;
}

SceneRenderer::Tex SceneRenderer::labelPicture(const std::string& text, int px, int wrap, int align, Color color,
                                               SDL_Point limit, bool& cut) {
  // Far more characters than fit are not laid out at all: a glyph is at
  // least a fifth of the font size wide, a line about as tall as the size.
  const long long lines = std::max(1, limit.y / std::max(1, px));
  const long long perLine = std::max(1, (wrap > 0 ? wrap : limit.x) / std::max(1, px / 5));
  std::string shown = cutText(text, static_cast<std::size_t>(std::min(lines * perLine, 1LL << 20)));
  for (int attempt = 0; attempt < 8; ++attempt) {
    SDL_Point over{0, 0};
    auto plain = renderText(shown, px, wrap, align, color, limit, over);
    Tex t = plain ? *plain : renderMixed(shown, px, align, color, limit, over);
    cut = shown.size() != text.size();
    if (over.x == 0 && over.y == 0) return t;
    // Cut again by the share that did not fit, and a little more.
    const double share = std::min(static_cast<double>(limit.x) / std::max(over.x, 1),
                                  static_cast<double>(limit.y) / std::max(over.y, 1));
    std::string_view body(shown);
    if (body.ends_with("\xe2\x80\xa6")) body.remove_suffix(3);
    const auto keep = static_cast<std::size_t>(static_cast<double>(body.size()) * std::min(share * 0.95, 0.9));
    if (keep == 0) break;
    shown = cutText(body, keep);
  }
  cut = true;
  return {};
}

void SceneRenderer::drawLabel(GameObject& o, const SDL_FRect& r, SDL_Color tint, double angle, const View& view,
                              std::vector<DrawCmd>& out) {
  Label& l = *o.label;
  if (l.text().empty() && l.picture.empty()) return;
  // A font size from the scene file is kept to what a screen can show (NaN too).
  const float size = l.fontSize * view.scale;
  const int px = size >= 4 ? static_cast<int>(std::lround(std::min(size, 600.0f))) : 4;
  // No text picture larger than twice the screen: more can never be seen.
  const int sideX = std::min(maxSide_, 2 * std::max(view.width, 1));
  const int sideY = std::min(maxSide_, 2 * std::max(view.height, 1));
  const int wrap = r.w >= 1 ? static_cast<int>(std::min(r.w, static_cast<float>(sideX))) : 0;
  LabelTex& e = labels_[&o];
  e.lastFrame = frame_;
  // Keyed by object: a new object may reuse a freed one's address with the
  // same version, so the text and ink are compared too.
  const bool sameInk = e.color.r == l.color.r && e.color.g == l.color.g && e.color.b == l.color.b;
  // A text that could not be cut to fit is not tried again every frame.
  const bool lacksPicture = !e.tex.texture && !e.cut;
  if (e.version != l.version || e.pixelSize != px || e.wrap != wrap || e.text != l.text() || lacksPicture || !sameInk) {
    // A new text, size or colour needs a new picture; a new transparency only a tint.
    if (e.pixelSize != px || e.wrap != wrap || e.text != l.text() || lacksPicture || !sameInk) {
      if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
      // What the box can show: as tall as twice its height (the text shrinks
      // to fit down to half its size).
      const int boxH = r.h >= 1 ? static_cast<int>(std::min(r.h * 2, static_cast<float>(sideY))) : sideY;
      const SDL_Point limit{sideX, std::max(boxH, static_cast<int>(static_cast<float>(px) * 1.5f))};
      e.tex = labelPicture(l.text(), px, wrap, l.align, l.color, limit, e.cut);
      e.color = l.color;
      e.text = l.text();
      e.pixelSize = px;
      e.wrap = wrap;
    }
    e.version = l.version;
  }
  // A picture after the text: a square one line high, a little apart.
  SpriteEntry* pic = l.picture.empty() ? nullptr : sprite(l.picture);
  if (!e.tex.texture && !pic) return;
  const float line = e.tex.texture ? static_cast<float>(e.tex.h) : static_cast<float>(px) * 1.2f;
  const float gap = e.tex.texture && pic ? line * 0.15f : 0;
  float tw = e.tex.texture ? static_cast<float>(e.tex.w) : 0, side = pic ? line : 0;
  float w = tw + gap + side, h = line;
  float k = 1;
  if (r.w >= 1 && r.h >= 1 && (w > r.w || h > r.h))
    k = std::min(r.w / w, r.h / h);  // too big for its box: shrink to fit
  w *= k;
  h *= k;
  if (e.tex.texture) drawnLabels_.push_back({&o, static_cast<float>(px) * k / view.scale, e.cut});
  const float cx = r.x + r.w / 2;
  const float x = l.align < 0 ? r.x : l.align > 0 ? r.x + r.w - w : cx - w / 2;
  const auto alpha = static_cast<std::uint8_t>(l.color.a * tint.a / 255);
  if (e.tex.texture) {
    DrawCmd cmd;
    cmd.texture = e.tex.texture;
    cmd.src = {0, 0, e.tex.w, e.tex.h};
    cmd.dst = {x, r.y + r.h / 2 - h / 2, tw * k, h};
    cmd.angle = angle;
    cmd.color = {255, 255, 255, alpha};
    out.push_back(cmd);
  }
  if (!pic) return;
  side *= k;
  const float fit = std::min(side / static_cast<float>(pic->base->w), side / static_cast<float>(pic->base->h));
  const int pw = std::max(1, static_cast<int>(std::lround(static_cast<float>(pic->base->w) * fit)));
  const int ph = std::max(1, static_cast<int>(std::lround(static_cast<float>(pic->base->h) * fit)));
  const Tex* t = sized(*pic, pw, ph);
  if (!t->texture) return;
  DrawCmd cmd;
  cmd.texture = t->texture;
  cmd.src = {0, 0, pw, ph};
  cmd.dst = {x + w - side + (side - static_cast<float>(pw)) / 2, r.y + r.h / 2 - static_cast<float>(ph) / 2,
             static_cast<float>(pw), static_cast<float>(ph)};
  cmd.angle = angle;
  const Color pc = l.pictureColor;
  cmd.color = {static_cast<std::uint8_t>(pc.r * tint.r / 255), static_cast<std::uint8_t>(pc.g * tint.g / 255),
               static_cast<std::uint8_t>(pc.b * tint.b / 255), static_cast<std::uint8_t>(pc.a * alpha / 255)};
  out.push_back(cmd);
  if (!l.pictureBadge.empty()) drawBadge(l.pictureBadge, cmd.dst, angle, {255, 255, 255, alpha}, out);
}
}  // namespace hd
