// Labels: text pictures (laid out in text_runs.cpp), fitting a label to its box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/emoji.h"
#include "app/window/render.h"
#include "app/window/text_runs.h"
#include "app/window/thai_breaks.h"
#include "engine/text_cut.h"

namespace hd {

const ThaiBreaks& SceneRenderer::thaiBreaks() {
  if (!thaiBreaks_) thaiBreaks_ = std::make_unique<ThaiBreaks>();
  return *thaiBreaks_;
}

SceneRenderer::Tex SceneRenderer::renderText(const std::string& text, int pixelSize, int wrap, int align, Color color,
                                             SDL_Point limit, SDL_Point& over) {
  Tex t;
  over = {0, 0};
  TextFonts faces{font(FontKind::Sans, pixelSize), font(FontKind::Thai, pixelSize), emoji_.get(), {}};
  auto reach = thaiReach_.find(pixelSize);
  if (reach == thaiReach_.end()) reach = thaiReach_.emplace(pixelSize, thaiReach(faces.thai)).first;
  faces.thaiLine = reach->second;
  if (text.empty()) return t;
  SDL_Surface* s = renderTextRuns(text, faces, &thaiBreaks(), wrap, align, color, limit, over, &t.lines);
  ++textRenders_;
  ++textureGeneration_;
  if (!s) return t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, s);
  t.w = s->w;
  t.h = s->h;
  if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  SDL_FreeSurface(s);
  return t;
}

SceneRenderer::Tex SceneRenderer::labelPicture(const std::string& text, int px, int wrap, int align, Color color,
                                               SDL_Point limit, bool& cut) {
  // Far more characters than fit are not laid out at all: a glyph is at
  // least a fifth of the font size wide, a line about as tall as the size.
  const long long lines = std::max(1, limit.y / std::max(1, px));
  const long long perLine = std::max(1, (wrap > 0 ? wrap : limit.x) / std::max(1, px / 5));
  // Thai has no spaces: a cut goes between two of its words.
  std::vector<std::size_t> words;
  if (text.find('\xE0') != std::string::npos) words = thaiBreaks().find(text);
  std::string shown = cutText(text, static_cast<std::size_t>(std::min(lines * perLine, 1LL << 20)), words);
  for (int attempt = 0; attempt < 8; ++attempt) {
    SDL_Point over{0, 0};
    Tex t = renderText(shown, px, wrap, align, color, limit, over);
    cut = shown.size() != text.size();
    if (over.x == 0 && over.y == 0) return t;
    // Cut again by the share that did not fit, and a little more.
    const double share = std::min(static_cast<double>(limit.x) / std::max(over.x, 1),
                                  static_cast<double>(limit.y) / std::max(over.y, 1));
    std::string_view body(shown);
    if (body.ends_with("\xe2\x80\xa6")) body.remove_suffix(3);
    const auto keep = static_cast<std::size_t>(static_cast<double>(body.size()) * std::min(share * 0.95, 0.9));
    if (keep == 0) break;
    shown = cutText(body, keep, words);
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
  // A single line fits its box by the text face's line box: Thai marks
  // stacked above or below it may reach into the box's padding rather than
  // shrink the letters (a Thai line is about a quarter taller). Several
  // lines fit by their whole height.
  float fitLine = line;
  if (e.tex.texture && e.tex.lines == 1)
    if (TTF_Font* sans = font(FontKind::Sans, px))
      fitLine = std::min(line, static_cast<float>(TTF_FontHeight(sans)));
  const float gap = e.tex.texture && pic ? fitLine * 0.15f : 0;
  float tw = e.tex.texture ? static_cast<float>(e.tex.w) : 0, side = pic ? fitLine : 0;
  float w = tw + gap + side, h = line, fitH = fitLine;
  float k = 1;
  if (r.w >= 1 && r.h >= 1 && (w > r.w || fitH > r.h))
    k = std::min(r.w / w, r.h / fitH);  // too big for its box: shrink to fit
  w *= k;
  h *= k;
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
    drawnLabels_.push_back({&o, static_cast<float>(px) * k / view.scale, e.cut, cmd.dst});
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
