// Pictures and shapes: sprites read and repainted, their sized textures,
// shape textures and the focus ring.
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "app/window/emoji.h"
#include "app/window/render.h"
#include "engine/log.h"
#include "engine/outside_file.h"
#include "services/screenshots.h"

namespace hd {

namespace {

bool endsWithPng(const std::string& s) {
  if (s.size() < 4) return false;
  std::string ext = s.substr(s.size() - 4);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// A rectangle with round corners of radius r (or an ellipse when `oval`) in
// colour c, its edge smoothed through alpha.
SDL_Surface* shapeSurface(int w, int h, float r, bool oval, SDL_Color c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f, cover;
      if (oval) {
        float ax = static_cast<float>(w) / 2.0f, ay = static_cast<float>(h) / 2.0f;
        float dx = (cx - ax) / ax, dy = (cy - ay) / ay;
        float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(ax, ay);
        cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      } else {
        float qx = std::max(std::max(r - cx, cx - (static_cast<float>(w) - r)), 0.0f);
        float qy = std::max(std::max(r - cy, cy - (static_cast<float>(h) - r)), 0.0f);
        float d = std::sqrt(qx * qx + qy * qy) - r;
        cover = std::clamp(0.5f - d, 0.0f, 1.0f);
      }
      auto a = static_cast<std::uint32_t>(cover * c.a + 0.5f);
      px[y * pitch + x] = (a << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  return s;
}

// The focus ring: the outline of a w x h rounded rectangle (corner radius r)
// or ellipse, `t` pixels wide, yellow between two dark edges so it reads on
// light cards and dark water alike.
SDL_Surface* ringSurface(int w, int h, float r, bool oval, float t) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  auto* px = static_cast<std::uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;
  const float hw = static_cast<float>(w) / 2, hh = static_cast<float>(h) / 2, edge = std::max(1.0f, t * 0.25f);
  constexpr float kCore[3] = {255, 210, 63}, kEdge[3] = {20, 30, 45};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float cx = static_cast<float>(x) + 0.5f - hw, cy = static_cast<float>(y) + 0.5f - hh;
      float d;  // signed distance to the outer outline, negative inside
      if (oval) {
        const float dx = cx / hw, dy = cy / hh;
        d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(hw, hh);
      } else {
        const float qx = std::fabs(cx) - (hw - r), qy = std::fabs(cy) - (hh - r);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
      }
      const float u = -d;  // depth inside the outer outline
      const float cover = std::clamp(0.5f + u, 0.0f, 1.0f) * std::clamp(0.5f + t - u, 0.0f, 1.0f);
      const float core = std::clamp(u - edge + 0.5f, 0.0f, 1.0f) * std::clamp(t - edge - u + 0.5f, 0.0f, 1.0f);
      std::uint32_t rgb = 0;
      for (int k = 0; k < 3; ++k)
        rgb = (rgb << 8) | static_cast<std::uint32_t>(kEdge[k] + (kCore[k] - kEdge[k]) * core + 0.5f);
      px[y * pitch + x] = (static_cast<std::uint32_t>(cover * 255 + 0.5f) << 24) | rgb;
    }
  return s;
}

}  // namespace

namespace {
// "🐟@#ff6050": the picture repainted in one colour, keeping its light and
// shade, so one emoji gives several fish that do not look alike.
void paintSurface(SDL_Surface* s, Color paint) {
  if (SDL_LockSurface(s) != 0) return;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      std::uint8_t r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      if (a == 0) continue;
      const float l = (0.30f * r + 0.59f * g + 0.11f * b) / 255.0f;
      auto shade = [l](std::uint8_t c) {
        const float base = static_cast<float>(c);
        const float v = l < 0.6f ? base * (l / 0.6f) : base + (255.0f - base) * ((l - 0.6f) / 0.4f) * 0.7f;
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
      };
      row[x] = SDL_MapRGBA(s->format, shade(paint.r), shade(paint.g), shade(paint.b), a);
    }
  }
  SDL_UnlockSurface(s);
}
}  // namespace

SDL_Surface* SceneRenderer::loadSprite(const std::string& spriteName) {
  // "picture@#rrggbb": repainted, and a repainted one may be repainted again;
  // read from the end, a few at most (the name comes from scene data).
  constexpr std::size_t kMaxRepaints = 4;
  std::string_view name = spriteName;
  std::vector<Color> paints;
  for (std::size_t at; (at = name.rfind("@#")) != std::string_view::npos && at > 0;) {
    const auto paint = parseColor(name.substr(at + 1));
    if (!paint) return nullptr;
    if (paints.size() == kMaxRepaints) {
      if (log_)
        log_->error("sprite " + std::string(name.substr(0, 64)) + "...: more than " + std::to_string(kMaxRepaints) +
                    " repaints");
      return nullptr;
    }
    paints.push_back(*paint);
    name = name.substr(0, at);
  }
  SDL_Surface* s = loadPicture(std::string(name));
  if (s)
    for (auto it = paints.rbegin(); it != paints.rend(); ++it) paintSurface(s, *it);
  return s;
}

SDL_Surface* SceneRenderer::loadPicture(const std::string& name) {
  SDL_Surface* raw = nullptr;
  if (endsWithPng(name)) {
    std::filesystem::path p(name);
    if (p.is_relative()) {
      // Scene pictures come from the assets folder and nowhere above it.
      for (auto& part : p)
        if (part == "..") {
          if (log_) log_->error("sprite " + name + ": a path under assets/ may not climb out of it");
          return nullptr;
        }
      p = assetsDir_ / p;
    }
    // The picture folder can hold anything: a huge one is never decoded.
    if (const auto size = pngSize(p); size && pictureTooLarge(*size)) {
      if (log_)
        log_->debug("sprite " + name + ": larger than " + std::to_string(kMaxPictureSide) + " x " +
                    std::to_string(kMaxPictureSide) + ", not loaded");
      return nullptr;
    }
    // Read here, so a pipe or device named like a picture is refused unread.
    const FileRead file = readOutsideFile(p, kMaxPictureFileBytes);
    if (!file.ok()) {
      if (log_) log_->debug("sprite " + name + ": " + file.problem(kMaxPictureFileBytes));
      return nullptr;
    }
    raw = IMG_Load_RW(SDL_RWFromConstMem(file.text.data(), static_cast<int>(file.text.size())), 1);
    if (!raw && log_) log_->debug("sprite " + name + ": " + IMG_GetError());
  } else {
    if (!emoji_) return nullptr;
    std::string text = stripJoiners(name);
    if (text.empty()) return nullptr;
    raw = emoji_->render(text);
    if (!raw && log_) log_->debug("sprite " + name + ": " + TTF_GetError());
  }
  if (!raw) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return s;
}

SceneRenderer::SpriteEntry* SceneRenderer::sprite(const std::string& name) {
  auto it = sprites_.find(name);
  if (it == sprites_.end()) it = sprites_.emplace(name, SpriteEntry{loadSprite(name), {}, 0}).first;
  it->second.lastFrame = frame_;
  return it->second.base ? &it->second : nullptr;
}

const SceneRenderer::Tex* SceneRenderer::sized(SpriteEntry& e, int w, int h) {
  for (auto& s : e.sizes)
    if (s.w == w && s.h == h) return &s.tex;
  Tex t;
  ++textureGeneration_;
  if (SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (w == e.base->w && h == e.base->h)
      SDL_BlitSurface(e.base, nullptr, dst, nullptr);
    else
      SDL_SoftStretchLinear(e.base, nullptr, dst, nullptr);
    t.texture = SDL_CreateTextureFromSurface(renderer_, dst);
    t.w = w;
    t.h = h;
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(dst);
  }
  if (e.sizes.size() >= 8) {  // a picture changing size every frame keeps only its recent sizes
    if (e.sizes.front().tex.texture) SDL_DestroyTexture(e.sizes.front().tex.texture);
    e.sizes.erase(e.sizes.begin());
  }
  e.sizes.push_back({w, h, t});
  return &e.sizes.back().tex;
}

namespace {
// Corners round like a button's: a fifth of the short side, at most 22 reference pixels.
int cornerRadius(int w, int h, float scale) {
  return static_cast<int>(std::lround(std::clamp(static_cast<float>(std::min(w, h)) * 0.22f, 1.0f, 22.0f * scale)));
}
}  // namespace

const SceneRenderer::Tex* SceneRenderer::shape(Shape kind, int w, int h, float scale, SDL_Color c) {
  const int r = kind == Shape::Rounded ? cornerRadius(w, h, scale) : 0;
  const std::pair<std::uint64_t, std::uint32_t> key{
      (static_cast<std::uint64_t>(kind) << 56) | (static_cast<std::uint64_t>(r & 0xFF) << 48) |
          (static_cast<std::uint64_t>(w & 0xFFFFFF) << 24) | static_cast<std::uint64_t>(h & 0xFFFFFF),
      (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a};
  if (auto it = shapes_.find(key); it != shapes_.end()) return &it->second;
  Tex t;
  ++textureGeneration_;
  if (SDL_Surface* s = shapeSurface(w, h, static_cast<float>(r), kind == Shape::Circle, c)) {
    t.texture = SDL_CreateTextureFromSurface(renderer_, s);
    t.w = w;
    t.h = h;
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
  }
  return &shapes_.emplace(key, t).first->second;
}

void SceneRenderer::drawShape(Shape kind, const SDL_FRect& r, SDL_Color c, double angle, float fill, bool vertical,
                              const View& view, std::vector<DrawCmd>& out) {
  if (c.a == 0 || r.w < 0.5f || r.h < 0.5f) return;
  fill = std::clamp(fill, 0.0f, 1.0f);
  if (fill <= 0) return;
  DrawCmd cmd;
  cmd.dst = r;
  cmd.angle = angle;
  cmd.color = c;
  if (kind == Shape::Rect) {
    if (angle != 0) {
      cmd.texture = white_.texture;
      cmd.src = {0, 0, white_.w, white_.h};
    }
  } else {
    // No picture larger than the renderer allows, however large the box.
    const float side = static_cast<float>(maxSide_);
    int w = std::max(1, static_cast<int>(std::lround(std::min(r.w, side))));
    int h = std::max(1, static_cast<int>(std::lround(std::min(r.h, side))));
    const Tex* t = shape(kind, w, h, view.scale, c);
    if (!t->texture) return;
    cmd.texture = t->texture;
    cmd.src = {0, 0, t->w, t->h};
    cmd.color = {255, 255, 255, 255};
    const int k = cornerRadius(w, h, view.scale) + 1;
    if (kind == Shape::Rounded && c.a == 255 && angle == 0 && fill >= 1 && w * h >= 40000 && w > 2 * k && h > 2 * k) {
      // A large opaque card: plain fills, and only the four corners blended
      // (a software renderer blends a whole card's pixels slowly).
      const float x = std::round(r.x), y = std::round(r.y);
      const float fw = static_cast<float>(w), fh = static_cast<float>(h), fk = static_cast<float>(k);
      DrawCmd fillCmd;
      fillCmd.color = c;
      for (SDL_FRect band : {SDL_FRect{x + fk, y, fw - 2 * fk, fk}, SDL_FRect{x, y + fk, fw, fh - 2 * fk},
                             SDL_FRect{x + fk, y + fh - fk, fw - 2 * fk, fk}}) {
        fillCmd.dst = band;
        out.push_back(fillCmd);
      }
      for (SDL_Point at : {SDL_Point{0, 0}, SDL_Point{w - k, 0}, SDL_Point{0, h - k}, SDL_Point{w - k, h - k}}) {
        DrawCmd corner = cmd;
        corner.src = {at.x, at.y, k, k};
        corner.dst = {x + static_cast<float>(at.x), y + static_cast<float>(at.y), fk, fk};
        out.push_back(corner);
      }
      return;
    }
  }
  if (fill < 1) {
    if (vertical) {
      cmd.dst.y += r.h * (1 - fill);
      cmd.dst.h = r.h * fill;
      if (cmd.texture) {
        int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(cmd.src.h) * fill)));
        cmd.src.y = cmd.src.h - sh;
        cmd.src.h = sh;
      }
    } else {
      cmd.dst.w = r.w * fill;
      if (cmd.texture) cmd.src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(cmd.src.w) * fill)));
    }
  }
  out.push_back(cmd);
}

// A thing's second picture: a small one over the lower right corner of the
// first, so alike pictures (ores, jars, dishes) tell apart at a glance.
void SceneRenderer::drawBadge(const std::string& name, const SDL_FRect& pic, double angle, SDL_Color tint,
                              std::vector<DrawCmd>& out) {
  SpriteEntry* e = sprite(name);
  if (!e) return;
  const float side = std::min(pic.w, pic.h) * 0.5f;
  float k = std::min(side / static_cast<float>(e->base->w), side / static_cast<float>(e->base->h));
  int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(e->base->w) * k)));
  int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(e->base->h) * k)));
  const Tex* t = sized(*e, w, h);
  if (!t->texture) return;
  DrawCmd cmd;
  cmd.texture = t->texture;
  cmd.src = {0, 0, w, h};
  cmd.dst = {pic.x + pic.w - static_cast<float>(w) * 0.85f, pic.y + pic.h - static_cast<float>(h) * 0.85f,
             static_cast<float>(w), static_cast<float>(h)};
  cmd.angle = angle;
  cmd.color = tint;
  out.push_back(cmd);
}

namespace {
// Reference pixels between a focused button and its ring, and the ring's width.
constexpr float kFocusGap = 4, kFocusWidth = 6;
}  // namespace

// A ring just outside the button in the button's own shape: concentric round
// corners on a rounded button, square on a square one, an oval on a round one.
void SceneRenderer::drawFocusRing(const GameObject& o, const View& view, std::vector<DrawCmd>& out) {
  const Shape own = o.image ? o.image->shape : Shape::None;
  const float grow = (kFocusGap + kFocusWidth) * view.scale;
  const int w = static_cast<int>(std::lround(o.size.x * view.scale + 2 * grow));
  const int h = static_cast<int>(std::lround(o.size.y * view.scale + 2 * grow));
  if (w < 4 || h < 4) return;
  int radius = static_cast<int>(std::lround(grow));  // a picture has no corners of its own: softly round
  if (own == Shape::Rect) radius = static_cast<int>(std::lround(view.scale));
  if (own == Shape::Rounded)
    radius += cornerRadius(static_cast<int>(std::lround(o.size.x * view.scale)),
                           static_cast<int>(std::lround(o.size.y * view.scale)), view.scale);
  const int width = std::max(2, static_cast<int>(std::lround(kFocusWidth * view.scale)));
  const bool oval = own == Shape::Circle;
  const std::array<int, 5> key{w, h, radius, width, oval ? 1 : 0};
  auto it = rings_.find(key);
  if (it == rings_.end()) {
    Tex t;
    ++textureGeneration_;
    if (SDL_Surface* s = ringSurface(w, h, static_cast<float>(radius), oval, static_cast<float>(width))) {
      t.texture = SDL_CreateTextureFromSurface(renderer_, s);
      t.w = w;
      t.h = h;
      if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      SDL_FreeSurface(s);
    }
    it = rings_.emplace(key, t).first;
  }
  if (!it->second.texture) return;
  const Vec2 c = drawnPos(o);
  DrawCmd cmd;
  cmd.texture = it->second.texture;
  cmd.src = {0, 0, w, h};
  cmd.dst = {view.x + c.x * view.scale - static_cast<float>(w) / 2,
             view.y + c.y * view.scale - static_cast<float>(h) / 2, static_cast<float>(w), static_cast<float>(h)};
  out.push_back(cmd);
}

}  // namespace hd
