#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "app/core/game.h"
#include "app/window/render.h"
#include "app/window/window.h"
#include "services/screenshots.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// The system call replaces the X's in place, which is why the name is built in a string that can
// be written to. An empty path means failure, and callers check for it before writing anything.
fs::path makeTempDir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

// Colours within a small distance: scaling and blending may move a channel by one or two.
::testing::AssertionResult near(SDL_Color got, Color want, int tolerance = 3) {
  // The largest difference of the three channels counts, and alpha is ignored. At the usual
  // tolerance of 3, a red of 35 still matches 0x20 (32) while 36 does not.
  int d = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  char buf[96];
  std::snprintf(buf, sizeof buf, "pixel #%02x%02x%02x, wanted #%02x%02x%02x", got.r, got.g, got.b, want.r, want.g,
                want.b);
  return ::testing::AssertionFailure() << buf;
}

// How many different colours a coarse grid over the picture sees.
int distinctColours(const OffscreenRenderer& r) {
  // Starting at 5 and stepping by 20, a 1280 x 720 picture is sampled at 64 x 36 = 2304 points.
  // Details between the grid points go unseen, so the result is a lower bound, good enough to tell
  // a blank picture.
  std::set<std::uint32_t> seen;
  for (int y = 5; y < r.height(); y += 20)
    for (int x = 5; x < r.width(); x += 20) {
      SDL_Color c = r.pixel(x, y);
      seen.insert((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
    }
  return static_cast<int>(seen.size());
}

// The letterbox takes the smaller of the two ratios and centres the rest: 1000 x 1000 gives 1000 /
// 1280 = 0.78125, a picture 562.5 high and (1000 - 562.5) / 2 = 218.75 above it. The camera case
// at 500 x 500 fills the height instead, so its x offset is negative, about -194, and the sides
// fall outside the target.
TEST(ViewTest, LetterboxAndCameraMapReferencePixels) {
  struct Case {
    int w, h;
    bool camera;
    float scale, x, y;
  } cases[] = {
      {1280, 720, false, 1, 0, 0},
      {1920, 1080, false, 1.5f, 0, 0},
      {1000, 1000, false, 0.78125f, 0, 218.75f},
      {2560, 720, false, 1, 640, 0},
      {500, 500, true, 500.0f / 720, 250 - 640 * 500.0f / 720, 0},
      {2560, 1440, true, 2, 0, 0},
  };
  for (const Case& c : cases) {
    View v = c.camera ? View::camera(c.w, c.h) : View::letterbox(c.w, c.h);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_NEAR(v.x, c.x, 1e-3);
    EXPECT_NEAR(v.y, c.y, 1e-3);
    // A reference point survives the round trip through target pixels.
    Vec2 target{v.x + 640 * v.scale, v.y + 330 * v.scale};
    Vec2 back = v.toReference(target);
    EXPECT_NEAR(back.x, 640, 1e-3);
    EXPECT_NEAR(back.y, 330, 1e-3);
  }
}

// Every scene of the game draws to a picture that is not blank.
TEST(RenderScenesTest, EverySceneDrawsToAPicture) {
  fs::path out = makeTempDir("hd-scenes");
  ASSERT_FALSE(out.empty());
  Game game;
  OffscreenRenderer r(1280, 720, game.engine().config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  for (const char* name : {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(game.engine().loadScene(name)) << game.engine().lastError();
    game.engine().frames(2);
    r.draw(game.engine(), false);
    // A cleared background with a single flat shape on it would give two colours, so three is the
    // least that shows more was drawn.
    EXPECT_GE(distinctColours(r), 3) << "the picture looks blank";
    std::string error;
    fs::path file = out / (std::string(name) + ".png");
    ASSERT_TRUE(r.savePng(file, &error)) << error;
    EXPECT_TRUE(isPngFile(file));
    // Decoding the file again shows that it is a complete picture of the full size, which its
    // signature alone would not.
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 1280);
    EXPECT_EQ(back->h, 720);
    SDL_FreeSurface(back);
  }
  fs::remove_all(out);
}

TEST(RenderScenesTest, TitleStartButtonLandsAtItsPlace) {
  Game game;
  ASSERT_TRUE(game.engine().loadScene("Main"));
  game.engine().frame();
  GameObject* start = game.engine().find("StartGameButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(start->image);
  for (int size : {1280, 640}) {  // the reference size and a scaled-down picture
    OffscreenRenderer r(size, size * 9 / 16, game.engine().config().assetsDir, &game.world().log);
    ASSERT_TRUE(r.ok()) << r.error();
    r.draw(game.engine(), false);
    // Both sizes are 16:9, so there are no bars to add and a reference point is only multiplied by
    // this factor.
    const float k = size / 1280.0f;
    // Inside the button, clear of its label: the button's colour.
    Vec2 p = start->worldPos();
    // The point lies 12 reference pixels in from the left edge at mid height, which is 6 pixels in
    // for the 640-wide picture; the middle would hit the label's letters.
    int x = static_cast<int>((p.x - start->size.x / 2 + 12) * k), y = static_cast<int>(p.y * k);
    EXPECT_TRUE(near(r.pixel(x, y), start->image->color)) << "at " << x << "," << y;
  }
}

// A scene of a test's own, written to a temporary assets folder, loaded,
// stepped once and drawn off screen at 1280 x 720.
class OwnSceneTest : public ::testing::Test {
 protected:
  // A failed fatal assertion leaves only this function. Called last in SetUp, that is enough,
  // since GoogleTest then skips the test body; a caller that goes on afterwards would have to
  // check for the failure itself.
  void open(const std::string& name, const char* json) {
    assets_ = makeTempDir("hd-assets");
    ASSERT_FALSE(assets_.empty());
    fs::create_directories(assets_ / "scenes");
    // The stream is a temporary and closes at the end of the statement, so the whole scene is on
    // disk before the engine loads it.
    std::ofstream(assets_ / "scenes" / (name + ".json")) << json;
    GameOptions opts;
    opts.assetsDir = assets_;
    game_ = std::make_unique<Game>(opts);
    ASSERT_TRUE(game_->engine().loadScene(name)) << game_->engine().lastError();
    game_->engine().frame();
    r_ = std::make_unique<OffscreenRenderer>(1280, 720, assets_, &game_->world().log);
    ASSERT_TRUE(r_->ok()) << r_->error();
  }
  void TearDown() override {
    // The renderer was handed a pointer to the game's log, so it goes before the game, and the
    // assets folder goes last, when neither can still be reading from it.
    r_.reset();
    game_.reset();
    if (!assets_.empty()) fs::remove_all(assets_);
  }

  fs::path assets_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<OffscreenRenderer> r_;
};

// A small scene of our own, with every kind of part at a known place.
class FixtureSceneTest : public OwnSceneTest {
 protected:
  void SetUp() override {
    open("Fixture", R"({
      "name": "Fixture",
      "objects": [
        {"name": "Back", "pos": [640, 360], "size": [1280, 720], "image": {"shape": "rect", "color": "#204060"}},
        {"name": "RedBox", "pos": [100, 100], "size": [100, 100], "image": {"shape": "rect", "color": "#ff0000"}},
        {"name": "HalfBar", "pos": [400, 100], "size": [200, 40],
         "image": {"shape": "rect", "color": "#00ff00", "fill": 0.5}},
        {"name": "UpBar", "pos": [600, 100], "size": [40, 200],
         "image": {"shape": "rect", "color": "#00ff00", "fill": 0.25, "fillVertical": true}},
        {"name": "Ball", "pos": [800, 100], "size": [100, 100], "image": {"shape": "circle", "color": "#ffff00"}},
        {"name": "Veil", "pos": [100, 300], "size": [100, 100], "image": {"shape": "rect", "color": "#00000080"}},
        {"name": "Meter", "pos": [400, 300], "size": [200, 30], "slider": {"min": 0, "max": 10, "value": 5},
         "image": {"color": "#ff00ff"}},
        {"name": "Go", "pos": [400, 500], "size": [200, 60], "image": {"shape": "rect", "color": "#808080"},
         "button": {}},
        {"name": "Words", "pos": [900, 400], "size": [300, 60], "label": {"text": "Hello", "color": "#ffffff"}},
        {"name": "Probe", "pos": [900, 600], "size": [300, 60], "label": {"text": "debug 1", "debug": true}},
        {"name": "Mixed", "pos": [1100, 300], "size": [200, 80], "label": {"text": "🟥", "color": "#000000", "size": 60}},
        {"name": "Fish", "pos": [1100, 100], "size": [100, 100], "image": {"sprite": "🐟"}},
        {"name": "ShopUI", "role": "panel", "active": false, "pos": [640, 360], "size": [600, 400],
         "image": {"shape": "rect", "color": "#0000ff"}, "children": [
           {"name": "Inner", "role": "panel", "active": false, "children": [{"name": "Done", "role": "close", "button": {}}]},
           {"name": "Body", "children": [{"name": "CloseShopButton", "role": "close", "size": [50, 50], "button": {}}]}
         ]},
        {"name": "Popup", "active": false, "size": [100, 100], "image": {"shape": "rect", "raycast": true},
         "children": [{"name": "PopupCloseButton", "role": "close", "button": {}}]},
        {"name": "Toolbar", "size": [100, 100], "children": [{"name": "CloseAllButton", "button": {}}]},
        {"name": "DecoyUI", "size": [100, 100], "children": [{"name": "CloseDecoyButton", "button": {}}]},
        {"name": "Tip", "pos": [200, 650]},
        {"name": "Bob", "pos": [600, 650]},
        {"name": "Kite", "pos": [700, 550]},
        {"name": "Cord", "line": {"from": "Tip", "to": "Bob", "color": "#ffffff", "width": 6}},
        {"name": "String", "line": {"from": "Bob", "to": "Kite", "color": "#ff0000", "width": 6}},
        {"name": "Sparks", "active": false, "pos": [400, 400], "size": [100, 20],
         "controllers": [{"class": "ParticleEmitter", "fields": {"colors": "#ff8800", "speedMin": 10, "speedMax": 40,
                          "gravity": 0, "rise": 0, "lifeMin": 2, "lifeMax": 2, "size": 8}}]}
      ]
    })");
  }
  GameObject* find(const char* n) { return game_->engine().find(n); }
  void draw(bool debug = false) { r_->draw(game_->engine(), debug); }
};

// Cord is flat at y 650 between x 200 and 600. String runs from 600, 650 to 700, 550, so its
// middle is 650, 600. With Bob lowered to y 680 the middles become 400, 665 and 650, 615, which
// are the points probed after the move.
TEST_F(FixtureSceneTest, LinesRunBetweenTheirEndsAndGoWithThem) {
  draw();
  const Color back{0x20, 0x40, 0x60}, white{255, 255, 255}, red{255, 0, 0};
  EXPECT_TRUE(near(r_->pixel(400, 650), white)) << "middle of a flat line";
  EXPECT_TRUE(near(r_->pixel(400, 640), back)) << "beside a flat line";
  EXPECT_TRUE(near(r_->pixel(170, 650), back)) << "past its start";
  EXPECT_TRUE(near(r_->pixel(650, 600), red)) << "middle of a slanted line";
  EXPECT_TRUE(near(r_->pixel(640, 560), back)) << "off a slanted line";
  // An end that moves takes the line along; a hidden end takes it away.
  find("Bob")->localPos = {600, 680};
  draw();
  EXPECT_TRUE(near(r_->pixel(400, 665), white));
  // The last probe is the middle of String after the move, so seeing the backdrop there means that
  // the line went with its hidden end.
  find("Kite")->SetActive(false);
  draw();
  EXPECT_TRUE(near(r_->pixel(650, 615), back));
}

TEST_F(FixtureSceneTest, PartsLandWhereTheyBelong) {
  draw();
  const Color back{0x20, 0x40, 0x60}, red{255, 0, 0}, green{0, 255, 0}, yellow{255, 255, 0}, magenta{255, 0, 255};
  // Box probes stand 2 pixels either side of an edge to pin its place without touching blended
  // edge pixels. The circle's corner probe is 47 pixels off centre both ways, about 66 in all and
  // beyond the radius of 50. The veil's alpha 0x80 is about half, which turns 32, 64, 96 into 16,
  // 32, 48.
  struct Probe {
    int x, y;
    Color want;
    const char* what;
  } probes[] = {
      {100, 100, red, "box centre"},
      {52, 52, red, "box corner inside"},
      {48, 48, back, "box corner outside"},
      {310, 100, green, "filled half of a bar"},
      {490, 100, back, "empty half of a bar"},
      {600, 190, green, "bottom quarter of an upward bar"},
      {600, 110, back, "empty top of an upward bar"},
      {800, 100, yellow, "circle centre"},
      {753, 53, back, "outside the circle in its box corner"},
      {320, 300, magenta, "filled part of a slider"},
      {100, 300, {16, 32, 48}, "half-transparent black over the backdrop"},
      {48, 300, back, "left of the veil"},
      {151, 300, back, "right of the veil"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(near(r_->pixel(p.x, p.y), p.want)) << p.what;
  // The label drew something light inside its box; the emoji drew colour.
  int light = 0;
  // Counts the light pixels along one row through the middle of the label. Letter shapes depend on
  // the font, so only a few are asked for and no exact place is tested.
  for (int x = 850; x < 950; ++x) light += r_->pixel(x, 400).r > 200;
  EXPECT_GT(light, 3);
  EXPECT_FALSE(near(r_->pixel(1100, 100), back, 20)) << "the fish emoji is missing";
}

// The probed point lies inside ShopUI, which covers x 340 to 940 and y 160 to 560, and away from
// the other visible parts, so the backdrop shows there until the panel opens.
TEST_F(FixtureSceneTest, HiddenPanelIsNotDrawnUntilShown) {
  draw();
  EXPECT_TRUE(near(r_->pixel(640, 250), {0x20, 0x40, 0x60}));
  find("ShopUI")->SetActive(true);
  draw();
  EXPECT_TRUE(near(r_->pixel(640, 250), {0, 0, 255}));
}

TEST_F(FixtureSceneTest, SparksAreDrawnWhileTheirEmitterShows) {
  // The searched area fits between Meter, which ends at y 315, and Go, which starts at y 470, so
  // neither can add to the count. The wide tolerance of 40 lets sparks that are partly blended
  // with the backdrop count too.
  auto orange = [&] {
    int n = 0;
    for (int y = 330; y < 460; ++y)
      for (int x = 250; x < 550; ++x) n += near(r_->pixel(x, y), {255, 136, 0}, 40);
    return n;
  };
  draw();
  EXPECT_EQ(orange(), 0);
  find("Sparks")->SetActive(true);
  // Particles need time to appear: showing the emitter and drawing at once would not give it any
  // frames in which to emit.
  game_->engine().frames(20);
  draw();
  EXPECT_GT(orange(), 40);
  // No frame is run after hiding, so the sparks must vanish through the drawing alone, not because
  // their two seconds of life ran out.
  find("Sparks")->SetActive(false);
  draw();
  EXPECT_EQ(orange(), 0);
}

TEST_F(FixtureSceneTest, DebugLabelsOnlyWithTheOverlay) {
  auto lightPixels = [&] {
    int n = 0;
    // Every fourth row across the label's box is enough to meet the letters. With the overlay off
    // the count must be exactly zero, so one stray pixel fails the test.
    for (int x = 760; x < 1040; ++x)
      for (int y = 580; y < 620; y += 4) n += !near(r_->pixel(x, y), {0x20, 0x40, 0x60}, 10);
    return n;
  };
  draw(false);
  EXPECT_EQ(lightPixels(), 0);
  draw(true);
  EXPECT_GT(lightPixels(), 10);
}

TEST_F(FixtureSceneTest, ButtonStatesChangeItsLook) {
  GameObject* go = find("Go");
  draw();
  SDL_Color normal = r_->pixel(400, 500);
  // The flags are set straight on the button and only drawing follows, so no pointer handling
  // comes between the change and the picture. Hovering must lighten the grey of 128 by more than
  // 10; for the disabled look only a difference is required, not its direction.
  go->button->hovered = true;
  draw();
  SDL_Color hovered = r_->pixel(400, 500);
  go->button->hovered = false;
  go->button->interactable = false;
  draw();
  SDL_Color disabled = r_->pixel(400, 500);
  EXPECT_TRUE(near(normal, {0x80, 0x80, 0x80}));
  EXPECT_GT(hovered.r, normal.r + 10);
  EXPECT_FALSE(near(disabled, {0x80, 0x80, 0x80}, 4));
}

// Texts from outside may be any length: a label keeps at most a couple of
// thousand bytes, and draws what its box can show, cut with "…", in a
// picture the renderer can make; short texts are drawn whole.
TEST_F(OwnSceneTest, AnOversizedTextIsCutToWhatItsBoxShows) {
  open("Long", R"({"name": "Long", "objects": [
    {"name": "Box", "pos": [640, 200], "size": [480, 36], "label": {"text": "x", "size": 20}},
    {"name": "Tall", "pos": [640, 400], "size": [600, 200], "label": {"text": "x", "size": 20}},
    {"name": "Free", "pos": [640, 600], "label": {"text": "x", "size": 20}},
    {"name": "Short", "pos": [640, 100], "size": [480, 36], "label": {"text": "A new harbour is open", "size": 20}},
    {"name": "Huge", "pos": [640, 100], "size": [100000, 100000], "label": {"text": "x", "size": 100000}}
  ]})");
  std::string words;
  while (words.size() < 45000) words += "sea ";  // the update document that crashed the game
  const std::string letters(200000, 'w');
  struct Case {
    const char* object;
    const std::string& text;
  };
  const Case cases[] = {{"Box", words}, {"Tall", words}, {"Free", letters}, {"Huge", words}};
  for (const Case& c : cases) SetText(game_->engine().find(c.object), c.text);
  for (const Case& c : cases) {
    const std::string& kept = game_->engine().find(c.object)->label->text();
    EXPECT_LE(kept.size(), kMaxLabelBytes) << c.object;
    EXPECT_TRUE(kept.ends_with("\xe2\x80\xa6")) << c.object;
  }
  const auto t0 = std::chrono::steady_clock::now();
  r_->draw(game_->engine(), false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(seconds, 5.0);
  std::map<std::string, SceneRenderer::DrawnLabel> drawn;
  for (const auto& d : r_->renderer()->drawnLabels()) drawn.emplace(d.object->name, d);
  for (const char* name : {"Box", "Tall", "Free"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(drawn.count(name));
    EXPECT_TRUE(drawn.at(name).cut);
    EXPECT_GE(drawn.at(name).size, 10.0f) << "shrunk past reading";
  }
  ASSERT_TRUE(drawn.count("Short"));
  EXPECT_FALSE(drawn.at("Short").cut);
  EXPECT_FLOAT_EQ(drawn.at("Short").size, 20.0f);
  // A steady frame lays out nothing again, the texts that had to be cut included.
  const auto renders = r_->renderer()->textRenders();
  r_->draw(game_->engine(), false);
  EXPECT_EQ(r_->renderer()->textRenders(), renders);
}

TEST_F(FixtureSceneTest, LabelsRenderAgainOnlyWhenTheirTextChanges) {
  draw(true);
  SceneRenderer& s = *r_->renderer();
  // The counter keeps growing, so the later checks compare with this value: it stays put for a
  // steady frame and a new alpha, then rises by one for a new colour and by one more for a new
  // text. Setting the same text again adds nothing.
  const auto first = s.textRenders();
  EXPECT_GE(first, 2u);
  draw(true);
  EXPECT_EQ(s.textRenders(), first) << "a steady frame rendered text";
  find("Words")->label->setColor({255, 255, 255, 128});
  draw(true);
  EXPECT_EQ(s.textRenders(), first) << "a transparency change is a tint, not new text";
  // Alpha goes back to 255 along with the new colour, yet the count rises by just one, since only
  // the colour part needs new text.
  find("Words")->label->setColor({255, 0, 0, 255});
  draw(true);
  EXPECT_EQ(s.textRenders(), first + 1) << "the colour is drawn into the picture";
  SetText(find("Words"), "Goodbye");
  draw(true);
  EXPECT_EQ(s.textRenders(), first + 2);
  SetText(find("Words"), "Goodbye");
  draw(true);
  EXPECT_EQ(s.textRenders(), first + 2);
  // The new text shows in its new colour.
  int red = 0;
  // Demanding low green as well as high red tells the new red letters from the former white ones,
  // which are also high in red.
  for (int x = 800; x < 1000; ++x) red += r_->pixel(x, 400).r > 200 && r_->pixel(x, 400).g < 80;
  EXPECT_GT(red, 3);
}

// Emoji in a label keep their own colours; the text around them takes the label's.
TEST_F(FixtureSceneTest, EmojiInLabelsAreNotTintedByTheLabelColour) {
  draw();
  // The label holds nothing but a red square emoji, so the middle of its box is the emoji's own
  // red. A tint by the black label colour would bring it near zero.
  SDL_Color mid = r_->pixel(1100, 300);
  EXPECT_GT(mid.r, 180) << "a black label turned its emoji dark";
  EXPECT_LT(mid.g, 110);
  const auto before = r_->renderer()->textRenders();
  find("Mixed")->label->setColor({0, 0, 255, 255});
  draw();
  // The emoji keeps its colour, but it shares one picture with the label's text, so a new label
  // colour still costs one more rendering.
  EXPECT_EQ(r_->renderer()->textRenders(), before + 1) << "colours drawn in need a new picture";
  EXPECT_GT(r_->pixel(1100, 300).r, 180);
}

// Panels and close buttons are what the scene data says they are: names
// ("DecoyUI", "CloseDecoyButton", "Done") tell the engine nothing.
TEST_F(FixtureSceneTest, EscapeFindsTheCloseButtonOfTheTopOpenPanel) {
  EXPECT_EQ(topCloseButton(game_->engine()), nullptr) << "no panel is open";
  find("ShopUI")->SetActive(true);
  EXPECT_EQ(topCloseButton(game_->engine()), find("CloseShopButton"));
  // A panel opened inside closes first.
  find("Inner")->SetActive(true);
  EXPECT_EQ(topCloseButton(game_->engine()), find("Done"));
  find("Inner")->SetActive(false);
  // A popup whose backdrop takes the pointer is a panel too, whatever its name.
  find("Popup")->SetActive(true);
  EXPECT_EQ(topCloseButton(game_->engine()), find("PopupCloseButton"));
  find("Popup")->SetActive(false);
  find("CloseShopButton")->button->interactable = false;
  EXPECT_EQ(topCloseButton(game_->engine()), nullptr) << "a disabled close button, and no panel around Toolbar";
}

// The focus ring sits just outside its button in the button's shape, on the
// button's own layer: over a neighbour there, under a popup above; a button
// the open sheet keeps usable keeps a bright ring over the backdrop.
class FocusRingTest : public OwnSceneTest {
 protected:
  void SetUp() override {
    // Children are placed relative to their parent, so Shop stands at 640, 60 and covers y 30 to
    // 90, while SheetOk stands at 640, 500 and covers y 470 to 530. Sheet names Bar as live, which
    // keeps Shop usable while the sheet is open. The backdrop is white so that a dimmed ring and a
    // bright one differ clearly.
    open("Ring", R"({
      "name": "Ring",
      "objects": [
        {"name": "Back", "pos": [640, 360], "size": [1280, 720], "image": {"shape": "rect", "color": "#ffffff"}},
        {"name": "Bar", "layer": "hud", "pos": [640, 60], "children": [
          {"name": "Shop", "pos": [0, 0], "size": [200, 60], "image": {"shape": "rect", "color": "#808080"},
           "button": {}}]},
        {"name": "Round", "layer": "hud", "pos": [300, 300], "size": [200, 80],
         "image": {"shape": "rounded", "color": "#808080"}, "button": {}},
        {"name": "Neighbour", "layer": "hud", "pos": [185, 300], "size": [20, 40],
         "image": {"shape": "rect", "color": "#ff0000"}},
        {"name": "Square", "layer": "hud", "pos": [700, 300], "size": [200, 80],
         "image": {"shape": "rect", "color": "#808080"}, "button": {}},
        {"name": "Tip", "layer": "popup", "pos": [430, 300], "size": [60, 200],
         "image": {"shape": "rect", "color": "#0000ff"}},
        {"name": "Sheet", "layer": "panel", "active": false, "modal": {"live": ["Bar"]}, "pos": [640, 500],
         "size": [400, 200], "image": {"shape": "rect", "color": "#00ff00", "raycast": true}, "children": [
          {"name": "SheetOk", "pos": [0, 0], "size": [120, 60], "image": {"shape": "rect", "color": "#808080"},
           "button": {}}]}
      ]
    })");
  }
  // Moves the ring to a button with Tab, then draws.
  void focusOn(const char* name) {
    Engine& e = game_->engine();
    // Presses stop as soon as the wanted button has the focus. Eight are enough to go round the
    // scene's four buttons from wherever the focus stands, and the checks below catch a name that
    // was never reached.
    for (int i = 0; i < 8 && (!e.focusTarget() || e.focusTarget()->name != name); ++i) {
      e.keyDown(Key::Next);
      e.keyUp(Key::Next);
      e.frame();
    }
    ASSERT_NE(e.focusTarget(), nullptr);
    ASSERT_EQ(e.focusTarget()->name, name);
    r_->draw(e, false);
  }
  // The ring's yellow middle, 7 pixels outside a button's edge.
  bool ringAt(int x, int y) {
    const SDL_Color c = r_->pixel(x, y);
    // Each limit rules out something nearby: white has too much blue, Neighbour's red too little
    // green, and the sheet's green too little red. A ring darkened by the backdrop falls below the
    // red limit.
    return c.r > 200 && c.g > 160 && c.b < 120;
  }
};

TEST_F(FocusRingTest, TheRingTakesTheButtonsShapeAndLayer) {
  focusOn("Round");
  // Round spans 200..400 x 260..340; its ring runs 4 to 10 pixels outside.
  EXPECT_TRUE(ringAt(300, 253)) << "above the button";
  // Neighbour covers x 175 to 195 and y 280 to 320, so this point is red unless the ring is drawn
  // over it.
  EXPECT_TRUE(ringAt(193, 300)) << "left of the button, over its neighbour on the same layer";
  EXPECT_FALSE(ringAt(300, 245)) << "the ring is thin";
  EXPECT_TRUE(near(r_->pixel(192, 252), {255, 255, 255})) << "round corners leave the box corner free";
  // Tip covers x 400 to 460 and y 200 to 400, and the right side of the ring, x 404 to 410, falls
  // wholly within that. One pixel of another colour in the box means that the ring came out on
  // top.
  int crossing = 0;  // the popup above hides the ring where they meet
  for (int y = 200; y < 400; ++y)
    for (int x = 400; x < 460; ++x) crossing += !near(r_->pixel(x, y), {0, 0, 255});
  EXPECT_EQ(crossing, 0);
  focusOn("Square");
  EXPECT_TRUE(ringAt(700, 253));
  // Square starts at 600, 260, so this point is 7 pixels outside both edges, where a rounded ring
  // would leave the white free.
  EXPECT_FALSE(near(r_->pixel(593, 253), {255, 255, 255}, 40)) << "a square button's ring has square corners";
}

TEST_F(FocusRingTest, AButtonKeptUsableAboveABackdropKeepsABrightRing) {
  game_->engine().find("Sheet")->SetActive(true);
  game_->engine().frame();
  focusOn("SheetOk");
  EXPECT_TRUE(ringAt(640, 463)) << "around the sheet's button";
  focusOn("Shop");
  // Shop's top edge is at y 30, so y 23 is the middle of its ring, in the area the open sheet's
  // backdrop dims.
  EXPECT_TRUE(ringAt(640, 23)) << "the live button's ring is drawn above the backdrop";
  // The focus has moved on, so the place above SheetOk must show the sheet's plain green again.
  EXPECT_FALSE(ringAt(640, 463));
}

// A label's thing is drawn right after its text, inside the label's box, in
// the thing's own colours (a repainted picture keeps its paint).
TEST(LabelPictureTest, ThePictureSitsAfterTheTextInItsPaint) {
  const fs::path assets = makeTempDir("hd-assets");
  ASSERT_FALSE(assets.empty());
  fs::create_directories(assets / "scenes");
  // The base picture is a red square and the paint is green, so a green result proves that the
  // paint was applied and not just the picture found.
  std::ofstream(assets / "art.json") << R"({"Ruby": {"sprite": "🟥@#00ff00", "name": "Green square"}})";
  std::ofstream(assets / "scenes" / "Price.json") << R"({
    "name": "Price",
    "objects": [
      {"name": "Back", "pos": [640, 360], "size": [1280, 720], "image": {"shape": "rect", "color": "#000000"}},
      {"name": "Left", "pos": [300, 200], "size": [400, 80], "label": {"text": "100", "color": "#ffffff", "size": 40,
       "align": "left", "picture": "Ruby"}},
      {"name": "Alone", "pos": [900, 200], "size": [200, 80], "label": {"picture": "Ruby", "size": 40}}
    ]
  })";
  {
    // The inner block ends the game and the renderer before their assets folder is removed.
    GameOptions opts;
    opts.assetsDir = assets;
    Game game(opts);
    ASSERT_TRUE(game.engine().loadScene("Price")) << game.engine().lastError();
    game.engine().frame();
    OffscreenRenderer r(1280, 720, assets, &game.world().log);
    ASSERT_TRUE(r.ok()) << r.error();
    r.draw(game.engine(), false);
    // Columns along the text's middle: white text first, then green, then nothing.
    int lastWhite = -1, firstGreen = -1, lastGreen = -1;
    // Left is 400 wide around x 300, so the scan covers exactly its box. Both first and last stay
    // -1 when a colour is not met, and the checks below then fail instead of passing on an empty
    // picture.
    for (int x = 100; x < 500; ++x) {
      const SDL_Color c = r.pixel(x, 200);
      if (c.r > 200 && c.g > 200 && c.b > 200) lastWhite = x;
      if (c.g > 150 && c.r < 80 && c.b < 80) {
        if (firstGreen < 0) firstGreen = x;
        lastGreen = x;
      }
    }
    EXPECT_GE(lastWhite, 100) << "the text is drawn";
    EXPECT_GT(firstGreen, lastWhite) << "the picture comes after the text";
    // The box starts at x 100 and the text is left-aligned, so three digits and the picture at
    // size 40 must end before x 260.
    EXPECT_LT(lastGreen, 100 + 160) << "close after it, one line high";
    EXPECT_GT(lastGreen - firstGreen, 25) << "about one line wide";
    const SDL_Color alone = r.pixel(900, 200);
    EXPECT_TRUE(alone.g > 150 && alone.r < 80) << "a picture without text stands in the middle of its box";
  }
  fs::remove_all(assets);
}

// A copy of a font whose line box is `share` of its em (the horizontal
// header's ascender and descender made smaller): its lines then stand closer
// than twice the font size, as a face with tight line spacing sets them.
std::string withShortLines(const fs::path& file, double share) {
  std::ifstream in(file, std::ios::binary);
  std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(f[at]) << 8 | static_cast<unsigned char>(f[at + 1]));
  };
  auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
  auto put16 = [&](std::size_t at, int v) {
    f[at] = static_cast<char>((v >> 8) & 0xFF);
    f[at + 1] = static_cast<char>(v & 0xFF);
  };
  std::map<std::string, std::size_t> tables;
  for (unsigned i = 0; f.size() >= 12 && i < u16(4) && 12 + 16 * (i + 1) <= f.size(); ++i)
    tables[f.substr(12 + 16 * i, 4)] = u32(12 + 16 * i + 8);
  if (!tables.count("head") || !tables.count("hhea")) return {};
  const double em = u16(tables["head"] + 18);
  put16(tables["hhea"] + 4, static_cast<int>(em * share * 0.75));   // ascender
  put16(tables["hhea"] + 6, -static_cast<int>(em * share * 0.25));  // descender
  put16(tables["hhea"] + 8, 0);                                     // line gap
  return f;
}

// A label is fitted by how many lines its text was laid out in, not by a
// guess from its picture's height: in a face whose two lines are less than
// twice its size tall, two lines still fit their box by their whole height,
// and a single line still by the face's line box.
TEST(LabelFitTest, LinesFitByHowManyThereAre) {
  std::string error;
  auto files = findFonts(&error);
  ASSERT_TRUE(files) << error;
  const fs::path assets = makeTempDir("hd-assets");
  ASSERT_FALSE(assets.empty());
  const std::string font = withShortLines(files->sans, 0.4);
  ASSERT_FALSE(font.empty());
  std::ofstream(assets / "short.ttf", std::ios::binary) << font;
  files->sans = assets / "short.ttf";
  fs::create_directories(assets / "scenes");
  constexpr int kSize = 40;
  struct Case {
    const char* name;
    const char* text;
    int boxHeight;
    bool shrinks;
  };
  const Case cases[] = {
      {"Two", "one\\ntwo", 24, true},  // two lines of 16 px: 32 px, in a box of 24
      {"One", "one", 20, false},       // one line of 16 px, its letters taller
  };
  std::string scene = R"({"name": "Fit", "objects": [)";
  for (const Case& c : cases)
    scene += std::string(&c == cases ? "" : ", ") + R"({"name": ")" + c.name + R"(", "pos": [640, )" +
             std::to_string(&c == cases ? 200 : 400) + R"(], "size": [600, )" + std::to_string(c.boxHeight) +
             R"(], "label": {"text": ")" + c.text + R"(", "size": )" + std::to_string(kSize) + "}}";
  scene += "]}";
  std::ofstream(assets / "scenes" / "Fit.json") << scene;
  {
    GameOptions opts;
    opts.assetsDir = assets;
    Game game(opts);
    ASSERT_TRUE(game.engine().loadScene("Fit")) << game.engine().lastError();
    game.engine().frame();
    SdlLibraries libs;
    ASSERT_TRUE(libs.ok()) << libs.error();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(sdl) << SDL_GetError();
    {
      SceneRenderer r(sdl, *files, assets, &game.world().log);
      r.draw(game.engine(), View::letterbox(1280, 720), false);
      std::map<std::string, SceneRenderer::DrawnLabel> drawn;
      for (const auto& d : r.drawnLabels()) drawn.emplace(d.object->name, d);
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(drawn.count(c.name));
        const SceneRenderer::DrawnLabel& d = drawn.at(c.name);
        if (c.shrinks) {
          EXPECT_LE(d.box.h, static_cast<float>(c.boxHeight) + 0.5f) << "the lines stay within their box";
          EXPECT_LT(d.size, kSize - 0.5f);
        } else {
          EXPECT_NEAR(d.size, kSize, 0.5f) << "one line is fitted by the line box, not its letters";
        }
      }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
  }
  fs::remove_all(assets);
}

TEST(FontsTest, TheGameFontsAreFound) {
  std::string error;
  // The result tests false when fonts are missing, with the reason in the error text. Each path is
  // then checked on disk, since a path that was filled in does not by itself mean the file is
  // there.
  auto f = findFonts(&error);
  ASSERT_TRUE(f) << error;
  for (auto* p : {&f->sans, &f->thai, &f->emoji}) EXPECT_TRUE(fs::exists(*p)) << *p;
}

}  // namespace
}  // namespace hd

namespace hd {
namespace {

// Picture names come from scene data: a pipe named like a picture is not
// waited on, and a name with thousands of repaints is refused, not recursed.
TEST_F(OwnSceneTest, HostilePictureNamesDrawAtOnceWithoutThePicture) {
  std::string repaints = "🐟";
  for (int i = 0; i < 20000; ++i) repaints += "@#ff0000";
  const std::string scene = R"({"name": "Odd", "objects": [
      {"name": "Back", "pos": [640, 360], "size": [1280, 720], "image": {"shape": "rect", "color": "#000000"}},
      {"name": "Pipe", "pos": [200, 200], "size": [100, 100], "image": {"sprite": "pipe.png"}},
      {"name": "Many", "pos": [600, 200], "size": [100, 100], "image": {"sprite": ")" +
                            repaints + R"("}},
      {"name": "Twice", "pos": [1000, 200], "size": [160, 160], "image": {"sprite": "🟥@#0000ff@#00ff00"}}]})";
  open("Odd", scene.c_str());
  ASSERT_EQ(::mkfifo((assets_ / "pipe.png").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  r_->draw(game_->engine(), false);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(game_->world().log.contains("more than 4 repaints"));
  const SDL_Color twice = r_->pixel(1000, 200);
  EXPECT_TRUE(twice.g > twice.r && twice.g > twice.b) << "a repainted picture takes its last paint";
}

}  // namespace
}  // namespace hd
