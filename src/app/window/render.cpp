#include "app/window/render.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/window/emoji.h"
#include "app/window/text_runs.h"
#include "app/window/thai_breaks.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/motion.h"
#include "engine/outside_file.h"
#include "engine/particles.h"
#include "engine/text_cut.h"
#include "services/screenshots.h"

namespace hd {

namespace {

// ---- fonts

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

bool endsWithPng(const std::string& s) {
  if (s.size() < 4) return false;
  std::string ext = s.substr(s.size() - 4);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

SDL_Color toSdl(Color c) { return {c.r, c.g, c.b, c.a}; }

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
  if (x0 >= x1 || y0 >= y1 || c.a == 0) return;
  const std::uint32_t a = c.a, ia = 255 - a;
  // Memory order of ARGB8888 on a little-endian machine: B, G, R, A.
  const std::uint32_t pre[4] = {c.b * a, c.g * a, c.r * a, 255 * a};
  for (int y = y0; y < y1; ++y) {
    auto* p = static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch + x0 * 4;
    const int n = (x1 - x0) * 4;
    for (int i = 0; i < n; i += 4)
      for (int k = 0; k < 4; ++k) {
        std::uint32_t v = p[i + k] * ia + pre[k] + 128;
        p[i + k] = static_cast<std::uint8_t>((v + (v >> 8)) >> 8);
      }
  }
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

View View::letterbox(int w, int h) {
  View v;
  v.width = w;
  v.height = h;
  v.scale = std::min(static_cast<float>(w) / kRefWidth, static_cast<float>(h) / kRefHeight);
  v.x = (static_cast<float>(w) - kRefWidth * v.scale) / 2;
  v.y = (static_cast<float>(h) - kRefHeight * v.scale) / 2;
  return v;
}

View View::camera(int w, int h) {
  View v;
  v.width = w;
  v.height = h;
  v.scale = static_cast<float>(h) / kRefHeight;
  v.x = (static_cast<float>(w) - kRefWidth * v.scale) / 2;
  v.y = 0;
  return v;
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

TTF_Font* SceneRenderer::font(FontKind kind, int pixelSize) {
  auto key = std::pair{static_cast<int>(kind), pixelSize};
  if (auto it = fontCache_.find(key); it != fontCache_.end()) return it->second;
  const std::filesystem::path& file = kind == FontKind::Sans ? fonts_.sans : fonts_.thai;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f && log_) log_->error("cannot open font " + file.string() + ": " + TTF_GetError());
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  setFontScript(f, kind == FontKind::Thai ? "Thai" : "Latn");
  fontCache_[key] = f;
  return f;
}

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

const ThaiBreaks& SceneRenderer::thaiBreaks() {
  if (!thaiBreaks_) thaiBreaks_ = std::make_unique<ThaiBreaks>();
  return *thaiBreaks_;
}

SceneRenderer::Tex SceneRenderer::renderText(const std::string& text, int pixelSize, int wrap, int align, Color color,
                                             SDL_Point limit, SDL_Point& over) {
  Tex t;
  over = {0, 0};
  const TextFonts faces{font(FontKind::Sans, pixelSize), font(FontKind::Thai, pixelSize), emoji_.get()};
  if (text.empty()) return t;
  SDL_Surface* s = renderTextRuns(text, faces, &thaiBreaks(), wrap, align, color, limit, over);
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

Vec2 SceneRenderer::drawnPos(const GameObject& o) const {
  Vec2 p = o.worldPos();
  // A running animation shows as a gentle bob; the clips themselves are art.
  if (o.animator && o.animator->anyOn()) p.y += 3.0f * static_cast<float>(std::sin(p.x * 0.05 + time_ * 3.0));
  return p;
}

// A line between two objects as one thin rotated quad, from centre to centre
// as they are drawn this frame.
void SceneRenderer::drawLine(Engine& engine, const LinePart& line, const View& view, std::vector<DrawCmd>& out) {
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
  if (length < 0.5f) return;
  DrawCmd cmd;
  cmd.texture = white_.texture;
  cmd.src = {0, 0, white_.w, white_.h};
  const float cx = (pa.x + pb.x) / 2, cy = (pa.y + pb.y) / 2;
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
      if (!pool.look(i, time_ - kTrail[k], gravity, l)) break;
      const int px = std::max(1, static_cast<int>(std::lround(l.size * view.scale * (k == 0 ? 1.0f : 0.75f))));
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

void SceneRenderer::drawObject(GameObject& o, const View& view, bool debugOverlay, std::vector<DrawCmd>& out) {
  const Vec2 p = drawnPos(o);
  double angle = 0;
  for (const GameObject* a = &o; a; a = a->parent()) angle -= a->rotation;  // counter-clockwise, y down
  SDL_FRect r{view.x + (p.x - o.size.x / 2) * view.scale, view.y + (p.y - o.size.y / 2) * view.scale,
              o.size.x * view.scale, o.size.y * view.scale};
  const SDL_Color white{255, 255, 255, 255};
  if (o.slider) {
    const Slider& s = *o.slider;
    float span = s.maxValue - s.minValue;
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
          cmd.color = im.shape != Shape::None ? stateTint(white, o) : c;
          float f = std::clamp(im.fill, 0.0f, 1.0f);
          if (f < 1 && im.shape == Shape::None) {
            if (im.fillVertical) {
              int sh = static_cast<int>(std::lround(static_cast<float>(h) * f));
              cmd.src.y = h - sh;
              cmd.src.h = sh;
              cmd.dst.y += static_cast<float>(h - sh);
              cmd.dst.h = static_cast<float>(sh);
            } else {
              cmd.src.w = static_cast<int>(std::lround(static_cast<float>(w) * f));
              cmd.dst.w = static_cast<float>(cmd.src.w);
            }
          }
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
  if (look.scale == 1 && look.shift.x == 0 && look.shift.y == 0 && look.alpha == 1) return;
  const float s = look.scale;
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
  SDL_FRect cover{0, 0, 0, 0};
  if (!moving && modal && modal->image && modal->image->color.a == 255 && modal->image->fill >= 1 &&
      modal->image->sprite.empty() && (modal->image->shape == Shape::Rect || modal->image->shape == Shape::Rounded)) {
    bool turned = false;
    for (const GameObject* a = modal; a; a = a->parent()) turned = turned || a->rotation != 0;
    const Vec2 p = modal->worldPos();
    const float inset = modal->image->shape == Shape::Rounded ? 24.0f * view.scale : 0.0f;
    if (!turned)
      cover = {view.x + (p.x - modal->size.x / 2) * view.scale + inset,
               view.y + (p.y - modal->size.y / 2) * view.scale + inset, modal->size.x * view.scale - 2 * inset,
               modal->size.y * view.scale - 2 * inset};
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
    if (!c.texture && direct_ && c.color.a < 255 && c.angle == 0) {
      SDL_RenderFlush(renderer_);  // what came before is on the picture first
      blendRect(direct_, dst, clip, c.color);
      continue;
    }
    if (!c.texture) {
      SDL_SetRenderDrawBlendMode(renderer_, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
      SDL_RenderFillRectF(renderer_, &dst);
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    if (c.angle == 0)
      SDL_RenderCopyF(renderer_, c.texture, &c.src, &dst);
    else
      SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void SceneRenderer::draw(Engine& engine, const View& view, bool debugOverlay) {
  record(engine, view, debugOverlay, cmds_);
  submit(cmds_, view);
}

// ---- PNG files

namespace {

// An SDL stream that appends to a byte vector: the picture is encoded whole
// before any of it reaches the disk.
SDL_RWops* vectorStream(std::vector<unsigned char>& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    const auto size = static_cast<Sint64>(static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1)->size());
    // Only "where am I": the encoder writes straight through.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    return SDL_SetError("seek in a picture being encoded");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
    auto& v = *static_cast<std::vector<unsigned char>*>(c->hidden.unknown.data1);
    const auto* b = static_cast<const unsigned char*>(p);
    v.insert(v.end(), b, b + size * num);
    return num;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

std::string systemError(const std::string& what, const std::filesystem::path& file) {
  return what + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

// Written beside the target and renamed over it only when every write, the
// flush to disk and the close succeeded: a full disk leaves no cut-off
// picture, and an older picture of that name stays as it was.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  struct stat st {};
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    return fail("cannot write " + file.string() + ": not a regular file");
  std::vector<unsigned char> png;
  SDL_RWops* rw = vectorStream(png);
  if (!rw) return fail("cannot encode " + file.string() + ": " + SDL_GetError());
  if (IMG_SavePNG_RW(surface, rw, 1) != 0 || png.empty())
    return fail("cannot encode " + file.string() + ": " + IMG_GetError());
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::string tmp = (dir / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return fail(systemError("cannot write", file));
  std::size_t done = 0;
  while (done < png.size()) {
    const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      const std::string why = systemError("cannot write", file);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(why);
    }
    done += static_cast<std::size_t>(n);
  }
  // Like any picture the player keeps (mkstemp makes it private).
  if (::fchmod(fd, 0644) != 0 || ::fsync(fd) != 0) {
    const std::string why = systemError("cannot write", file);
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (::close(fd) != 0) {
    const std::string why = systemError("cannot write", file);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    const std::string why = systemError("cannot write", file);
    ::unlink(tmp.c_str());
    return fail(why);
  }
  return true;
}

// ---- off-screen

OffscreenRenderer::OffscreenRenderer(int width, int height, std::filesystem::path assetsDir, Log* log)
    : width_(width), height_(height) {
  if (!libs_.ok()) {
    error_ = libs_.error();
    return;
  }
  auto fonts = findFonts(&error_, assetsDir);
  if (!fonts) return;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot make an off-screen picture: ") + SDL_GetError();
    return;
  }
  scene_ = std::make_unique<SceneRenderer>(renderer_, std::move(*fonts), std::move(assetsDir), log);
  if (SDL_BYTEORDER == SDL_LIL_ENDIAN) scene_->setDirectTarget(surface_);
  ok_ = true;
}

OffscreenRenderer::~OffscreenRenderer() {
  scene_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::draw(Engine& engine, bool debugOverlay, bool camera) {
  if (!ok_) return;
  View v = camera ? View::camera(width_, height_) : View::letterbox(width_, height_);
  scene_->draw(engine, v, debugOverlay);
  SDL_RenderFlush(renderer_);
}

SDL_Color OffscreenRenderer::pixel(int x, int y) const {
  SDL_Color c{0, 0, 0, 0};
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return c;
  auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
  std::uint32_t v;
  std::memcpy(&v, row + x * 4, 4);
  SDL_GetRGBA(v, surface_->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

bool OffscreenRenderer::savePng(const std::filesystem::path& file, std::string* error) const {
  if (!ok_) {
    if (error) *error = error_;
    return false;
  }
  return writePng(surface_, file, error);
}

}  // namespace hd
