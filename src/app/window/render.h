#pragma once
// Drawing a scene with an SDL 2D renderer. The same code draws the window and
// the off-screen pictures (headless screenshots, camera captures, tests).
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/emoji.h"
#include "app/window/text_runs.h"
#include "engine/object.h"

namespace hd {

class Engine;
class Log;
class ParticleEmitter;
class ThaiBreaks;

constexpr int kRefWidth = 1280;
constexpr int kRefHeight = 720;

// The three font files the game draws with.
struct FontFiles {
  std::filesystem::path sans;        // DejaVu Sans
  std::filesystem::path thai;        // a Thai-capable face (Loma)
  std::filesystem::path emoji;       // Noto Color Emoji
  std::filesystem::path emojiAtlas;  // instead of the emoji font: pictures drawn from it
};

// Where an emoji atlas sits under the assets folder.
inline constexpr const char* kEmojiAtlasIndex = "emoji/atlas.json";

// Finds the fonts at the Debian paths, else through fontconfig; without the
// emoji font, an emoji atlas under `assetsDir` stands in for it.
// nullopt with `error` naming what is missing and the package that has it.
std::optional<FontFiles> findFonts(std::string* error, const std::filesystem::path& assetsDir = {});

// Reference pixels to target pixels: a uniform scale and an offset.
struct View {
  float scale = 1, x = 0, y = 0;
  int width = kRefWidth, height = kRefHeight;  // target size in pixels
  // The whole 1280 x 720 picture inside w x h, with bars on the long side.
  static View letterbox(int w, int h);
  // A camera: the full height, centred, cropping the sides of a narrow target.
  static View camera(int w, int h);
  Vec2 toReference(Vec2 targetPixel) const { return {(targetPixel.x - x) / scale, (targetPixel.y - y) / scale}; }
};

// One textured (or plain) quad as the renderer submits it.
struct DrawCmd {
  SDL_Texture* texture = nullptr;  // nullptr: a plain rectangle
  SDL_Rect src{0, 0, 0, 0};        // w == 0: the whole texture
  SDL_FRect dst{0, 0, 0, 0};
  double angle = 0;
  SDL_Color color{255, 255, 255, 255};
  friend bool operator==(const DrawCmd& a, const DrawCmd& b) {
    return a.texture == b.texture && a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w &&
           a.src.h == b.src.h && a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
           a.angle == b.angle && a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
           a.color.a == b.color.a;
  }
};

// Keeps the SDL libraries initialised while any renderer lives.
class SdlLibraries {
 public:
  SdlLibraries();
  ~SdlLibraries();
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  bool ok_ = false;
  bool ttf_ = false;
  std::string error_;
};

class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, FontFiles fonts, std::filesystem::path assetsDir, Log* log);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the target and draws the current scene and the kept objects.
  void draw(Engine& engine, const View& view, bool debugOverlay);
  // Where the renderer draws when it is a software renderer on a picture in
  // memory: plain translucent rectangles are then blended here directly,
  // several times faster than through SDL.
  void setDirectTarget(SDL_Surface* s) { direct_ = s; }
  // The two halves of draw: build the list of quads, then submit it.
  void record(Engine& engine, const View& view, bool debugOverlay, std::vector<DrawCmd>& out);
  void submit(const std::vector<DrawCmd>& cmds, const View& view);

  // Each label of the last drawing with the letter size it was drawn at, in
  // 1280 x 720 pixels: below its own size when its text did not fit its box.
  struct DrawnLabel {
    const GameObject* object;
    float size;
    bool cut;      // the text was too long for its box: it ends in "…"
    SDL_FRect box;  // where its letters went, in target pixels (before any motion)
  };
  const std::vector<DrawnLabel>& drawnLabels() const { return drawnLabels_; }

  // How many text pictures were rendered so far (a steady frame adds none).
  std::uint64_t textRenders() const { return textRenders_; }
  // Rises whenever a texture is made or dropped: equal lists of quads then
  // may still look different.
  std::uint64_t textureGeneration() const { return textureGeneration_; }
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  struct Tex {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    int lines = 0;  // a text's picture: how many lines it was laid out in
  };
  struct LabelTex {
    Tex tex;
    std::uint64_t version = 0;
    int pixelSize = 0;
    int wrap = 0;
    Color color;  // drawn into the picture: the software renderer copies untinted pictures fastest
    std::string text;
    bool cut = false;
    std::uint64_t lastFrame = 0;
  };
  struct SizedTex {
    int w = 0, h = 0;
    Tex tex;
  };
  // A picture decoded once, kept as textures at each size it is drawn at
  // (1:1 copies are what a software renderer does fast).
  struct SpriteEntry {
    SDL_Surface* base = nullptr;
    std::vector<SizedTex> sizes;
    std::uint64_t lastFrame = 0;
  };
  enum class FontKind { Sans, Thai };

  void drawObject(GameObject& o, const View& view, bool debugOverlay, std::vector<DrawCmd>& out);
  void drawLine(Engine& engine, const LinePart& line, const View& view, std::vector<DrawCmd>& out);
  void drawSparks(const ParticleEmitter& emitter, const View& view, std::vector<DrawCmd>& out);
  Vec2 drawnPos(const GameObject& o) const;
  void drawBadge(const std::string& name, const SDL_FRect& pic, double angle, SDL_Color tint,
                 std::vector<DrawCmd>& out);
  void drawShape(Shape shape, const SDL_FRect& r, SDL_Color c, double angle, float fill, bool vertical,
                 const View& view, std::vector<DrawCmd>& out);
  void drawFocusRing(const GameObject& o, const View& view, std::vector<DrawCmd>& out);
  void drawLabel(GameObject& o, const SDL_FRect& r, SDL_Color tint, double angle, const View& view,
                 std::vector<DrawCmd>& out);
  SpriteEntry* sprite(const std::string& name);
  const Tex* sized(SpriteEntry& e, int w, int h);
  const Tex* shape(Shape shape, int w, int h, float scale, SDL_Color color);
  SDL_Surface* loadSprite(const std::string& name);
  SDL_Surface* loadPicture(const std::string& name);  // without repaints
  TTF_Font* font(FontKind kind, int pixelSize);
  // Where Thai words end (libthai's dictionary, opened when first asked).
  const ThaiBreaks& thaiBreaks();
  // A text's picture in its colour (emoji in theirs), no wider or taller
  // than `limit`: else none, and `over` is the size it would have had.
  Tex renderText(const std::string& text, int pixelSize, int wrap, int align, Color color, SDL_Point limit,
                 SDL_Point& over);
  // A label's picture within `limit`: a text too long for it is cut, with "…".
  Tex labelPicture(const std::string& text, int pixelSize, int wrap, int align, Color color, SDL_Point limit,
                   bool& cut);
  void evictUnused();

  SDL_Renderer* renderer_;
  int maxSide_ = 0;  // the largest texture side asked of the renderer
  SDL_Surface* direct_ = nullptr;
  FontFiles fonts_;
  std::filesystem::path assetsDir_;
  Log* log_;
  Tex white_;
  std::map<std::string, std::string> fontBytes_;  // each face's file, read once; its sizes open from it
  std::map<std::pair<int, int>, TTF_Font*> fontCache_;
  std::unique_ptr<EmojiFace> emoji_;
  std::unique_ptr<ThaiBreaks> thaiBreaks_;  // opened with the first Thai text
  std::map<int, FaceReach> thaiReach_;      // by pixel size
  std::unordered_map<std::string, SpriteEntry> sprites_;
  struct ShapeKeyHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint32_t>& k) const {
      return std::hash<std::uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
  };
  std::unordered_map<std::pair<std::uint64_t, std::uint32_t>, Tex, ShapeKeyHash> shapes_;
  std::unordered_map<const GameObject*, LabelTex> labels_;
  std::map<std::array<int, 5>, Tex> rings_;  // focus rings by size, corner, width and shape
  std::uint64_t frame_ = 0;
  double time_ = 0;  // game time of the frame being drawn
  std::uint64_t textRenders_ = 0;
  std::uint64_t textureGeneration_ = 0;
  std::vector<DrawCmd> cmds_;
  std::vector<GameObject*> liveStack_;
  std::vector<DrawnLabel> drawnLabels_;
};

// A scene renderer drawing into a picture in memory (SDL software renderer on
// a surface). Needs no display.
// Writes a picture as a PNG file, whole or not at all: false (and `error`)
// when the target is no regular file or any write fails.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string* error);

class OffscreenRenderer {
 public:
  OffscreenRenderer(int width, int height, std::filesystem::path assetsDir, Log* log);
  ~OffscreenRenderer();
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Draws the current scene; `camera` crops a narrow target instead of letterboxing.
  void draw(Engine& engine, bool debugOverlay, bool camera = false);
  // The pixel at a target position of the last drawing.
  SDL_Color pixel(int x, int y) const;
  // Writes the last drawing as PNG; false (and `error`) when it fails.
  bool savePng(const std::filesystem::path& file, std::string* error) const;
  SceneRenderer* renderer() { return scene_.get(); }
  SDL_Surface* surface() const { return surface_; }

 private:
  SdlLibraries libs_;
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace hd
