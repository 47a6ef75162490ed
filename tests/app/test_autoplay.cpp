// The bot plays whole days through the game's buttons: the same seed gives
// the same days, a year of play keeps the counters, calendar and store sound,
// and a game killed at any moment comes back on a good store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/core/autoplay.h"
#include "app/core/console.h"
#include "app/core/game.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "state/calendar_wrap.h"
#include "state/store_keys.h"
#include "state/world.h"

extern char** environ;

namespace hd {
namespace {

namespace fs = std::filesystem;

std::string playDays(std::uint64_t seed, int days) {
  GameOptions opts;
  opts.seed = seed;
  Game game(opts);
  std::ostringstream out;
  Autoplay bot(game);
  EXPECT_EQ(bot.run(days, out), days);
  return out.str();
}

TEST(Autoplay, SameSeedSameDays) {
  const std::string a = playDays(7, 8), b = playDays(7, 8), c = playDays(8, 8);
  EXPECT_EQ(a, b);
  // Nine lines: one a day and the final one.
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 9);
  EXPECT_NE(a.find("day 2 season 1 year 0 money "), std::string::npos) << a;
  // Another seed plays other catches.
  EXPECT_NE(a, c);
}

TEST(Autoplay, ConsoleCommandTakesADayCount) {
  Game game;
  std::ostringstream out;
  Console console(game, out);
  addAutoplayCommand(console, game);
  EXPECT_EQ(console.runLine("autoplay", 1), 2);
  EXPECT_EQ(console.runLine("autoplay -3", 2), 2);
  EXPECT_EQ(console.runLine("autoplay 2x", 3), 2);
  EXPECT_EQ(console.runLine("autoplay 2", 4), 0);
  EXPECT_EQ(game.engine().sceneName(), "Home");
  EXPECT_EQ(game.world().HomeController.Endofday, 3) << out.str();
  EXPECT_NE(out.str().find("day 3 season 1 year 0"), std::string::npos) << out.str();
}

// A store holds whatever ints its file says. The extremes of int are legal
// there: a day played on them neither overflows (the sanitizer build stops
// at signed overflow) nor shows a level or a weekday that does not exist.
TEST(Autoplay, ExtremeStoredValuesPlayADayWithoutOverflow) {
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  const std::vector<std::vector<std::pair<const char*, int>>> cases = {
      {{"Stove", kMin}},
      {{"Stove", kMax}},
      {{"Endofday", kMin}},
      {{"Endofday", kMax}},
      {{"PepperSeed", kMax}, {"EggplantSeed", kMax}, {"TomatoSeed", kMax}},
      {{"Money", kMax}, {"Diamond", kMax}, {"Food", kMax}},
      {{"Money", kMin}, {"Season", kMin}, {"Year", kMax}},
  };
  for (const auto& values : cases) {
    SCOPED_TRACE(std::string(values.front().first) + " " + std::to_string(values.front().second));
    GameOptions opts;
    opts.seed = 3;
    Game game(opts);
    World& w = game.world();
    w.prefs.setInt("FirstHome", 1);
    for (const auto& [key, value] : values) w.prefs.setInt(key, value);
    std::ostringstream out;
    Autoplay bot(game);
    bot.run(1, out);
    EXPECT_GE(DayClass(w.HomeController.Endofday), 1);
    EXPECT_LE(DayClass(w.HomeController.Endofday), 7);
    if (auto* kitchen = game.engine().find("Kitchen[0]")) {
      EXPECT_EQ(IsActive(kitchen), w.DataSave.Stove == 1) << out.str();
    }
  }
  // Weekdays run on through 0 and the negative days, and at both ends of int.
  const std::pair<int, int> days[] = {{1, 1}, {7, 7}, {8, 1}, {0, 7}, {-6, 1}, {kMax, 1}, {kMin, 5}};
  for (const auto& [day, weekday] : days) EXPECT_EQ(DayClass(day), weekday) << day;
}

// A festival day left after the entry, or at the saved results, is played on
// from there: the bot neither stalls nor wins the same festival twice.
TEST(Autoplay, PlaysOnAFestivalLeftHalfway) {
  for (const bool toResults : {false, true}) {
    SCOPED_TRACE(toResults ? "left at the results" : "left after the entry");
    Game game;
    Engine& e = game.engine();
    World& w = game.world();
    w.prefs.setInt("FirstHome", 1);
    w.HomeController.Endofday = 7;
    w.DataSave.BellpepperNumber = 1;  // always wins
    ASSERT_TRUE(e.loadScene("Home"));
    e.frame();
    for (const char* b :
         {"FestivalPopup1Button", "FestivalPopup2Button", "ButtonChoose1", "BellPepperButton", "ChooseOk"})
      ASSERT_TRUE(e.press(*e.find(b))) << b;
    auto* home = e.findObjectOfType<HomeController>();
    home->SaveData();
    if (toResults) {
      ASSERT_TRUE(e.press(*e.find("StartFestivalButton")));
      for (int i = 0; i < 60 * 15 && e.sceneName() != "EndFestival"; ++i) e.frame();
      ASSERT_EQ(e.sceneName(), "EndFestival");
    }
    ASSERT_TRUE(e.loadScene("Main"));
    std::ostringstream out;
    Autoplay bot(game);
    EXPECT_EQ(bot.run(2, out), 2) << out.str();
    EXPECT_EQ(w.HomeController.TrophyTotol, 1) << out.str();
    EXPECT_EQ(w.DataSave.BellpepperNumber, 0);
    EXPECT_NE(out.str().find("stuck 0"), std::string::npos) << out.str();
  }
}

// One in-game year with the counters, the calendar and the store checked
// at every day.
TEST(AutoplaySoak, OneYearKeepsCountersCalendarAndStoreSound) {
  GameOptions opts;
  opts.seed = 1;
  Game game(opts);
  int homeStarts = 0, saves = 0, days = 0;
  std::vector<std::string> faults;
  auto fault = [&](const std::string& what) {
    if (faults.size() < 20) faults.push_back("day " + std::to_string(days + 1) + ": " + what);
  };
  AutoplayHooks hooks;
  hooks.homeStart = [&](Game& g) {
    ++homeStarts;
    const auto& hc = g.world().HomeController;
    if (hc.Endofday < 1 || hc.Endofday > 28) fault("Endofday " + std::to_string(hc.Endofday));
    if (hc.Season < 1 || hc.Season > 3) fault("Season " + std::to_string(hc.Season));
    if (hc.Year < 0) fault("Year " + std::to_string(hc.Year));
  };
  // The home save writes the progress block and its own keys; the others
  // (record weights, the trip's first-run flag) are written by their own
  // events, and must agree with their fields once they are there.
  const std::set<std::string_view> homeSaveKeys(homeSaveSet().begin(), homeSaveSet().end());
  std::set<std::string_view> missingAtLastSave;
  hooks.homeSaved = [&](Game& g, Controller&) {
    ++saves;
    World& w = g.world();
    missingAtLastSave.clear();
    for (const StoreKey& k : storeKeys()) {
      Controller* owner = k.onController ? g.engine().findController(k.owner) : nullptr;
      if (k.onController && !owner) {
        // A key of another scene's controller: the store holds it, the field is gone.
        if (!w.prefs.has(k.key)) missingAtLastSave.insert(k.key);
        continue;
      }
      const int* field = storeSlot(w, k.key, owner);
      if (!field) {
        fault("no field for " + std::string(k.key));
      } else if (!w.prefs.has(k.key)) {
        missingAtLastSave.insert(k.key);
        if (homeSaveKeys.count(k.key)) fault(std::string(k.key) + " missing from the store");
      } else if (w.prefs.getInt(k.key, 0) != *field) {
        fault(std::string(k.key) + " stored " + std::to_string(w.prefs.getInt(k.key, 0)) + ", field " +
              std::to_string(*field));
      }
    }
  };
  hooks.dayEnd = [&](Game& g, const DaySummary&) {
    World& w = g.world();
    for (const WorldField& f : World::fields()) {
      if (f.kind != ValueKind::Int) continue;
      const bool counted =
          f.owner == "DataSave" ||
          (f.owner == "HomeController" && (f.name == "Money" || f.name == "Diamond" || f.name == "Food")) ||
          (f.owner == "Player" && f.name == "TrashScore");
      const int v = *static_cast<const int*>(f.addr(w));
      if (counted && v < 0) fault(std::string(f.owner) + "." + std::string(f.name) + " = " + std::to_string(v));
    }
    ++days;
  };
  Autoplay bot(game, hooks);
  std::ostringstream out;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(bot.run(84, out), 84) << out.str();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
  EXPECT_EQ(days, 84);
  EXPECT_GE(homeStarts, 84);
  // Most days leave home by the boat or to bed, and both run the home save.
  EXPECT_GE(saves, 70);
  EXPECT_EQ(bot.stuckSteps(), 0) << out.str();
  EXPECT_EQ(game.engine().lastError(), "");
  // A year ends where it began, one year on.
  const auto& hc = game.world().HomeController;
  EXPECT_EQ(hc.Year, 1);
  EXPECT_EQ(hc.Season, 1);
  EXPECT_EQ(hc.Endofday, 1);
  EXPECT_GT(game.world().DataSave.FishCaught, 84);
  // By the year's end every kind of catch has come up once, so every key is there.
  std::string missing;
  for (auto k : missingAtLastSave) missing += std::string(k) + " ";
  EXPECT_TRUE(missingAtLastSave.empty()) << missing;
  RecordProperty("seconds", std::to_string(seconds));
  std::cout << "[ soak ] 84 days in " << seconds << " s\n";
}

// ---------------------------------------------------------------- kills

class Dir {
 public:
  Dir() {
    std::string tmpl = (fs::temp_directory_path() / "hd-autoplay-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Dir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

pid_t spawnBot(const fs::path& dataDir, const fs::path& errFile, int seed, int days = 10000,
               const fs::path& outFile = "/dev/null") {
  const std::string bin = HD_GAME_BINARY, dd = dataDir.string(), err = errFile.string(), sd = std::to_string(seed),
                    dy = std::to_string(days), out = outFile.string();
  std::vector<char*> argv = {
      const_cast<char*>(bin.c_str()),  const_cast<char*>("--headless"), const_cast<char*>("--seed"),
      const_cast<char*>(sd.c_str()),   const_cast<char*>("--data-dir"), const_cast<char*>(dd.c_str()),
      const_cast<char*>("--autoplay"), const_cast<char*>(dy.c_str()),   nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Days since the very first morning, from the calendar keys of a store.
int storedDay(const PrefsStore& p) {
  return p.getInt("Year", 0) * 84 + (p.getInt("Season", 1) - 1) * 28 + p.getInt("Endofday", 1);
}

// The command line: a fresh data directory and a seed give the same lines.
TEST(AutoplayCommandLine, SameSeedSameLines) {
  Dir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string lines[2];
  for (int k = 0; k < 2; ++k) {
    const fs::path out = dir.path / ("out" + std::to_string(k)), err = dir.path / "err";
    const pid_t pid = spawnBot(dir.path / ("data" + std::to_string(k)), err, 3, 3, out);
    ASSERT_GT(pid, 0) << std::strerror(errno);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readFile(err);
    lines[k] = readFile(out);
  }
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), '\n'), 4) << lines[0];
  EXPECT_EQ(lines[0].rfind("day 2 season 1 year 0 money ", 0), 0u) << lines[0];
}

TEST(AutoplayCrash, KilledAtRandomMomentsTheGameComesBackOnAGoodStore) {
  Dir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path data = dir.path / "data", err = dir.path / "stderr.txt";
  std::mt19937 rng(84);
  // Every other run first lets the bot finish a day (however loaded the
  // machine is), then cuts the next one at a random moment; the others are
  // cut at a random moment from the start, often before the first save.
#ifdef __SANITIZE_ADDRESS__
  constexpr int kSlowdown = 4;  // the sanitizer build plays slower
#else
  constexpr int kSlowdown = 1;
#endif
  std::uniform_int_distribution<int> delayMs(20 * kSlowdown, 400 * kSlowdown);
  const fs::path out = dir.path / "stdout.txt";
  int lastDay = 1, kills = 0, advanced = 0;
  for (int run = 1; run <= 54; ++run) {
    SCOPED_TRACE(run);
    const pid_t pid = spawnBot(data, err, run, 10000, out);
    ASSERT_GT(pid, 0) << std::strerror(errno);
    if (run % 2 == 0) {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (readFile(out).find("day ") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++kills;
    const std::string childErr = readFile(err);
    EXPECT_EQ(childErr.find("damaged"), std::string::npos) << childErr;

    // The restart: a fresh game on the same data directory.
    GameOptions opts;
    opts.dataDir = data;
    Game next(opts);
    EXPECT_FALSE(next.world().log.contains("damaged"));
    const int day = storedDay(next.world().prefs);
    // Only the day in progress may be lost.
    EXPECT_GE(day, lastDay - 1) << "stored day went from " << lastDay << " to " << day;
    if (day > lastDay) ++advanced;
    lastDay = std::max(lastDay, day);
  }
  std::cout << "[ kills ] " << kills << " kills, the store advanced " << advanced << " times, to day " << lastDay
            << "\n";
  EXPECT_GE(kills, 50);
  // Days must go by between kills, or this proves little.
  EXPECT_GE(advanced, 10);
  EXPECT_FALSE(fs::exists(data / "prefs.json.tmp"));
}

}  // namespace
}  // namespace hd
