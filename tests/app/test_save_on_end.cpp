// The real game, ended three ways right after a change on the hub (the
// script's end, SIGTERM, SIGKILL one frame later): a new process finds the
// change, never half of it. And saving that fails: the banner, status 1, the
// old store untouched, saving again once the cause is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "engine/engine.h"
#include "support/temp_dir.h"

extern char** environ;

namespace hd {
namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
};

// Runs the game on `script`; with `sig`, sends it once the output shows the
// line "HomeController.Year = ..." (the script's mark) and waits for the end.
GameRun runGame(const fs::path& data, const std::string& script, int sig = 0) {
  const fs::path file = data.parent_path() / (data.filename().string() + ".hd");
  std::ofstream(file) << script;
  int outPipe[2], errPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
  const std::string bin = HD_GAME_BINARY, dd = data.string(), sc = file.string();
  std::vector<char*> argv = {const_cast<char*>(bin.c_str()), const_cast<char*>("--headless"),
                             const_cast<char*>("--seed"),    const_cast<char*>("1"),
                             const_cast<char*>("--data-dir"), const_cast<char*>(dd.c_str()),
                             const_cast<char*>("--script"),  const_cast<char*>(sc.c_str()),
                             nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, errPipe[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&fa, outPipe[0]);
  posix_spawn_file_actions_addclose(&fa, errPipe[0]);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  GameRun r;
  if (rc != 0) return r;
  char buf[4096];
  bool sent = false;
  for (;;) {
    const ssize_t got = ::read(outPipe[0], buf, sizeof buf);
    if (got <= 0) break;
    r.out.append(buf, static_cast<std::size_t>(got));
    if (sig && !sent && r.out.find("HomeController.Year = ") != std::string::npos) {
      ::kill(pid, sig);
      sent = true;
    }
  }
  for (ssize_t got; (got = ::read(errPipe[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(got));
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int st = 0;
  ::waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

std::map<std::string, int> storeOf(const fs::path& data) {
  GameOptions o;
  o.dataDir = data;
  Game g(o);
  std::map<std::string, int> out;
  for (const auto& [k, v] : g.world().prefs.values()) out[k] = v;
  return out;
}

int value(const std::map<std::string, int>& s, const char* k) {
  const auto it = s.find(k);
  return it == s.end() ? -999 : it->second;
}

// What the script does before the change: the change must not be mixed up
// with what came before, so the start is stored first.
constexpr const char* kStart =
    "load Home\nframes 2\nset HomeController.Money 3000\nset DataSave.IronOreNumber 2\n"
    "set DataSave.CopperOreNumber 2\nset DataSave.WoodBoardNumber 3\nframes 1\n";

struct HubChange {
  const char* what;
  const char* lines;
  std::vector<std::pair<const char*, int>> want;  // all of it, or the run failed
};

const std::vector<HubChange> kChanges = {
    {"welcome gift",
     "press FirstHomeButton\npress First1Next\npress First2Next\npress GiftAcceptButton\n",
     {{"FirstHome", 1}, {"Money", 3500}, {"Food", 20}, {"MushroomSeed", 1}}},
    {"rod purchase",
     "press FirstHomeButton\npress First1Next\npress First2Next\npress GiftAcceptButton\nframes 1\n"
     "set HomeController.Money 1000\nframes 1\npress ShopButton\npress BuyRodTab\npress BuyRod2Button\n",
     {{"Money", 0}, {"Rod2", 1}, {"RodChange", 1}}},
    {"plot and seeds", "call HomePlantShop.BuySeedBed\ncall HomePlantShop.BuyMushroomSeed\n",
     {{"Farm", 1}, {"MushroomSeed", 3}, {"Money", 2900}}},
    {"crafted machine",
     "call HomePlantShop.BuySeedBed\nframes 1\ncall HomeController.MakeWaterFillter\n",
     {{"Farm", 1}, {"MakeWaterFiller", 1}, {"Money", 1000}}},
};

TEST(SaveOnEnd, EveryHubChangeSurvivesTheEndOfTheScriptSigtermAndSigkill) {
  testing::TempDir dir;
  const struct {
    const char* how;
    int sig;
  } ends[] = {{"end of script", 0}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
  int n = 0;
  for (const HubChange& c : kChanges)
    for (const auto& e : ends) {
      SCOPED_TRACE(std::string(c.what) + ", " + e.how);
      const fs::path data = dir.path() / ("run" + std::to_string(++n));
      // `saved`: the store's writer thread has the change on disk before the signal.
      std::string script = std::string(kStart) + c.lines + "frames 1\nsaved\nget HomeController.Year\n";
      if (e.sig) script += "frames 10000000\n";
      const GameRun r = runGame(data, script, e.sig);
      if (e.sig == SIGKILL) {
        EXPECT_EQ(r.status, 128 + SIGKILL);
      } else if (e.sig == SIGTERM) {
        EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
      } else {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
      }
      const auto s = storeOf(data);
      for (const auto& [k, v] : c.want) EXPECT_EQ(value(s, k), v) << k;
    }
}

// A trip's Keep followed by SIGKILL: the next start holds the whole decision
// and sells it once.
TEST(SaveOnEnd, AKeptFishKilledAtSeaIsSoldOnceOnTheNextStart) {
  testing::TempDir dir;
  const fs::path data = dir.path() / "trip";
  const std::string script =
      "load Home\nframes 2\nset HomeController.Money 100\nset DataSave.FishCaught 4\nframes 1\n"
      "load Game\nframes 2\nset BaitOnFish.GetNewFish 1\nset Player.FishWeighed 1\nset SpinClick.x 1\n"
      "set Player.FishScore 500\ncall GameController.Keep\nframes 1\nsaved\nget HomeController.Year\nframes 10000000\n";
  const GameRun r = runGame(data, script, SIGKILL);
  EXPECT_EQ(r.status, 128 + SIGKILL);
  const auto s = storeOf(data);
  EXPECT_EQ(value(s, "SumScoreFish"), 500);
  EXPECT_EQ(value(s, "FishCaught"), 5);
  EXPECT_EQ(value(s, "TripOpen"), 1);

  const GameRun back = runGame(data,
                           "load Home\nuntil scene == Endday 5\nwait 1\ncall LoadEndgame.BackHome\n"
                           "until scene == Home 10\nframes 2\n");
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  const auto sold = storeOf(data);
  EXPECT_EQ(value(sold, "Money"), 100 + 500 / 5);
  EXPECT_EQ(value(sold, "TripOpen"), 0);
  EXPECT_EQ(value(sold, "FishCaught"), 5);

  const GameRun again = runGame(data, "load Home\nframes 5\nexpect scene == Home\n");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(value(storeOf(data), "Money"), 100 + 500 / 5);
}

// Saving that fails shows the banner and ends with status 1; what was stored
// before stays; once the cause is gone the next change is saved.
TEST(SaveOnEnd, ASaveFileInTheWayShowsTheBannerAndSavingResumesWhenItGoes) {
  testing::TempDir dir;
  const fs::path data = dir.path() / "data";
  ASSERT_EQ(runGame(data, "load Home\nframes 2\nset HomeController.Money 77\nframes 1\n").status, 0);
  std::string before;
  {
    std::ifstream in(data / "prefs.json");
    std::stringstream ss;
    ss << in.rdbuf();
    before = ss.str();
  }
  fs::create_directory(data / "prefs.json.tmp");
  const GameRun failed = runGame(data,
                             "load Home\nframes 2\nset HomeController.Money 99\nframes 1\nsaved\n"
                             "expect text SaveProblemBannerText == \"Progress can't be saved: something is in the way "
                             "of the save file\"\n");
  EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
  EXPECT_EQ(failed.out.find("error"), std::string::npos) << failed.out;
  EXPECT_NE(failed.err.find("prefs.json.tmp"), std::string::npos) << failed.err;
  {
    std::ifstream in(data / "prefs.json");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), before) << "the old store is untouched";
  }
  fs::remove(data / "prefs.json.tmp");
  const GameRun ok = runGame(data, "load Home\nframes 2\nset HomeController.Money 101\nframes 1\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(value(storeOf(data), "Money"), 101);
}

// Within one run: the banner comes with the failure and goes with it.
TEST(SaveOnEnd, TheBannerFollowsTheStoreWithinARun) {
  testing::TempDir dir;
  GameOptions o;
  o.dataDir = dir.path() / "data";
  Game g(o);
  World& w = g.world();
  ASSERT_TRUE(g.engine().loadScene("Home"));
  g.engine().frames(2);
  fs::create_directory(o.dataDir / "prefs.json.tmp");
  w.HomeController.Money = 5;
  g.engine().frame();
  g.flushAndWait();  // the write itself is made on the store's writer thread
  EXPECT_EQ(w.saveProblems.reason(SaveChannel::Disk), "something is in the way of the save file");
  GameObject* banner = g.engine().find("SaveProblemBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeInHierarchy());
  // The reason is the player's language, and follows a switch at once.
  GameObject* text = g.engine().find("SaveProblemBannerText");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(g.engine().setLanguage("th"));
  EXPECT_EQ(text->label->text(), "บันทึกเกมไม่ได้: มีบางอย่างขวางไฟล์เซฟอยู่");
  ASSERT_TRUE(g.engine().setLanguage("en"));
  EXPECT_EQ(text->label->text(), "Progress can't be saved: something is in the way of the save file");
  // It stays through a scene change.
  ASSERT_TRUE(g.engine().loadScene("Main"));
  g.engine().frame();
  banner = g.engine().find("SaveProblemBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeInHierarchy());

  fs::remove(o.dataDir / "prefs.json.tmp");
  g.engine().frame();
  g.flushAndWait();
  EXPECT_FALSE(w.saveProblems.any());
  EXPECT_FALSE(banner->activeInHierarchy());
  EXPECT_EQ(storeOf(o.dataDir).at("Money"), 5);
  // Another way of saving failing keeps the banner up on its own.
  w.saveProblems.set(SaveChannel::Browser, "the browser's storage is full");
  g.engine().frame();
  EXPECT_TRUE(banner->activeInHierarchy());
}

// A full disk: a tiny filesystem the test mounts (only where it may).
TEST(SaveOnEnd, AFullDiskShowsTheBannerUntilThereIsRoomAgain) {
  testing::TempDir dir;
  const fs::path mnt = dir.path() / "small";
  fs::create_directory(mnt);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small filesystem here";
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{mnt};
  const fs::path data = mnt / "data";
  ASSERT_EQ(runGame(data, "load Home\nframes 2\nset HomeController.Money 77\nframes 1\n").status, 0);
  const int stored = value(storeOf(data), "Money");
  ASSERT_EQ(stored, 77);
  // Fill what is left.
  {
    std::ofstream fill(mnt / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
  }
  const GameRun failed = runGame(data,
                             "load Home\nframes 2\nset HomeController.Money 99\nframes 1\n"
                             "expect text SaveProblemBannerText == \"Progress can't be saved: the disk is full\"\n"
                             );
  EXPECT_EQ(failed.status, 1) << failed.out << failed.err;
  EXPECT_NE(failed.err.find("the disk is full"), std::string::npos) << failed.err;
  EXPECT_EQ(value(storeOf(data), "Money"), 77) << "the old store is untouched";
  fs::remove(mnt / "filler");
  const GameRun ok = runGame(data, "load Home\nframes 2\nset HomeController.Money 101\nframes 1\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(value(storeOf(data), "Money"), 101);
}

}  // namespace
}  // namespace hd
