// Drawing a scene: the view, the renderer's lifetime, objects layer by layer
// into draw commands, and submitting them.
#include "app/window/render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/window/emoji.h"
#include "app/window/thai_breaks.h"
#include "engine/engine.h"
#include "engine/motion.h"
#include "engine/particles.h"

namespace hd {

namespace {

SDL_Color toSdl(Color c) { return {c.r, c.g, c.b, c.a}; }

// The fraction is cut off, not rounded: 213.75 gives 213.
std::uint8_t clamp8(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

// Pointer state on a button: hovered lighter, held darker, disabled greyed.
SDL_Color stateTint(SDL_Color c, const GameObject& o) {
  if (!o.button) return c;
  const Button& b = *o.button;
  if (!b.interactable)
    return {clamp8(c.r * 0.45f + 70), clamp8(c.g * 0.45f + 70), clamp8(c.b * 0.45f + 70), clamp8(c.a * 0.7f)};
  if (b.pressed) return {clamp8(c.r * 0.8f), clamp8(c.g * 0.8f), clamp8(c.b * 0.8f), c.a};
  if (b.hovered)
    return {clamp8(c.r + (255 - c.r) * 0.25f), clamp8(c.g + (255 - c.g) * 0.25f), clamp8(c.b + (255 - c.b) * 0.25f),
            c.a};
  return c;
}
// Each edge down to its whole pixel. SDL's software renderer truncates a
// rectangle's place and size apart, which loses a pixel wherever two pieces
// meet at a fraction; a whole-pixel rectangle keeps its size.
SDL_FRect snapEdges(const SDL_FRect& r) {
  const float l = std::floor(r.x), t = std::floor(r.y);
  return {l, t, std::floor(r.x + r.w) - l, std::floor(r.y + r.h) - t};
}

// Colour c over the pixels of an ARGB8888 picture inside r and the clip.
void blendRect(SDL_Surface* s, const SDL_FRect& r, const SDL_Rect& clip, SDL_Color c) {
  // Whole pixels the way SDL's software renderer takes a rectangle.
  int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
  int x1 = x0 + static_cast<int>(r.w), y1 = y0 + static_cast<int>(r.h);
  x0 = std::max({x0, clip.x, 0});
  y0 = std::max({y0, clip.y, 0});
  x1 = std::min({x1, clip.x + clip.w, s->w});
  y1 = std::min({y1, clip.y + clip.h, s->h});
  // Returning here on an empty overlap also keeps the row pointer below from being formed outside
  // the picture.
  if (x0 >= x1 || y0 >= y1 || c.a == 0) return;
  const std::uint32_t a = c.a, ia = 255 - a;
  // Memory order of ARGB8888 on a little-endian machine: B, G, R, A.
  const std::uint32_t pre[4] = {c.b * a, c.g * a, c.r * a, 255 * a};
  for (int y = y0; y < y1; ++y) {
    auto* p = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + x0 * 4;
    const int n = (x1 - x0) * 4;
    for (int i = 0; i < n; i += 4)
      for (int k = 0; k < 4; ++k) {
        // Adding 128 and folding in the high byte divides by 255 with rounding, using no division.
        // Colour 8 at alpha 150 over 200 gives 200 * 105 + 8 * 150 + 128 = 22328, which ends as
        // 87. An opaque pixel keeps alpha 255.
        std::uint32_t v = p[i + k] * ia + pre[k] + 128;
        p[i + k] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
      }
  }
}

}  // namespace

// The smaller ratio wins, so the whole reference area fits and is centred. For 1920 x 1200 the
// ratios are 1.5 and 1.67: the scale is 1.5, with bars of 60 pixels above and below.
View View::letterbox(int w, int h) {
  View v;
  v.width = w;
  v.height = h;
  v.scale = std::min(static_cast<float>(w) / kRefWidth, static_cast<float>(h) / kRefHeight);
  v.x = (static_cast<float>(w) - kRefWidth * v.scale) / 2;
  v.y = (static_cast<float>(h) - kRefHeight * v.scale) / 2;
  return v;
}

// Height alone sets the scale, so a narrow picture crops the sides instead of shrinking the scene.
// For 720 x 720 the scale is 1 and x is -280, cutting 280 reference pixels off each side; a wider
// picture gets side bars.
View View::camera(int w, int h) {
  View v;
  v.width = w;
  v.height = h;
  v.scale = static_cast<float>(h) / kRefHeight;
  v.x = (static_cast<float>(w) - kRefWidth * v.scale) / 2;
  v.y = 0;
  return v;
}

// ---- scene renderer

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, FontFiles fonts, std::filesystem::path assetsDir, Log* log)
    : renderer_(renderer), fonts_(std::move(fonts)), assetsDir_(std::move(assetsDir)), log_(log) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    SDL_FillRect(s, nullptr, 0xFFFFFFFFu);
    white_.texture = SDL_CreateTextureFromSurface(renderer_, s);
    white_.w = white_.h = 4;
    if (white_.texture) {
      SDL_SetTextureBlendMode(white_.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(white_.texture, SDL_ScaleModeNearest);
    }
    SDL_FreeSurface(s);
  }
  // A software renderer names no limit; a label's picture has one anyway.
  constexpr int kMaxTextSide = 8192;
  SDL_RendererInfo info{};
  maxSide_ = kMaxTextSide;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    if (info.max_texture_width > 0) maxSide_ = std::min(maxSide_, info.max_texture_width);
    if (info.max_texture_height > 0) maxSide_ = std::min(maxSide_, info.max_texture_height);
  }
  cmds_.reserve(1024);
  emoji_ = fonts_.emojiAtlas.empty() ? openEmojiFont(fonts_.emoji, log_) : openEmojiAtlas(fonts_.emojiAtlas, log_);
}

// The SDL renderer is not owned but must still exist here, as the textures belong to it. SDL_ttf
// must still be running too, for the fonts to be closed.
SceneRenderer::~SceneRenderer() {
  if (white_.texture) SDL_DestroyTexture(white_.texture);
  for (auto& [k, e] : sprites_) {
    for (auto& s : e.sizes)
      if (s.tex.texture) SDL_DestroyTexture(s.tex.texture);
    if (e.base) SDL_FreeSurface(e.base);
  }
  for (auto& [k, t] : shapes_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : rings_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [k, l] : labels_)
    if (l.tex.texture) SDL_DestroyTexture(l.tex.texture);
  for (auto& [k, f] : fontCache_)
    if (f) TTF_CloseFont(f);
}

// Objects, focus rings and line ends all ask here, which keeps them together while an object bobs.
// The x position shifts the phase, so neighbours do not move in step, and the swing is 3 reference
// pixels either way.
Vec2 SceneRenderer::drawnPos(const GameObject& o) const {
  Vec2 p = o.worldPos();
  // A running animation shows as a gentle bob; the clips themselves are art.
  if (o.animator && o.animator->anyOn()) p.y += 3.0f * static_cast<float>(std::sin(p.x * 0.05 + time_ * 3.0));
  return p;
}

// A line between two objects as one thin rotated quad, from centre to centre
// as they are drawn this frame.
void SceneRenderer::drawLine(Engine& engine, const LinePart& line, const View& view, std::vector<DrawCmd>& out) {
  // The name is looked up only while the reference is empty, then the stored object is used. A
  // missing or inactive end means no line at all.
  auto end = [&](ObjectRef& ref, const std::string& name) -> GameObject* {
    if (!ref) ref = engine.find(name);
    GameObject* o = ref;
    return o && o->activeInHierarchy() ? o : nullptr;
  };
  GameObject* a = end(line.fromRef, line.from);
  GameObject* b = end(line.toRef, line.to);
  if (!a || !b || !white_.texture) return;
  const Vec2 pa = drawnPos(*a), pb = drawnPos(*b);
  const float dx = pb.x - pa.x, dy = pb.y - pa.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Ends that lie on each other give no direction to draw in.
  if (length < 0.5f) return;
  DrawCmd cmd;
  cmd.texture = white_.texture;
  cmd.src = {0, 0, white_.w, white_.h};
  const float cx = (pa.x + pb.x) / 2, cy = (pa.y + pb.y) / 2;
  // The quad is laid out level around the midpoint, because SDL turns it about its centre. From
  // (0, 0) to (30, 40) the length is 50 and the midpoint (15, 20), so it runs from x = -10 to 40
  // before turning by about 53 degrees.
  cmd.dst = {view.x + (cx - length / 2) * view.scale, view.y + (cy - line.width / 2) * view.scale, length * view.scale,
             line.width * view.scale};
  cmd.angle = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
  cmd.color = toSdl(line.color);
  out.push_back(cmd);
}

// Each spark a soft dot, with two fainter ones where it just was, so it
// reads as a streak; one white dot picture per size, tinted.
void SceneRenderer::drawSparks(const ParticleEmitter& emitter, const View& view, std::vector<DrawCmd>& out) {
  const SparkPool& pool = emitter.pool();
  const float gravity = emitter.style().gravity;
  constexpr double kTrail[3] = {0, 0.025, 0.05};
  constexpr float kTrailAlpha[3] = {1, 0.5f, 0.25f};
  for (std::size_t i = 0; i < SparkPool::kCapacity; ++i) {
    for (int k = 0; k < 3; ++k) {
      SparkLook l;
      // The trail comes from asking the pool where the spark was 0.025 and 0.05 seconds ago, so no
      // past positions are stored. When a look fails, the older ones for that spark are skipped.
      if (!pool.look(i, time_ - kTrail[k], gravity, l)) break;
      const int px = std::max(1, static_cast<int>(std::lround(l.size * view.scale * (k == 0 ? 1.0f : 0.75f))));
      // Asked for in white and tinted by the command, since a coloured shape would add a cache
      // entry for each shade of a spark.
      const Tex* t = shape(Shape::Circle, px, px, view.scale, {255, 255, 255, 255});
      if (!t->texture) return;
      DrawCmd cmd;
      cmd.texture = t->texture;
      cmd.src = {0, 0, t->w, t->h};
      const float side = static_cast<float>(px);
      cmd.dst = {view.x + l.pos.x * view.scale - side / 2, view.y + l.pos.y * view.scale - side / 2, side, side};
      cmd.color = {l.color.r, l.color.g, l.color.b, clamp8(static_cast<float>(l.color.a) * kTrailAlpha[k])};
      if (cmd.color.a > 0) out.push_back(cmd);
    }
  }
}

// Draws one object without its children, from back to front: slider or image first, then the
// label.
void SceneRenderer::drawObject(GameObject& o, const View& view, bool debugOverlay, std::vector<DrawCmd>& out) {
  const Vec2 p = drawnPos(o);
  double angle = 0;
  for (const GameObject* a = &o; a; a = a->parent()) angle -= a->rotation;  // counter-clockwise, y down
  SDL_FRect r{view.x + (p.x - o.size.x / 2) * view.scale, view.y + (p.y - o.size.y / 2) * view.scale,
              o.size.x * view.scale, o.size.y * view.scale};
  const SDL_Color white{255, 255, 255, 255};
  // A slider takes only the fill colour from its image; the image's own shape and picture are not
  // drawn. The dark track goes first, with the filled part over it.
  if (o.slider) {
    const Slider& s = *o.slider;
    float span = s.maxValue - s.minValue;
    // A slider with no range shows as empty, which also avoids dividing by zero.
    float f = span > 0 ? (s.value() - s.minValue) / span : 0;
    SDL_Color fillColor = o.image ? toSdl(o.image->color) : SDL_Color{242, 193, 78, 255};
    drawShape(Shape::Rounded, r, stateTint({0, 0, 0, 90}, o), angle, 1, false, view, out);
    drawShape(Shape::Rounded, r, stateTint(fillColor, o), angle, f, s.vertical, view, out);
  } else if (o.image) {
    const Image& im = *o.image;
    SDL_Color c = stateTint(toSdl(im.color), o);
    if (im.shape != Shape::None) drawShape(im.shape, r, c, angle, im.fill, im.fillVertical, view, out);
    if (!im.sprite.empty() && r.w >= 1 && r.h >= 1) {
      if (SpriteEntry* e = sprite(im.sprite)) {
        // Fit inside the object's box, keeping the picture's shape, centred.
        float k = std::min(r.w / static_cast<float>(e->base->w), r.h / static_cast<float>(e->base->h));
        int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(e->base->w) * k)));
        int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(e->base->h) * k)));
        const Tex* t = sized(*e, w, h);
        if (t->texture) {
          DrawCmd cmd;
          cmd.texture = t->texture;
          cmd.src = {0, 0, w, h};
          cmd.dst = {r.x + (r.w - static_cast<float>(w)) / 2, r.y + (r.h - static_cast<float>(h)) / 2,
                     static_cast<float>(w), static_cast<float>(h)};
          cmd.angle = angle;
          // With a shape behind it, the image's colour has gone to the shape and the picture keeps
          // its own, apart from the button state. Without one, that colour tints the picture.
          cmd.color = im.shape != Shape::None ? stateTint(white, o) : c;
          float f = std::clamp(im.fill, 0.0f, 1.0f);
          // A partly filled image cuts its shape when it has one, and the picture on top stays
          // whole. Only a bare picture is cut here.
          if (f < 1 && im.shape == Shape::None) {
            if (im.fillVertical) {
              int sh = static_cast<int>(std::lround(static_cast<float>(h) * f));
              // Shows the lower part: for a height of 80 and fill 0.25 the last 20 rows are drawn
              // 60 pixels further down.
              cmd.src.y = h - sh;
              cmd.src.h = sh;
              cmd.dst.y += static_cast<float>(h - sh);
              cmd.dst.h = static_cast<float>(sh);
            } else {
              cmd.src.w = static_cast<int>(std::lround(static_cast<float>(w) * f));
              cmd.dst.w = static_cast<float>(cmd.src.w);
            }
          }
          // A small fill can round to no pixels at all, and then the picture is not drawn.
          if (cmd.src.w > 0 && cmd.src.h > 0) out.push_back(cmd);
          if (!im.badge.empty()) drawBadge(im.badge, cmd.dst, angle, stateTint(white, o), out);
        }
      }
    }
  }
  if (o.label && (!o.label->debug || debugOverlay)) drawLabel(o, r, stateTint(white, o), angle, view, out);
}

namespace {
constexpr SDL_Color kBackdrop{8, 16, 28, 150};
}

namespace {
// The commands from `first` on, drawn with a look: scaled and shifted in
// reference space, faded by its alpha.
void applyLook(std::vector<DrawCmd>& out, std::size_t first, const Look& look, const View& view) {
  // A look that changes nothing leaves the commands exactly as recorded.
  if (look.scale == 1 && look.shift.x == 0 && look.shift.y == 0 && look.alpha == 1) return;
  const float s = look.scale;
  // Scaling happens around the view's origin, not the window's corner. With view.x = 100 and scale
  // 0.5, a point at 300 moves to 150 + 50 = 200, half its former distance from the origin.
  const float ox = (1 - s) * view.x + look.shift.x * view.scale, oy = (1 - s) * view.y + look.shift.y * view.scale;
  for (std::size_t i = first; i < out.size(); ++i) {
    DrawCmd& c = out[i];
    c.dst = {c.dst.x * s + ox, c.dst.y * s + oy, c.dst.w * s, c.dst.h * s};
    c.color.a = clamp8(static_cast<float>(c.color.a) * look.alpha);
  }
}
}  // namespace

void SceneRenderer::record(Engine& engine, const View& view, bool debugOverlay, std::vector<DrawCmd>& out) {
  out.clear();
  drawnLabels_.clear();
  ++frame_;
  time_ = engine.time().time;
  const Motion& motion = engine.motion();
  const GameObject* held1 = engine.pointerHeld();
  const GameObject* held2 = engine.keyHeld();
  // Without motion or a held button every object looks as it is.
  const bool moving = !motion.idle(time_) || held1 || held2;
  auto visible = [](const GameObject* o) { return o->activeInHierarchy() && !o->destroyed(); };
  const GameObject* modal = engine.topModal();
  const GameObject* focus = engine.focusTarget();
  // The part of the screen the open modal hides for certain: its opaque card
  // less the corners. Pictures wholly inside it need not be drawn beneath.
  // A card that scales or fades hides nothing for certain.
  // A see-through modal (a full-screen catcher of taps) hides what its first
  // opaque card child hides.
  SDL_FRect cover{0, 0, 0, 0};
  auto opaqueCard = [&](const GameObject* g) {
    return g && visible(g) && g->image && g->image->color.a == 255 && g->image->fill >= 1 && g->image->sprite.empty() &&
           (g->image->shape == Shape::Rect || g->image->shape == Shape::Rounded);
  };
  const GameObject* card = opaqueCard(modal) ? modal : nullptr;
  if (modal && !card)
    for (const auto& c : modal->children())
      if (opaqueCard(c.get())) {
        card = c.get();
        break;
      }
  if (!moving && card) {
    bool turned = false;
    for (const GameObject* a = card; a; a = a->parent()) turned = turned || a->rotation != 0;
    const Vec2 p = card->worldPos();
    const float inset = card->image->shape == Shape::Rounded ? 24.0f * view.scale : 0.0f;
    if (!turned)
      cover = {view.x + (p.x - card->size.x / 2) * view.scale + inset,
               view.y + (p.y - card->size.y / 2) * view.scale + inset, card->size.x * view.scale - 2 * inset,
               card->size.y * view.scale - 2 * inset};
  }
  auto hidden = [&](const GameObject& o) {
    if (cover.w <= 0 || cover.h <= 0 || o.label || o.screenIndex() >= modal->screenIndex()) return false;
    const Vec2 p = o.worldPos();
    const float bob = 4;  // an animated picture moves a little
    const float l = view.x + (p.x - o.size.x / 2) * view.scale - bob,
                t = view.y + (p.y - o.size.y / 2) * view.scale - bob;
    const float r = l + o.size.x * view.scale + 2 * bob, b = t + o.size.y * view.scale + 2 * bob;
    for (const GameObject* a = &o; a; a = a->parent())
      if (a->rotation != 0) return false;
    return l >= cover.x && t >= cover.y && r <= cover.x + cover.w && b <= cover.y + cover.h;
  };
  const SDL_FRect all{view.x, view.y, kRefWidth * view.scale, kRefHeight * view.scale};
  // The ring goes on its button's layer, last there: over the button's
  // neighbours, under whatever a higher layer puts above it, and scaled and
  // faded with its button. A button the open modal keeps live gets its ring
  // above the backdrop, with the button.
  bool ringDue = false;
  Look ringLook;
  auto ring = [&] {
    if (!ringDue) return;
    ringDue = false;
    const std::size_t first = out.size();
    drawFocusRing(*focus, view, out);
    if (moving) applyLook(out, first, ringLook, view);
  };
  // Still, only what is shown can be drawn; moving, a hidden object may still be fading out.
  for (GameObject* o : moving ? engine.screenOrder() : engine.shownScreenOrder()) {
    if (ringDue && o->screenLayer() != focus->screenLayer()) ring();
    Look look;
    if (moving) {
      look = motion.look(*o, time_, held1, held2);
      if (!look.shown) continue;
    } else if (!visible(o) || hidden(*o)) {
      continue;
    }
    if (o == modal) {
      // The backdrop dims all beneath (around the card, which hides the rest);
      // what the modal keeps live shows above it.
      SDL_Color dim = kBackdrop;
      if (moving) dim.a = clamp8(static_cast<float>(dim.a) * look.alpha);
      const float x0 = view.x, y0 = view.y, x1 = view.x + kRefWidth * view.scale, y1 = view.y + kRefHeight * view.scale;
      if (cover.w > 0 && cover.h > 0) {
        const float cl = cover.x, ct = cover.y, cr = cover.x + cover.w, cb = cover.y + cover.h;
        for (SDL_FRect part : {SDL_FRect{x0, y0, x1 - x0, ct - y0}, SDL_FRect{x0, cb, x1 - x0, y1 - cb},
                               SDL_FRect{x0, ct, cl - x0, cb - ct}, SDL_FRect{cr, ct, x1 - cr, cb - ct}})
          if (part.w > 0 && part.h > 0) drawShape(Shape::Rect, part, dim, 0, 1, false, view, out);
      } else {
        drawShape(Shape::Rect, all, dim, 0, 1, false, view, out);
      }
      for (GameObject* live : engine.liveUnderTopModal()) {
        liveStack_.assign(1, live);
        while (!liveStack_.empty()) {
          GameObject* l = liveStack_.back();
          liveStack_.pop_back();
          if (!visible(l)) continue;
          drawObject(*l, view, debugOverlay, out);
          if (l == focus) drawFocusRing(*l, view, out);
          for (auto it = l->children().rbegin(); it != l->children().rend(); ++it) liveStack_.push_back(it->get());
        }
      }
    } else if (moving && o->modal && !visible(o)) {
      // A modal fading out takes its backdrop with it.
      SDL_Color dim = kBackdrop;
      dim.a = clamp8(static_cast<float>(dim.a) * look.alpha);
      drawShape(Shape::Rect, all, dim, 0, 1, false, view, out);
    }
    const std::size_t first = out.size();
    if (o->line) drawLine(engine, *o->line, view, out);
    drawObject(*o, view, debugOverlay, out);
    if (!o->controllers().empty())
      if (const auto* sparks = o->get<ParticleEmitter>()) drawSparks(*sparks, view, out);
    if (o == focus && !(modal && o->screenIndex() < modal->screenIndex())) {
      ringDue = true;
      ringLook = look;
    }
    if (moving) applyLook(out, first, look, view);
  }
  ring();
  if (frame_ % 600 == 0) evictUnused();
}

// Pictures and texts not drawn for ten seconds go (a browsed picture folder
// would otherwise pile up).
void SceneRenderer::evictUnused() {
  ++textureGeneration_;
  for (auto it = labels_.begin(); it != labels_.end();) {
    // Checked every 600 frames, so an entry can stay longer than its limit: one last drawn in
    // frame 100 survives the check at 600 and goes at 1200.
    if (it->second.lastFrame + 600 < frame_) {
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second.lastFrame + 600 < frame_) {
      for (auto& t : it->second.sizes)
        if (t.tex.texture) SDL_DestroyTexture(t.tex.texture);
      if (it->second.base) SDL_FreeSurface(it->second.base);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::submit(const std::vector<DrawCmd>& cmds, const View& view) {
  // The reference area in output pixels. Objects reaching past it are cut off, so the bars around
  // the scene stay black.
  SDL_Rect clip{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                static_cast<int>(std::lround(kRefWidth * view.scale)),
                static_cast<int>(std::lround(kRefHeight * view.scale))};
  SDL_RenderSetClipRect(renderer_, nullptr);
  // No clearing under an opaque backdrop that covers the whole target.
  const bool covered = !cmds.empty() && !cmds[0].texture && cmds[0].color.a == 255 && cmds[0].angle == 0 &&
                       clip.x <= 0 && clip.y <= 0 && clip.w >= view.width && clip.h >= view.height &&
                       cmds[0].dst.x <= 0 && cmds[0].dst.y <= 0 &&
                       cmds[0].dst.x + cmds[0].dst.w >= static_cast<float>(view.width) &&
                       cmds[0].dst.y + cmds[0].dst.h >= static_cast<float>(view.height);
  if (!covered) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderSetClipRect(renderer_, &clip);
  for (const DrawCmd& c : cmds) {
    // Whole-pixel edges: pieces that meet in between (a backdrop around a
    // card, a card's bands and corners under scale) neither gap nor overlap.
    const SDL_FRect dst = c.angle == 0 ? snapEdges(c.dst) : c.dst;
    // Applies only to upright, translucent fills when a direct surface is set. The rectangle is
    // already on whole pixels, so the truncation inside blendRect loses nothing.
    if (!c.texture && direct_ && c.color.a < 255 && c.angle == 0) {
      SDL_RenderFlush(renderer_);  // what came before is on the picture first
      blendRect(direct_, dst, clip, c.color);
      continue;
    }
    if (!c.texture) {
      // Opaque fills replace the pixels, which spares the renderer from reading and blending them.
      SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer_, &dst);
      continue;
    }
    // Several commands can share one texture, and the mods stay on it, so both are set before
    // every copy.
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    // Only upright pieces use the snapped rectangle. A turned one keeps its exact place and size,
    // as its edges do not follow the pixel grid.
    if (c.angle == 0)
      SDL_RenderCopyF(renderer_, c.texture, &c.src, &dst);
    else
      SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

// The list is a member, so its memory is used again from frame to frame.
void SceneRenderer::draw(Engine& engine, const View& view, bool debugOverlay) {
  record(engine, view, debugOverlay, cmds_);
  submit(cmds_, view);
}

}  // namespace hd
