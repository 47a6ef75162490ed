// What reaches the game from outside, replayed through the command line: a
// version text saved by an editor, a description the popup cannot hold,
// pictures written where nothing can be written, names with terminal
// escapes. Each row: what is given, the status, and what the output says.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "services/test_server.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// The status stays -1 when the process could not be started or was ended by a signal, so such a
// run matches none of the statuses the rows expect.
struct GameRun {
  int status = -1;
  std::string out;  // standard output and error together
};

// The arguments go through a shell, so paths in them must already be quoted. A hang is ended by
// timeout after 60 seconds with status 124, which no row expects.
GameRun runGame(const std::string& args) {
  const std::string cmd = "timeout 60 env -u DISPLAY '" + std::string(HD_GAME_BINARY) + "' " + args + " 2>&1";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // Reached only once the pipe is at its end, so the child is never left blocked on a full pipe.
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class OutsideInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so it needs a mutable string, and only
    // then is dir set.
    std::string tmpl = (fs::temp_directory_path() / "hd-outside-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // With an error code given, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The temporary stream closes at the end of its statement, so the file is complete before its
  // path goes into a command.
  fs::path write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  fs::path dir;
  testing::TestServer server;
};

TEST_F(OutsideInputs, EachBadInputGetsItsStatusAndMessage) {
  // Four bytes a turn, so 11250 turns give exactly 45000 bytes.
  std::string words;
  while (words.size() < 45000) words += "sea ";
  server.route("/version.txt", {200, "1.0.0\n"});
  server.route("/version.json",
               {200, R"({"Version": "9.9.9", "Url": "https://e.com/", "Description": ")" + words + "\"}"});
  struct Case {
    const char* name;
    // A function, not a ready string: rows reuse the names s.hd and settings.json, so each must
    // write its files just before its own run. Built with the table, later rows would overwrite
    // the files of earlier ones.
    std::function<std::string()> args;  // given the test's folder and server
    int status;
    std::string says;
    std::string neverSays;
  };
  const std::string head = "--headless --seed 1 ";
  auto data = [&] { return "--data-dir '" + (dir / "data").string() + "' "; };
  auto script = [&](const std::string& text) { return "--script '" + write("s.hd", text).string() + "' "; };
  auto config = [&](const std::string& json) { return "--config '" + write("settings.json", json).string() + "' "; };
  const Case cases[] = {
      {"a version file saved with a line break is no update",
       [&] {
         // The expected text ends in a backslash and the letter n, two characters: the line break
         // served in the version must come out escaped, not as a real one.
         return head + data() +
                config(R"({"version_name": "1.0.0", "version_file_url": ")" + server.url("/version.txt") + "\"}") +
                script("load Main\nsettle\nframes 2\nlog\nexpect active UpdateScreen == false\n");
       },
       0, "Cver 1.0.0  lver1.0.0\\n", "FAIL"},
      {"a 45 KB description shows in the popup, cut",
       [&] {
         return head + data() +
                config(R"({"version_name": "1.0.0", "version_document_url": ")" + server.url("/version.json") + "\"}") +
                script("load Main\nsettle\nframes 2\nexpect active UpdatePopup == true\nscreenshot " +
                       (dir / "popup.png").string() + "\n");
       },
       0, "screenshot ", "FAIL"},
      {"a screenshot to /dev/full fails", [&] { return head + data() + script("load Main\nscreenshot /dev/full\n"); },
       1, "cannot write /dev/full: not a regular file", "screenshot /dev/full\n"},
      {"a screenshot to /proc/self/mem fails",
       [&] { return head + data() + script("load Main\nscreenshot /proc/self/mem\n"); }, 1,
       "cannot write /proc/self/mem", "screenshot /proc/self/mem\n"},
      {"an unknown settings key is echoed escaped",
       [&] { return head + data() + config("{\"colour\\u001b[2J\": 1}") + script("quit\n"); }, 0,
       "unknown key \"colour\\x1b[2J\" ignored", "\x1b"},
      {"a data-folder path is echoed escaped",
       [&] {
         // The name holds an escape byte, a bell and 0xff, which is not valid UTF-8. The file
         // written there occupies the path where the data folder should go, and the message must
         // show those bytes as backslash codes.
         const std::string odd = (dir / "f\x1b]0;title\x07\xff").string();
         write("f\x1b]0;title\x07\xff", "a file, not a folder");
         return head + "--data-dir '" + odd + "' " + script("quit\n");
       },
       2, "f\\x1b]0;title\\x07\\xff", "\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GameRun r = runGame(c.args());
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    // For the two escape rows this looks for a raw escape byte anywhere in the output, so one
    // unescaped echo is enough to fail.
    EXPECT_EQ(r.out.find(c.neverSays), std::string::npos) << r.out;
  }
  // Checked after the loop because the popup row's script makes this picture, and the folder lasts
  // until teardown.
  EXPECT_TRUE(fs::is_regular_file(dir / "popup.png"));
}

}  // namespace
}  // namespace hd
