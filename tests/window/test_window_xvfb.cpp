// The real window on a virtual X display: a synthetic click on the title's
// start button takes the game home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Drives the built game binary as a child process and judges it from outside, by its log, its exit
// status and the raw sound it writes. The two tests that need a window start an Xvfb server,
// launch the game on it, poll until the log and the window show it is up, and then send pointer
// input through xdotool. Order matters: the display must be up before the game starts, the window
// found before a click, and the game stopped before its exit status and sound file are checked.
// Missing tools skip those two tests; the last one runs without a display.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');)
    if (!d.empty() && ::access((fs::path(d) / tool).c_str(), X_OK) == 0) return true;
  return false;
}

// Starts a program with extra environment entries; its output goes to `logFile`.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& logFile) {
  // The parent leaves at once with the child's pid, or -1 when the fork failed, so callers check
  // for a positive value. Everything below runs in the child.
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  // putenv keeps the pointer it is given instead of copying, so the strings must stay alive until
  // the exec; `env` outlives it here.
  for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  // execvp needs the closing null pointer and returns only on failure. The child then leaves
  // through _exit, so it never runs on into the test code or the parent's exit handlers.
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

// Polls every 50 ms. The last check after the deadline catches a condition that came true during
// the final sleep, and gives even a zero limit one try.
bool waitFor(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return ready();
}

// A file that does not exist yet reads as an empty string, so a log can be polled before the game
// has created it.
std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Captures standard output only and drops the exit status; a command that needs its errors or
// status seen must print them itself, with 2>&1 or an echo.
std::string run(const std::string& cmd) {
  std::string out;
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// waitpid gives 0 while the child runs. Once it has ended, this call reaps it and its status is
// lost, so stop() must be called only after a true answer.
bool alive(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == 0; }

// Asks with SIGTERM, waits up to 100 x 50 ms = 5 s, then kills. The result is the raw wait status,
// to be read with WIFEXITED and WEXITSTATUS; a killed child does not count as exited.
int stop(pid_t pid) {
  int status = 0;
  ::kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(50ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(WindowOnXvfbTest, ClickingStartOnTheTitleGoesHome) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";

  int display = -1;
  // The pid spreads the starting number so that parallel runs seldom collide: pid 1234 starts at
  // 90 + 34 = 124. A socket or a lock file alone marks a number as taken. VirtualDisplay searches
  // from 250 up, clear of this range.
  for (int n = 90 + ::getpid() % 50; n < 240; ++n)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
      display = n;
      break;
    }
  ASSERT_GE(display, 0) << "no free X display number";
  const std::string dpy = ":" + std::to_string(display);

  std::string tmpl = (fs::temp_directory_path() / "hd-xvfb-XXXXXX").string();
  // mkdtemp fills in the X's in place, so `tmpl` is the real path only after this call.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;

  pid_t x = spawn({"Xvfb", dpy, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {}, dir / "xvfb.out");
  ASSERT_GT(x, 0);
  const bool xUp = waitFor([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(display)); }, 10s);
  if (!xUp) {
    stop(x);
    FAIL() << "Xvfb did not start: " << readAll(dir / "xvfb.out");
  }

  // The click position is relative to the window. In the narrow case 1280 x 720 shrinks to 640 x
  // 360, so (640, 330) becomes (320, 165), and the upper bar of (720 - 360) / 2 = 180 moves it
  // down to 345.
  struct Case {
    const char* what;
    int width, height;  // window size; 0 keeps 1280 x 720
    int x, y;           // where the start button's centre shows
  } cases[] = {
      {"reference size", 0, 0, 640, 330},
      // Narrow: scale 0.5 with bars of 180 above and below.
      {"letterboxed", 640, 720, 320, 180 + 165},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The output file is put beside this directory, not in it, because spawn opens it before the
    // game has had a chance to create the directory.
    const fs::path data = dir / c.what;
    pid_t game =
        spawn({HD_GAME_BINARY, "--data-dir", data.string(), "--seed", "1", "--verbose"},
              // The display's own libraries keep a little memory to the end;
              // a sanitizer build would count that as our leak.
              {"DISPLAY=" + dpy, "SDL_VIDEODRIVER=x11", "ASAN_OPTIONS=detect_leaks=0"}, data.string() + ".out");
    ASSERT_GT(game, 0);
    const fs::path log = data / "harbour-days.log";
    auto logHas = [&](const char* text) { return readAll(log).find(text) != std::string::npos; };

    // A game that dies ends the wait early; the second alive() then turns that into a failure.
    const bool titleUp = waitFor([&] { return logHas("scene Main") || !alive(game); }, 20s) && alive(game);
    std::string window;
    if (titleUp)
      waitFor(
          [&] {
            window = run("DISPLAY=" + dpy + " xdotool search --name 'Harbour Days' 2>/dev/null");
            return !window.empty();
          },
          10s);
    // xdotool prints one window id per line and the first is used. With no window the id stays
    // empty and the click is skipped.
    const std::string id = window.substr(0, window.find('\n'));
    bool home = false;
    if (!id.empty()) {
      const std::string xdo = "DISPLAY=" + dpy + " xdotool ";
      // The pause after resizing gives the game time to lay out its picture again before the
      // click.
      if (c.width)
        run(xdo + "windowsize " + id + " " + std::to_string(c.width) + " " + std::to_string(c.height) + " sleep 0.5");
      run(xdo + "mousemove --window " + id + " " + std::to_string(c.x) + " " + std::to_string(c.y) +
          " sleep 0.3 click 1 2>&1");
      home = waitFor([&] { return logHas("scene Home"); }, 20s);
    }
    const bool stillRunning = alive(game);
    // A game that had already ended leaves 0 here, so its death is reported by the stillRunning
    // check and not by the exit status.
    const int status = stillRunning ? stop(game) : 0;

    // These checks come after the game has stopped and do not leave the test, so a failed case
    // still reaches the next one and the cleanup.
    EXPECT_TRUE(titleUp) << "the title never came up:\n" << readAll(data.string() + ".out");
    EXPECT_FALSE(id.empty()) << "no window named Harbour Days";
    EXPECT_TRUE(home) << "the click did not reach the start button:\n" << readAll(log);
    EXPECT_TRUE(stillRunning);
    // Closing (here by the system's terminate request) quits cleanly.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << readAll(data.string() + ".out");
    EXPECT_TRUE(logHas("window closed"));
  }
  stop(x);
  fs::remove_all(dir);
}

// A virtual X display of its own, gone with the object.
struct VirtualDisplay {
  // Stays empty when the server did not come up, which is how the caller tells; `pid` may be set
  // even then, so the destructor still stops the process.
  std::string name;
  pid_t pid = -1;
  VirtualDisplay(const fs::path& dir) {
    for (int n = 250 + ::getpid() % 50; n < 400; ++n)
      if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) && !fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
        pid = spawn({"Xvfb", ":" + std::to_string(n), "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, {},
                    dir / "xvfb.out");
        if (pid > 0 && waitFor([&] { return fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); }, 10s))
          name = ":" + std::to_string(n);
        // Only the first free number is tried, whether or not the server came up on it.
        return;
      }
  }
  ~VirtualDisplay() {
    // The guard matters: kill with a pid of -1 would signal every process the user may signal.
    if (pid > 0) stop(pid);
  }
};

// Reads the bytes as 16-bit samples in the machine's own byte order; an odd last byte is dropped,
// so 5 bytes give 2 samples.
std::vector<short> readSamples(const fs::path& p) {
  const std::string bytes = readAll(p);
  std::vector<short> s(bytes.size() / sizeof(short));
  std::memcpy(s.data(), bytes.data(), s.size() * sizeof(short));
  return s;
}

// SDL's disk driver writes what the game would play. A trip (the help closed,
// a cast held and let go) with the trip's loop under it is heard, moderate and
// never at full scale; with the music and effects at 0 it is silence; with no
// sound device the game plays on silently.
TEST(WindowOnXvfbTest, ATripIsHeardOnTheSoundDevice) {
  if (!onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  std::string tmpl = (fs::temp_directory_path() / "hd-sound-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  // As a local object it stops the server even when an ASSERT below returns early.
  VirtualDisplay x(dir);
  ASSERT_FALSE(x.name.empty()) << "Xvfb did not start: " << readAll(dir / "xvfb.out");

  struct Case {
    const char* what;
    const char* settings;
    const char* driver;
    bool heard;
  } cases[] = {
      {"heard", R"({"audio": {"master": 1}})", "disk", true},
      {"levels at 0", R"({"audio": {"music": 0, "effects": 0}})", "disk", false},
      {"no device", "{}", "no-such-driver", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path data = dir / c.what, raw = dir / (std::string(c.what) + ".raw"), cfg = dir / "settings.json";
    // The temporary stream closes at the end of this statement, so the settings are fully written
    // before the game starts.
    std::ofstream(cfg) << c.settings;
    pid_t game = spawn({HD_GAME_BINARY, "--data-dir", data.string(), "--seed", "1", "--scene", "Game", "--config",
                        cfg.string(), "--verbose"},
                       {"DISPLAY=" + x.name, "SDL_VIDEODRIVER=x11", std::string("SDL_AUDIODRIVER=") + c.driver,
                        "SDL_DISKAUDIOFILE=" + raw.string(), "ASAN_OPTIONS=detect_leaks=0"},
                       data.string() + ".out");
    ASSERT_GT(game, 0);
    const fs::path log = data / "harbour-days.log";
    const bool up = waitFor([&] { return readAll(log).find("scene Game") != std::string::npos || !alive(game); }, 20s);
    std::string window;
    waitFor(
        [&] {
          window = run("DISPLAY=" + x.name + " xdotool search --name 'Harbour Days' 2>/dev/null");
          return !window.empty();
        },
        10s);
    const std::string id = window.substr(0, window.find('\n'));
    if (!id.empty()) {
      const std::string xdo = "DISPLAY=" + x.name + " xdotool ";
      // run() blocks until the whole chain is done. The last 2 s let the sound that follows the
      // release reach the file before the game is stopped.
      run(xdo + "mousemove --window " + id + " 640 540 sleep 0.3 click 1 sleep 0.5 mousemove --window " + id +
          " 1120 640 sleep 0.2 mousedown 1 sleep 0.7 mouseup 1 sleep 2 2>&1");
    }
    const bool running = alive(game);
    const int status = running ? stop(game) : 0;
    EXPECT_TRUE(up && running) << readAll(data.string() + ".out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(readAll(log).find("OnPointerUp"), std::string::npos) << "the cast button was never let go";
    // Without the disk driver there are no samples to measure, so the log line is the evidence.
    if (std::string(c.driver) != "disk") {
      EXPECT_NE(readAll(log).find("playing silently"), std::string::npos) << readAll(log);
      continue;
    }
    const std::vector<short> s = readSamples(raw);
    // Must stop the test on failure, since the mean below divides by this size.
    ASSERT_GT(s.size(), 44100u) << "less than half a second of sound";
    double sum = 0;
    int peak = 0;
    for (short v : s) {
      sum += static_cast<double>(v) * v;
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    // Scaled so that full scale is 1: the 0.01 limit below is about 328 in sample units, and the
    // peak limit is 29490.
    const double rms = std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
    if (c.heard) {
      EXPECT_GT(rms, 0.01);
      EXPECT_LT(peak, 32767 * 9 / 10) << "a sample near full scale";
    } else {
      // Silence means exactly zero; a single nonzero sample fails.
      EXPECT_EQ(peak, 0);
    }
  }
  fs::remove_all(dir);
}

TEST(WindowOnXvfbTest, NoDisplaySaysSoAndSuggestsHeadless) {
  std::string tmpl = (fs::temp_directory_path() / "hd-nodpy-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  // Both display variables are removed so that neither X11 nor Wayland can be found. The echo
  // carries the exit status, which run() would otherwise drop.
  std::string out = run("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(HD_GAME_BINARY) + " --data-dir " +
                        (dir / "data").string() + " 2>&1; echo \"rc=$?\"");
  EXPECT_NE(out.find("--headless"), std::string::npos) << out;
  EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
  fs::remove_all(dir);
}

}  // namespace
