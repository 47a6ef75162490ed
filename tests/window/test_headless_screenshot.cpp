// The console's `screenshot FILE` in the real binary, with no display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "services/screenshots.h"

namespace {

namespace fs = std::filesystem;

// Runs short console scripts through the game binary as a child process and judges each by its
// exit status, then by the picture files or printed text it leaves. The tests make a private
// temporary folder, and runScript puts the script and the game's data directory inside it. Runs
// within one test share that folder, one after another. A status of -1 means there was no normal
// exit to read.
struct RunResult {
  int status;
  std::string out;
};

RunResult runScript(const fs::path& dir, const std::string& script) {
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the game starts. Each run overwrites the last script.
  std::ofstream(dir / "s.hd") << script;
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(HD_GAME_BINARY) +
                    " --headless --seed 1 --data-dir " + (dir / "data").string() + " --script " +
                    (dir / "s.hd").string() + " 2>&1";
  RunResult r{-1, {}};
  if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // Output is read to its end first, since a child blocked on a full pipe would never exit and
    // this wait would hang.
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

TEST(HeadlessScreenshotTest, ConsoleWritesPicturesWithoutADisplay) {
  std::string tmpl = (fs::temp_directory_path() / "hd-console-shot-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  // Taken only after mkdtemp has replaced the X's in tmpl with the real folder name.
  const fs::path dir = tmpl;
  fs::create_directories(dir / "also");
  struct Case {
    std::string script;
    // In these cases 2 goes with a malformed line, such as a height of "tall", and 1 with a
    // picture that could not be written.
    int status;
    // Independent of status: the "none" case expects 1, yet one.png must still exist. No name
    // repeats, so an earlier run's picture cannot satisfy a later case.
    const char* file;  // written when not null
  } cases[] = {
      {"load Main\nframes 1\nscreenshot " + (dir / "title.png").string() + "\n", 0, "title.png"},
      {"load Home\nframes 1\nscreenshot \"" + (dir / "with space.png").string() + "\"\n", 0, "with space.png"},
      {"load Main\nscreenshot\n", 2, nullptr},
      {"load Main\nscreenshot " + (dir / "no-such-dir" / "x.png").string() + "\n", 1, nullptr},
      // A phone's size, and every later picture drawn again at one.
      {"load Main\nscreenshot " + (dir / "phone.png").string() + " 844 390\n", 0, "phone.png"},
      {"load Main\nscreenshot " + (dir / "odd.png").string() + " 844 tall\n", 2, nullptr},
      {"screenshotalso 844 390 " + dir.string() + "/also\nload Main\nscreenshot " + (dir / "both.png").string() + "\n",
       0, "also/both.png"},
      {"screenshotalso 844 390 " + dir.string() + "/none\nload Main\nscreenshot " + (dir / "one.png").string() + "\n",
       1, "one.png"},
      {"screenshotalso 844 390 " + dir.string() + "\nload Main\nscreenshot " + (dir / "sub" / "x.png").string() +
           "\n",
       1, nullptr},
      {"screenshotalso 0 390 " + dir.string() + "\n", 2, nullptr},
  };
  for (const Case& c : cases) {
    RunResult r = runScript(dir, c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.out;
    if (c.file) {
      EXPECT_TRUE(hd::isPngFile(dir / c.file)) << c.file << "\n" << r.out;
    }
  }
  fs::remove_all(dir);
}

// `textsizes` lists the labels of the screen drawn shrunk to fit their box
// and fails like an expectation when there are any.
TEST(HeadlessScreenshotTest, TextSizesListsLabelsDrawnShrunk) {
  std::string tmpl = (fs::temp_directory_path() / "hd-console-text-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  const struct {
    const char* script;
    int status;
    // Matched anywhere in the output, which includes stderr.
    const char* says;
  } cases[] = {
      {"load Game\nframes 2\ntextsizes\n", 0, "textsizes 0 small\n"},
      // A score far beyond a day's does not fit the top bar.
      {"load Game\nframes 2\nset GameController.SumScoreFish 1234567890\nframes 2\ntextsizes\n", 1,
       "small text SumScoreFishText 17.0 28.0\ntextsizes 1 small\n"},
      {"textsizes now\n", 2, "error: line 1: textsizes\n"},
  };
  for (const auto& c : cases) {
    RunResult r = runScript(dir, c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
  }
  fs::remove_all(dir);
}

}  // namespace
