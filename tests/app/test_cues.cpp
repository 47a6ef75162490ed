// Each game event plays its cue: scripted actions through the console, then
// `cues` lists what was played.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/console.h"
#include "app/core/cues_command.h"
#include "app/core/game.h"

namespace hd {
namespace {

// The lines of a scenario up to and including the first line starting with `last`.
std::string scenarioUpTo(const std::string& name, const std::string& last) {
  // The tests reuse the start of a longer scenario, so a change to that file's steps also changes
  // what is tested here.
  std::ifstream in(std::string(HD_TEST_DIR) + "/scenarios/" + name);
  std::string out, line;
  while (std::getline(in, line)) {
    out += line + "\n";
    if (line.rfind(last, 0) == 0) return out;
  }
  // A missing line marks the test as failed but doesn't stop it; the caller still gets the whole
  // file as its script.
  ADD_FAILURE() << name << " has no line \"" << last << "\"";
  return out;
}

struct ScriptRun {
  int status = 0;
  std::string output;
  std::vector<std::string> cues;
};

// Runs the script in a new game with a fixed seed, so that chance falls the same way each time.
// The closing "cues" line is appended directly, so a script has to end with a line break.
ScriptRun play(const std::string& script) {
  GameOptions o;
  o.seed = 1;
  Game game(o);
  std::ostringstream out;
  Console console(game, out);
  addCuesCommand(console, game);
  std::istringstream in(script + "cues\n");
  ScriptRun r;
  r.status = console.run(in);
  r.output = out.str();
  std::istringstream lines(r.output);
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("cue ", 0) == 0) r.cues.push_back(l.substr(4));
  return r;
}

// Each wanted cue has to be somewhere in the list. Order, repeats and further cues are not
// checked, since the steps leading up to an event may play their own.
TEST(Cues, EachGameEventPlaysItsCue) {
  const std::string trip = "trip_catch.hd";
  const std::string home = "prefs FirstHome 1\nload Home\nframes 2\n";
  // The purchase and the shortfall make the same call; only the money set beforehand differs.
  struct Case {
    const char* what;
    std::string script;
    std::vector<std::string> want;
  } cases[] = {
      {"a cast", scenarioUpTo(trip, "up CastButton"), {"cast"}},
      {"a bite", scenarioUpTo(trip, "until HookClick.FishOn == 1"), {"splash", "bite"}},
      {"a reel fight",
       scenarioUpTo(trip, "press HookButton") + "frames 65\ndown ReelButton\nframes 30\n",
       {"strike", "reel"}},
      {"a line left to weaken", scenarioUpTo(trip, "press HookButton") + "wait 8\n", {"strain", "line_break"}},
      {"a catch kept", scenarioUpTo(trip, "press KeepButton"), {"catch_fanfare"}},
      {"a purchase", home + "set HomeController.Money 3000\ncall HomePlantShop.BuyMushroomSeed\n", {"purchase"}},
      {"a shortfall", home + "call HomePlantShop.BuyMushroomSeed\n", {"not_enough", "panel_open"}},
      {"a harvest", scenarioUpTo("farm_kitchen.hd", "call HomePlantShop.HarvestProdect1"), {"harvest"}},
      {"a lottery turn",
       home + "set Player.TrashScore 2\ncall HomeController.LoteryOpen\nframes 1\nrig 5\npress LoterySpinButton\n"
              "until Wheels.SpinKnob == 0 5\n",
       {"lottery_step", "lottery_prize"}},
      {"a festival", scenarioUpTo("festival_day.hd", "press StartFestivalButton"), {"fireworks"}},
      {"a panel closed",
       home + "call HomeController.SettingOpen\nframes 1\npress SettingCloseButton\n",
       {"tap", "panel_close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScriptRun r = play(c.script);
    EXPECT_EQ(r.status, 0) << r.output;
    for (const std::string& cue : c.want)
      EXPECT_NE(std::find(r.cues.begin(), r.cues.end(), cue), r.cues.end()) << "no cue " << cue << "\n" << r.output;
  }
}

// The script calls cues three times and play adds a fourth, and the cues from all four go into one
// list. A call that didn't clear what it had listed would make the two names appear again. The
// exact match also shows that loading Home added none.
TEST(Cues, ListsOnlyWhatPlayedSinceTheLastCall) {
  const ScriptRun r =
      play("prefs FirstHome 1\nload Home\nframes 2\ncues\ncall HomeController.CheckMoney\ncues\ncues\n");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.cues, (std::vector<std::string>{"panel_open", "not_enough"})) << r.output;
  // An argument after cues is refused with the status for a badly written line.
  EXPECT_EQ(play("cues now\n").status, 2);
}

}  // namespace
}  // namespace hd
