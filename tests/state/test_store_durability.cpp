// The real game killed at random moments while it keeps running home saves:
// the next start always finds a whole, consistent store.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/core/game.h"
#include "state/store_keys.h"

extern char** environ;

namespace hd {
namespace {

namespace fs = std::filesystem;

class Dir {
 public:
  Dir() {
    std::string tmpl = (fs::temp_directory_path() / "hd-kill-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Dir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

constexpr int kRunBase = 100000;  // run r writes Money r * kRunBase + i
constexpr int kSavesPerRun = 20000;

// A script that saves at home once a frame, with a new value every time.
void writeScript(const fs::path& file, int run) {
  std::ofstream out(file);
  out << "load Home\n";
  for (int i = 1; i <= kSavesPerRun; ++i) {
    const int v = run * kRunBase + i;
    out << "set HomeController.Money " << v << "\nset DataSave.FishCaught " << v
        << "\ncall HomeController.SaveData\nframes 1\n";
  }
  out << "quit\n";
}

ino_t inode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

pid_t spawnGame(const fs::path& dataDir, const fs::path& script) {
  const std::string bin = HD_GAME_BINARY, dd = dataDir.string(), sc = script.string();
  std::vector<char*> argv = {
      const_cast<char*>(bin.c_str()), const_cast<char*>("--headless"), const_cast<char*>("--seed"),
      const_cast<char*>("1"),         const_cast<char*>("--data-dir"), const_cast<char*>(dd.c_str()),
      const_cast<char*>("--script"),  const_cast<char*>(sc.c_str()),   nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

TEST(StoreDurability, KilledWhileSavingNeverLeavesADamagedStore) {
  Dir dir;
  ASSERT_FALSE(dir.path.empty());
  const fs::path data = dir.path / "data";
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayUs(0, 20000);

  const std::set<std::string> saveKeys(homeSaveSet().begin(), homeSaveSet().end());

  int lastMoney = 0, killedMidRun = 0, runsThatSaved = 0;
  for (int run = 1; run <= 24; ++run) {
    SCOPED_TRACE(run);
    const fs::path script = dir.path / ("run" + std::to_string(run) + ".hd");
    writeScript(script, run);
    const ino_t before = inode(data / "prefs.json");
    const pid_t pid = spawnGame(data, script);
    ASSERT_GT(pid, 0) << std::strerror(errno);
    // Wait for this run's first save to land (each save replaces the file),
    // then kill it somewhere in the middle of the saves that follow.
    for (int i = 0; i < 5000 && inode(data / "prefs.json") == before; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status)) ++killedMidRun;

    GameOptions opts;
    opts.dataDir = data;
    Game next(opts);
    const World& w = next.world();
    std::string logText;
    for (std::string_view l : w.log.all()) (logText += l) += "\n";
    EXPECT_FALSE(w.log.contains("damaged")) << logText;
    EXPECT_FALSE(w.log.contains("restored"));
    ASSERT_TRUE(w.prefs.has("Money"));
    std::set<std::string> stored;
    for (const auto& [k, v] : w.prefs.values()) stored.insert(k);
    EXPECT_EQ(stored, saveKeys);
    // Both values come from the same save: a store is written whole or not at all.
    const int money = w.prefs.getInt("Money", -1);
    EXPECT_EQ(w.prefs.getInt("FishCaught", -2), money);
    EXPECT_GE(money, lastMoney);
    EXPECT_TRUE(money == lastMoney || (money > run * kRunBase && money <= run * kRunBase + kSavesPerRun)) << money;
    if (money != lastMoney) ++runsThatSaved;
    lastMoney = money;
  }
  EXPECT_GE(killedMidRun, 20);
  // Kills must land while saves are going on, or this proves little.
  EXPECT_GE(runsThatSaved, 20);
  // Leftovers of cut-short saves are cleared by the next start.
  EXPECT_FALSE(fs::exists(data / "prefs.json.tmp"));
}

}  // namespace
}  // namespace hd
