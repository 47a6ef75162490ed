// Moving between the game's scenes with the real scene files: which scene
// loads which, when, with which save, and the loading screen's decor.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "home/flow.h"
#include "home/home_controller.h"
#include "services/admanager.h"
#include "services/services.h"
#include "state/store_keys.h"

namespace hd {
namespace {

// Plays the game's scene changes frame by frame and checks what is loaded, when, how often and
// with what already saved. Each test, or each table row, builds its own Game, so saved keys and
// load counts start from nothing. Time is measured by counting frames and multiplying by this
// frame length, which gives 60 frames to a second. After an expected load, many tests run some
// spare frames, because a second load or post would show up only then.
constexpr double kDt = 1.0 / 60.0;

// Runs frames until `done` holds; the number of frames it took, or -1.
int framesUntil(Engine& e, const std::function<bool()>& done, int maxFrames) {
  // The condition is tested after each frame and never before the first, so one that already holds
  // still costs a frame and gives 1.
  for (int i = 1; i <= maxFrames; ++i) {
    e.frame();
    if (done()) return i;
  }
  return -1;
}

int framesUntilScene(Game& g, const std::string& scene, int maxFrames) {
  return framesUntil(
      g.engine(), [&] { return g.engine().sceneName() == scene; }, maxFrames);
}

// A set, so that comparing with the stored keys ignores order.
std::set<std::string> homeSaveKeys() {
  return {homeSaveSet().begin(), homeSaveSet().end()};
}

std::set<std::string> storedKeys(const World& w) {
  std::set<std::string> out;
  for (const auto& [k, v] : w.prefs.values()) out.insert(k);
  return out;
}

HomeController& openHome(Game& g) {
  // EXPECT is used because ASSERT needs a function returning void, and this one returns the
  // controller.
  EXPECT_TRUE(g.engine().loadScene("Home")) << g.engine().lastError();
  g.engine().frame();
  auto* home = g.engine().findObjectOfType<HomeController>();
  EXPECT_NE(home, nullptr);
  return *home;
}

TEST(SceneFlow, TitleStartButtonLoadsHome) {
  Game g;
  ASSERT_TRUE(g.engine().loadScene("Main"));
  g.engine().frame();
  GameObject* start = g.engine().find("StartGameButton");
  ASSERT_NE(start, nullptr);
  ASSERT_TRUE(g.engine().press(*start));
  EXPECT_EQ(g.engine().sceneName(), "Main");  // asynchronous: never in the same frame
  // A load that never comes gives -1, which the lower bound rejects.
  const int took = framesUntilScene(g, "Home", 10);
  EXPECT_GE(took, 1);
  EXPECT_LE(took, 3);
  g.engine().frames(30);
  EXPECT_EQ(g.engine().loadCount("Home"), 1);
  EXPECT_EQ(g.world().prefs.size(), 0u);  // the title saves nothing
}

// Leaving home runs the home save before the next scene is even requested.
TEST(SceneFlow, LeavingHomeSavesFirst) {
  const struct {
    const char* what;
    std::function<void(HomeController&)> leave;
    const char* target;
    int range;  // PlayGameRange afterwards; -1 unchanged
  } cases[] = {
      {"near ground", [](HomeController& h) { h.PlayGame100(); }, "Load", 0},
      {"far ground", [](HomeController& h) { h.PlayGame200(); }, "Load", 1},
      {"sleep", [](HomeController& h) { h.GoSleep(); }, "Sleep", -1},
      {"title", [](HomeController& h) { h.BackToMain(); }, "Main", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    HomeController& home = openHome(g);
    World& w = g.world();
    w.HomeController.Money = 55;
    w.DataSave.Stove = 2;
    // Starts from the opposite of the range the trip should choose, so the check cannot pass on an
    // old value: near ground starts at 1 and must end at 0. Sleep and title start at 0 and must
    // leave it there.
    w.DataSave.PlayGameRange = c.range == 0 ? 1 : 0;
    const int rangeBefore = w.DataSave.PlayGameRange;
    // Opening home has stored nothing, so all the keys found below come from leaving it.
    ASSERT_EQ(w.prefs.size(), 0u);

    c.leave(home);
    // No frame has run since the call, so the save is seen while the next scene is still waiting.
    EXPECT_EQ(g.engine().sceneName(), "Home");
    // The sets must be equal: a missing key fails, and so does an extra one.
    EXPECT_EQ(storedKeys(w), homeSaveKeys());
    EXPECT_EQ(w.prefs.getInt("Money", -1), 55);
    EXPECT_EQ(w.prefs.getInt("Stove", -1), 2);
    const int range = c.range < 0 ? rangeBefore : c.range;
    EXPECT_EQ(w.DataSave.PlayGameRange, range);
    EXPECT_EQ(w.prefs.getInt("PlayGameRange", -1), range);

    const int took = framesUntilScene(g, c.target, 10);
    EXPECT_GE(took, 1);
    EXPECT_LE(took, 3);
    g.engine().frames(5);
    EXPECT_EQ(g.engine().loadCount(c.target), 1);
  }
}

// The title row posts the score, after the save and before the title loads.
class RecordingGames : public GamesService {
 public:
  explicit RecordingGames(World& w) : w_(w) {}
  // Answers at once with success, so no test has to wait for a sign-in.
  void authenticate(std::function<void(bool)> done) override {
    if (done) done(true);
  }
  bool signedIn() const override { return true; }
  void reportScore(long score, std::string_view, std::function<void(bool)>) override {
    posted.push_back(score);
    // The store is sampled inside the call because its state afterwards could not tell whether the
    // save or the post came first. Untouched, the score stays at -1, which differs from the 777
    // the test expects.
    storedAtPost = w_.prefs.size();
    storedScoreAtPost = w_.prefs.getInt("Score", -1);
  }
  void showLeaderboard(std::string_view) override {}
  std::vector<long> posted;
  std::size_t storedAtPost = 0;
  int storedScoreAtPost = -1;

 private:
  World& w_;
};

TEST(SceneFlow, BackToTitlePostsTheScoreAfterTheHomeSave) {
  Game g;
  auto games = std::make_unique<RecordingGames>(g.world());
  // Taken before the pointer is moved away. The move hands over ownership but leaves the object
  // where it is, so the reference still reaches it.
  RecordingGames& rec = *games;
  g.world().services->setGames(std::move(games));
  HomeController& home = openHome(g);
  g.world().HomeController.Score = 777;
  home.BackToMain();
  EXPECT_EQ(home.scoreToPost, 777);
  EXPECT_EQ(rec.posted, std::vector<long>{777});
  EXPECT_EQ(rec.storedAtPost, homeSaveKeys().size());
  EXPECT_EQ(rec.storedScoreAtPost, 777);
  EXPECT_EQ(g.engine().sceneName(), "Home");
  EXPECT_GE(framesUntilScene(g, "Main", 10), 1);
  g.engine().frames(5);
  EXPECT_EQ(rec.posted.size(), 1u);
}

// What the loading screen showed after one frame. The values are copied because the loader changes
// them on later frames.
struct LoadFrame {
  float timeDelay;
  std::string text;
  int starts;  // "Start" triggers fired on the transition so far
};

// The countdown runs 5 seconds, shown as whole seconds 5 .. 1 (never a raw
// fraction or a negative number), the transition plays, and one second later
// the trip loads, once.
TEST(SceneFlow, LoadingScreenCountsDownThenLoadsTheTripOnce) {
  GameOptions opts;
  // Fixes the engine's step to the same length the checks multiply by; otherwise frame counts
  // would not turn into seconds.
  opts.dt = kDt;
  Game g(opts);
  Engine& e = g.engine();
  ASSERT_TRUE(e.loadScene("Load"));
  std::vector<LoadFrame> seen;
  int triggerFrame = -1, gameFrame = -1;
  // Eight seconds, or 480 frames, is a limit above the expected six, so a countdown that never
  // ends fails the test instead of hanging it.
  for (int f = 1; f <= 8 * 60 && gameFrame < 0; ++f) {
    e.frame();
    // Checked before the loader is looked up, since the loader belongs to the loading scene and
    // the frame that loads the trip is not recorded.
    if (e.sceneName() == "Game") {
      gameFrame = f;
      break;
    }
    auto* loader = e.findObjectOfType<LevelLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->DelayText, nullptr);
    ASSERT_NE(loader->transition, nullptr);
    const int starts = loader->transition->animator->triggerCount("Start");
    seen.push_back({loader->timeDelay, loader->DelayText->label->text(), starts});
    // Keeps only the first frame with a trigger; later frames still report the same count.
    if (starts > 0 && triggerFrame < 0) triggerFrame = f;
  }
  ASSERT_GT(triggerFrame, 0);
  ASSERT_GT(gameFrame, 0);
  // About frame 300 for the trigger, give or take two, then about 60 more to the load, give or
  // take three.
  EXPECT_NEAR(triggerFrame * kDt, 5.0, 2 * kDt);
  EXPECT_NEAR((gameFrame - triggerFrame) * kDt, 1.0, 3 * kDt);
  // The delay is a share of the countdown and not seconds: it falls from 1 to 0 over five seconds,
  // so one frame takes off 1/300. The small extra allows for float rounding.
  EXPECT_NEAR(seen.front().timeDelay, 1.0, kDt / 5 + 1e-6);

  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const LoadFrame& s = seen[i];
    if (i > 0) {
      // Must fall on every frame while above 0, then hold still.
      if (seen[i - 1].timeDelay > 0)
        EXPECT_LT(s.timeDelay, seen[i - 1].timeDelay);
      else
        EXPECT_EQ(s.timeDelay, seen[i - 1].timeDelay);  // stops at 0
    }
    EXPECT_LE(s.starts, 1);
    // Entries count from 0 and frames from 1. If the trigger came on frame 300, entry 299 is the
    // first that may show it, and all later entries must.
    EXPECT_EQ(s.starts == 1, static_cast<int>(i) + 1 >= triggerFrame);
  }

  // The label runs 5, 4, 3, 2, 1, a second each, then shows nothing
  // through the transition.
  std::vector<std::pair<std::string, int>> runs;  // text, frames shown
  // Joins equal neighbouring texts into runs. A number that came back later would open a run of
  // its own and push the count past six, so the order is checked along with the texts.
  for (const LoadFrame& s : seen) {
    if (runs.empty() || runs.back().first != s.text) runs.push_back({s.text, 0});
    ++runs.back().second;
  }
  const std::vector<std::string> want = {"5", "4", "3", "2", "1", ""};
  ASSERT_EQ(runs.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(runs[i].first, want[i]);
    if (i < 5) {
      // The first number is expected to last one frame less, 59 instead of 60, because the first
      // look comes after a frame has already passed. The last run has no timing check here, as it
      // belongs to the transition.
      EXPECT_NEAR(runs[i].second * kDt, i == 0 ? 1.0 - kDt : 1.0, 2 * kDt) << want[i];
    }
  }

  // Ten more seconds, in which a repeated load would raise the count.
  e.frames(10 * 60);
  EXPECT_EQ(e.sceneName(), "Game");
  EXPECT_EQ(e.loadCount("Game"), 1);
}

// The trip asks to go home on every frame while an ending holds.
TEST(SceneFlow, TripReturnRunsOnceHoweverOftenAsked) {
  Game g;
  Engine& e = g.engine();
  ASSERT_TRUE(e.loadScene("Game"));
  e.frame();
  GameObject* transition = nullptr;
  int firstCall = -1, enddayFrame = -1;
  // Five seconds of frames, well past the one-second transition, so the request is repeated all
  // the way through it.
  for (int f = 1; f <= 300; ++f) {
    // Looked up anew on each frame, because the controller goes with its scene; once none is
    // found, nothing more is asked.
    if (auto* back = e.findObjectOfType<LoadBackHome>()) {
      transition = back->transition;
      back->BackHome();
      if (firstCall < 0) firstCall = f;
      ASSERT_NE(transition, nullptr);
      // Later calls must not fire the transition again, so the count is still 1 after each of
      // them.
      EXPECT_EQ(transition->animator->triggerCount("Start"), 1);
    }
    e.frame();
    if (e.sceneName() == "Endday" && enddayFrame < 0) enddayFrame = f;
  }
  ASSERT_EQ(firstCall, 1);
  ASSERT_GT(enddayFrame, 0);
  EXPECT_NEAR((enddayFrame - firstCall) * kDt, 1.0, 3 * kDt);
  EXPECT_EQ(e.loadCount("Endday"), 1);
  EXPECT_EQ(e.loadCount("Game"), 1);
}

// The switcher drops whatever the button did and loads its scene at once.
TEST(SceneFlow, SceneSwitcherButtonLoadsImmediately) {
  for (const bool byPointer : {false, true}) {
    SCOPED_TRACE(byPointer ? "clicked" : "pressed");
    Game g;
    Engine& e = g.engine();
    ASSERT_TRUE(e.loadScene("Main"));
    e.frame();
    GameObject* button = e.find("StartGameButton");
    ASSERT_NE(button, nullptr);
    auto* sw = static_cast<SceneSwitcherButton*>(e.addController(*button, "SceneSwitcherButton"));
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->switchButton, button);
    // One listener is left: the switcher's own has taken the place of what the title had attached.
    ASSERT_EQ(button->button->onClick.size(), 1u);
    // Set after the controller was added and still obeyed, so the target is read when the button
    // is used.
    sw->targetScene = "Sleep";

    if (!byPointer) {
      ASSERT_TRUE(e.press(*button));
      EXPECT_EQ(e.sceneName(), "Sleep");  // between frames: at once
    } else {
      // Pointer input waits for frames: after the first one the title is still there, and the
      // second handles the click and changes the scene. The direct press above needs no frame at
      // all.
      e.mouseDown(button->worldPos());
      e.mouseUp(button->worldPos());
      e.frame();
      EXPECT_EQ(e.sceneName(), "Main");
      e.frame();  // the click lands here; the load ends this frame
      EXPECT_EQ(e.sceneName(), "Sleep");
    }
    e.frames(10);
    EXPECT_EQ(e.sceneName(), "Sleep");
    EXPECT_EQ(e.loadCount("Home"), 0);  // the title's own start routine never ran
    EXPECT_EQ(e.loadCount("Sleep"), 1);
  }
}

int liveUIManagers(Engine& e) {
  int n = 0;
  // Destroyed controllers are skipped, since they may still be in the scene's list.
  for (Controller* c : e.scene()->controllers())
    if (!c->destroyed() && c->className() == "UIManager") ++n;
  return n;
}

TEST(SceneFlow, UIManagerHasOneLiveInstance) {
  Game g;
  Engine& e = g.engine();
  // Home comes twice, so returning to a scene seen before is covered as well.
  for (const char* scene : {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival", "Home"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(e.loadScene(scene)) << e.lastError();
    e.frame();
    auto* ui = e.findObjectOfType<UIManager>();
    ASSERT_NE(ui, nullptr);
    // The shared pointer must follow each scene change to the new scene's manager and not keep the
    // previous one.
    EXPECT_EQ(g.world().UIManager.instance.get(), ui);
    EXPECT_EQ(liveUIManagers(e), 1);
  }
  // A second one waking in the same scene removes itself.
  Controller* first = g.world().UIManager.instance.get();
  GameObject& extra = e.createObject("ExtraUI");
  // Null because the newcomer has already removed itself when the call returns; the earlier one
  // stays registered.
  EXPECT_EQ(e.addController(extra, "UIManager"), nullptr);
  e.frame();
  EXPECT_EQ(g.world().UIManager.instance.get(), first);
  EXPECT_EQ(liveUIManagers(e), 1);
}

// The loading screen's decor follows the world state.
TEST(SceneFlow, LoadingScreenDecor) {
  using Setup = std::function<void(World&)>;
  using Shown = std::map<std::string, bool>;
  // These helpers return functions that run later, so each captures its number by value.
  auto farm = [](int v) { return [v](World& w) { w.DataSave.Farm = v; }; };
  auto stove = [](int v) { return [v](World& w) { w.DataSave.Stove = v; }; };
  auto day = [](int v) { return [v](World& w) { w.HomeController.Endofday = v; }; };
  // Levels are tried past both ends: -1 looks like 0, and 4 looks like 3. Festival days are seven
  // apart starting from 6, and neighbours such as 5, 7, 14 and 28 must show nothing. Equipment and
  // survey flags count only when exactly 1, so a value of 2 leaves the first rod and the cat in
  // place.
  const struct {
    const char* what;
    Setup setup;
    // Lists just the objects a row speaks for; the others go unchecked.
    Shown shown;
  } cases[] = {
      {"farm -1", farm(-1), {{"FarmBase", false}, {"FarmBaseLv2", false}, {"FarmBaseLv3", false}}},
      {"farm 0", farm(0), {{"FarmBase", false}, {"FarmBaseLv2", false}, {"FarmBaseLv3", false}}},
      {"farm 1", farm(1), {{"FarmBase", true}, {"FarmBaseLv2", false}, {"FarmBaseLv3", false}}},
      {"farm 2", farm(2), {{"FarmBase", true}, {"FarmBaseLv2", true}, {"FarmBaseLv3", false}}},
      {"farm 3", farm(3), {{"FarmBase", true}, {"FarmBaseLv2", false}, {"FarmBaseLv3", true}}},
      {"farm 4", farm(4), {{"FarmBase", true}, {"FarmBaseLv2", false}, {"FarmBaseLv3", true}}},
      {"stove 0",
       stove(0),
       {{"KitchenBase", false}, {"Kitchen[0]", false}, {"Kitchen[1]", false}, {"Kitchen[2]", false}}},
      {"stove 1",
       stove(1),
       {{"KitchenBase", true}, {"Kitchen[0]", true}, {"Kitchen[1]", false}, {"Kitchen[2]", false}}},
      {"stove 2",
       stove(2),
       {{"KitchenBase", true}, {"Kitchen[0]", false}, {"Kitchen[1]", true}, {"Kitchen[2]", false}}},
      {"stove 3",
       stove(3),
       {{"KitchenBase", true}, {"Kitchen[0]", false}, {"Kitchen[1]", false}, {"Kitchen[2]", true}}},
      {"stove 4",
       stove(4),
       {{"KitchenBase", true}, {"Kitchen[0]", false}, {"Kitchen[1]", false}, {"Kitchen[2]", true}}},
      {"stove -1",
       stove(-1),
       {{"KitchenBase", false}, {"Kitchen[0]", false}, {"Kitchen[1]", false}, {"Kitchen[2]", false}}},
      {"first equipment",
       [](World&) {},
       {{"RodBoat[0]", true},
        {"RodBoat[1]", false},
        {"Tank[0]", true},
        {"Tank[1]", false},
        {"Engine[0]", true},
        {"Engine[1]", false}}},
      {"second rod",
       [](World& w) { w.DataSave.RodChange = 1; },
       {{"RodBoat[0]", false}, {"RodBoat[1]", true}, {"Tank[0]", true}, {"Engine[0]", true}}},
      {"second tank",
       [](World& w) { w.DataSave.TankChange = 1; },
       {{"RodBoat[0]", true}, {"Tank[0]", false}, {"Tank[1]", true}, {"Engine[1]", false}}},
      {"second engine",
       [](World& w) { w.DataSave.EngineChange = 1; },
       {{"Tank[1]", false}, {"Engine[0]", false}, {"Engine[1]", true}}},
      {"only 1 means the second",
       [](World& w) { w.DataSave.RodChange = 2; },
       {{"RodBoat[0]", true}, {"RodBoat[1]", false}}},
      {"cat at home", [](World&) {}, {{"CatLoading", true}}},
      {"cat diving", [](World& w) { w.DataSave.Survey1 = 1; }, {{"CatLoading", false}}},
      {"cat on survey 2", [](World& w) { w.DataSave.Survey2 = 1; }, {{"CatLoading", false}}},
      {"cat digging", [](World& w) { w.DataSave.Survey3 = 1; }, {{"CatLoading", false}}},
      {"cat on survey 4", [](World& w) { w.DataSave.Survey4 = 1; }, {{"CatLoading", false}}},
      {"survey flag other than 1", [](World& w) { w.DataSave.Survey2 = 2; }, {{"CatLoading", true}}},
      {"day 6", day(6), {{"FestivalMake", true}}},
      {"day 13", day(13), {{"FestivalMake", true}}},
      {"day 20", day(20), {{"FestivalMake", true}}},
      {"day 27", day(27), {{"FestivalMake", true}}},
      {"day 1", day(1), {{"FestivalMake", false}}},
      {"day 5", day(5), {{"FestivalMake", false}}},
      {"day 7", day(7), {{"FestivalMake", false}}},
      {"day 14", day(14), {{"FestivalMake", false}}},
      {"day 28", day(28), {{"FestivalMake", false}}},
      {"day 29", day(29), {{"FestivalMake", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    // Done before the load, so the scene starts with this state already in the world.
    c.setup(g.world());
    ASSERT_TRUE(g.engine().loadScene("Load"));
    g.engine().frame();
    for (const auto& [name, active] : c.shown) {
      GameObject* o = g.engine().find(name);
      ASSERT_NE(o, nullptr) << name;
      // Asks about the whole chain of parents, so an object under a hidden parent counts as
      // hidden.
      EXPECT_EQ(o->activeInHierarchy(), active) << name;
    }
  }
}

}  // namespace
}  // namespace hd
