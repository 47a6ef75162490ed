// The automation console and the command line around it: what a script may
// write, what it is refused, and how a run ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "app/core/console.h"
#include "app/core/game.h"
#include "services/test_server.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// Holds the result of a script run inside this process or of a run of the game binary. The status
// stays at -1 when a process could not be started or did not exit normally, so it can't be
// mistaken for the codes 0, 1 and 2 that the tests expect.
struct Outcome {
  int status = -1;
  std::string out;
};

// The console is new for each call but the game belongs to the caller, so a second script on the
// same game goes on from the state the first one left.
Outcome runScript(Game& game, const std::string& script) {
  std::ostringstream out;
  Console console(game, out);
  std::istringstream in(script);
  Outcome r;
  r.status = console.run(in);
  r.out = out.str();
  return r;
}

// The search moves on by one character after each hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "hd-console-XXXXXX").string();
    // mkdtemp writes the final name over the six X characters in the string itself, and the path
    // is set only if the folder was made.
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    // With an error code the removal doesn't throw, which would end the program from inside a
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// The game binary with `args`, standard output and error together.
Outcome runGame(const std::string& args, const std::string& input = "") {
  // The input is the format text of the shell's printf, so callers write a line end as "\\n" and
  // must keep single quotes and percent signs out of it. The shell reports the status of the last
  // command in the pipe, timeout, which passes on the game's exit code, or 124 once 60 seconds are
  // up.
  const std::string cmd =
      "printf '" + input + "' | timeout 60 env -u DISPLAY '" + std::string(HD_GAME_BINARY) + "' " + args + " 2>&1";
  Outcome r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  // The output is read to its end first, because a child blocked on a full pipe would never exit
  // and pclose would wait for it forever.
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A copy of the game's scenes in which one scene file is broken.
fs::path assetsWithBrokenScene(const fs::path& dir, const std::string& scene) {
  const fs::path assets = dir / "assets";
  fs::create_directories(assets / "scenes");
  for (const auto& f : fs::directory_iterator(fs::path(HD_ASSETS_DIR) / "scenes"))
    fs::copy_file(f.path(), assets / "scenes" / f.path().filename());
  fs::copy_file(fs::path(HD_ASSETS_DIR) / "art.json", assets / "art.json");  // the scenes draw its things
  // Opening with trunc replaces the copy made above. The text is still valid JSON; it is the
  // number 3 where a name belongs that makes the scene fail.
  std::ofstream(assets / "scenes" / (scene + ".json"), std::ios::trunc) << R"({"objects": [{"name": 3}]})";
  return assets;
}

// Quoted values escape quotes and backslashes and keep their full length. Echoes leave those two
// as they are but are cut when long. Both turn control characters into visible escapes, so a line
// break in a value can't start a new output line.
TEST(ConsoleText, ValuesAndEchoesStayOnOneLine) {
  const struct {
    std::string in, quoted, echoed;
  } cases[] = {
      {"plain", "\"plain\"", "plain"},
      {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\"", "say \"hi\" \\ bye"},
      {"two\nlines\tand\r", "\"two\\nlines\\tand\\r\"", "two\\nlines\\tand\\r"},
      {"\x1b[31mred\x7f", "\"\\x1b[31mred\\x7f\"", "\\x1b[31mred\\x7f"},
      {std::string(250, 'x'), "\"" + std::string(250, 'x') + "\"", std::string(200, 'x') + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 20));
    EXPECT_EQ(quoteText(c.in), c.quoted);
    EXPECT_EQ(echoText(c.in), c.echoed);
  }
  // Cut after 200 characters, never in the middle of one.
  std::string accents;
  // Each accented letter takes two bytes. The 150 plain letters and the first 50 accents make 200
  // characters in 250 bytes, so the whole second run of accents is dropped. A cut at 200 bytes
  // would have kept only 25 accents.
  for (int i = 0; i < 50; ++i) accents += "\xc3\xa9";
  EXPECT_EQ(echoText(std::string(150, 'a') + accents + accents), std::string(150, 'a') + accents + "...");
}

// A part of a frame counts as a whole one: 0.021 s at 0.02 s a frame is 1.05 frames and gives 2,
// while 0.5 s gives exactly 25. At 60 frames a second 1e19 s would need 6e20 frames, more than 64
// bits hold, so the result stays at the maximum. Negative times give 0.
TEST(ConsoleText, FrameCountsSaturateInsteadOfOverflowing) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  const struct {
    double seconds, dt;
    std::uint64_t frames;
  } cases[] = {
      {0, 1.0 / 60, 0},
      {1, 1.0 / 60, 60},
      {0.5, 0.02, 25},
      {0.021, 0.02, 2},
      {1e15, 0.02, 50000000000000000ull},
      {1e19, 1.0 / 60, kMax},
      {1e300, 1.0 / 60, kMax},
      {-1, 0.02, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(framesFor(c.seconds, c.dt), c.frames) << c.seconds << " s";
}

// Status 2 stands for a line the console can't accept as written, such as an unknown command or
// wrong arguments. Status 1 stands for a well-formed command that failed when it ran.
TEST(Console, RefusedAndBadLines) {
  const struct {
    const char* what;
    std::string script;
    int status;
    std::string mention;
  } cases[] = {
      {"expect without a query", "load Main\nexpect == 3\n", 2, "expect needs QUERY == VALUE"},
      {"until without a query", "load Main\nuntil == Main 1\n", 2, "until needs QUERY == VALUE"},
      {"quit with an argument", "quit now\n", 2, "quit takes no arguments"},
      {"settle with two arguments", "settle 1 2\n", 2, "settle [SECONDS]"},
      {"store key that is not UTF-8", "prefs \"bad\xff\" 1\nprefs Good 1\n", 1, "not valid UTF-8"},
      {"unknown command, echoed short", "load Main\n" + std::string(1000, 'z') + "\n", 2,
       "unknown command \"" + std::string(200, 'z') + "...\""},
      {"control bytes in an echo", "get \"Home\x1b]0;x\x07\"\n", 1, "Home\\x1b]0;x\\x07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Game game;
    const Outcome r = runScript(game, c.script);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.mention), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    std::istringstream lines(r.out);
    // The script line of 1000 letters would break this limit if it were echoed whole; cut to 200
    // it leaves room for the message around it.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 300u) << line.substr(0, 80);
  }
}

TEST(Console, AFailedSceneChangeStopsTheScriptNamingTheFile) {
  TempDir dir;
  GameOptions o;
  // Only the Game scene is broken, so the script's first line can still load Load and the failure
  // comes later, from the change of scene during the wait.
  o.assetsDir = assetsWithBrokenScene(dir.path, "Game");
  Game game(o);
  // The loading screen hands over to the trip after a few seconds; a wait far
  // longer than any frame count ends there.
  const Outcome r = runScript(game, "load Load\nwait 1e300\nexpect scene == Nowhere\n");
  EXPECT_EQ(r.status, 1) << r.out;
  // Exactly one mention shows that the error is reported, and that it is not printed again as it
  // passes up to the console.
  EXPECT_EQ(count(r.out, "scenes/Game.json"), 1u) << r.out;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << "the line after it ran:\n" << r.out;
  // The scene that was running stays the current one when its successor can't be built.
  EXPECT_EQ(game.engine().sceneName(), "Load");
}

// The version on the server differs from the game's own, so the update screen must open once the
// reply has been handled. If settle returned before that, both expect lines would fail. The 20 is
// the longest wait allowed, not a fixed pause.
TEST(Console, SettleWaitsForTheNetwork) {
  testing::TestServer server;
  server.route("/version.txt", testing::Route(200, "9.9.9", "", 300));
  GameOptions o;
  o.settings.version_name = "1.0.0";
  o.settings.version_file_url = server.url("/version.txt");
  Game game(o);
  const Outcome r = runScript(game,
                              "load Main\n"
                              "settle 20\n"
                              "expect VersionCheck.LatesttVer == \"9.9.9\"\n"
                              "expect active UpdateScreen == true\n");
  EXPECT_EQ(r.status, 0) << r.out;
  // Nothing in flight: it returns at once.
  EXPECT_EQ(runScript(game, "settle\nsettle 0\n").status, 0);
}

TEST(Console, SettleGivesUpAfterItsTime) {
  testing::TestServer server;
  server.route("/slow.txt", testing::Route(200, "9.9.9", "", 3000));
  GameOptions o;
  o.settings.version_file_url = server.url("/slow.txt");
  Game game(o);
  const auto start = std::chrono::steady_clock::now();
  const Outcome r = runScript(game, "load Main\nsettle 0.2\n");
  // Real time is measured here, because a settle that sat waiting for the slow reply would also
  // end the script, only much later.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("still in flight"), std::string::npos) << r.out;
}

TEST(CommandLine, RefusesWhatWouldQuietlyDoNothing) {
  TempDir dir;
  const std::string data = "--data-dir '" + (dir.path / "data").string() + "'";
  // The file is well-formed JSON with about 2 MiB of digits, so its size is the reason left to
  // refuse it.
  std::ofstream(dir.path / "big.json") << "{\"version_name\": \"" << std::string(2 << 20, '1') << "\"}";
  // Nobody writes to this pipe, so a plain open for reading would block. The game has to look at
  // the kind of file first, or the run would end at the time limit with a status other than 2.
  ASSERT_EQ(::mkfifo((dir.path / "pipe.json").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string args;
    std::string mention;
  } cases[] = {
      {"script that is a folder", "--headless " + data + " --script '" + dir.path.string() + "'", "is a folder"},
      {"empty data folder name", "--headless --data-dir ''", "--data-dir needs a folder name"},
      {"negative seed", "--headless " + data + " --seed -1", "--seed takes a whole number"},
      {"seed with a sign", "--headless " + data + " --seed +5", "--seed takes a whole number"},
      {"settings from a device", "--headless " + data + " --config /dev/zero", "/dev/zero: is not a regular file"},
      {"settings from a named pipe", "--headless " + data + " --config '" + (dir.path / "pipe.json").string() + "'",
       "pipe.json: is not a regular file"},
      {"settings file over 1 MiB", "--headless " + data + " --config '" + (dir.path / "big.json").string() + "'",
       "big.json: is larger than 1 MiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome r = runGame(c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.mention), std::string::npos) << r.out;
  }
}

// The missing scene is asked for in two ways, by a script line and by the --scene option. Each has
// its own path to the error output, and neither may print it twice.
TEST(CommandLine, SceneErrorsArePrintedOnce) {
  TempDir dir;
  const std::string data = "--data-dir '" + (dir.path / "data").string() + "'";
  Outcome r = runGame("--headless " + data, "load Nope\\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(count(r.out, "Nope.json"), 1u) << r.out;
  r = runGame("--headless " + data + " --scene Nope", "");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(count(r.out, "Nope.json"), 1u) << r.out;
}

TEST(CommandLine, OneProcessAtATimeOnADataFolder) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  // The first game waits on its standard input, holding the folder.
  const std::string first = "'" + std::string(HD_GAME_BINARY) + "' --headless --data-dir '" + data.string() + "'";
  // The open write end of this pipe keeps the first game waiting for a command. It must not be
  // closed before the second game has been tried.
  FILE* holder = ::popen(first.c_str(), "w");
  ASSERT_NE(holder, nullptr);
  // Watched through /proc/locks: probing with a lock of our own could take the
  // folder first and turn the game away.
  const auto heldByAnother = [&] {
    struct stat st {};
    // The first game may not have created its lock file yet, which counts as not held and leads to
    // another try.
    if (::stat((data / "harbour-days.lock").c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    // Where the lock list can't be read, trying to take the lock is the remaining way to find out.
    if (!locks) {
      DataDirLock probe;
      return !probe.acquire(data, nullptr);
    }
    // A line looks like "1: FLOCK ADVISORY WRITE 1234 08:01:5678 0 EOF". The part after the last
    // colon of the sixth word, 5678 here, is the inode number, compared with that of the lock
    // file.
    for (std::string line; std::getline(locks, line);) {
      std::istringstream in(line);
      std::string n, kind, mode, access, pid, where;
      in >> n >> kind >> mode >> access >> pid >> where;
      if (kind == "FLOCK" && where.size() > where.rfind(':') &&
          where.substr(where.rfind(':') + 1) == std::to_string(st.st_ino))
        return true;
    }
    return false;
  };
  bool held = false;
  for (int i = 0; i < 3000 && !held; ++i) {  // up to 30 s on a busy machine
    held = heldByAnother();
    if (!held) ::usleep(10000);
  }
  ASSERT_TRUE(held);
  const Outcome second = runGame("--headless --data-dir '" + data.string() + "'", "quit\\n");
  EXPECT_EQ(second.status, 2) << second.out;
  EXPECT_NE(second.out.find(data.string()), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("in use"), std::string::npos) << second.out;
  // The quit line ends the first game, and pclose sends it and waits for the exit. Only after that
  // may the lock below be tried.
  std::fputs("quit\n", holder);
  EXPECT_EQ(WEXITSTATUS(::pclose(holder)), 0);
  // Once it is gone the folder is free again.
  DataDirLock after;
  std::string why;
  EXPECT_TRUE(after.acquire(data, &why)) << why;
}

}  // namespace
}  // namespace hd
