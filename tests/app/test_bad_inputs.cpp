// Every kind of bad outside file, replayed through the game binary: each
// row prepares a data folder, settings or assets, runs a short console
// script and names the exit status and a piece of what the game says. A
// crash, a hang or runaway memory shows as a wrong status. A new reader gets
// a row here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "services/test_server.h"
#include "support/hostile_json.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

namespace fs = std::filesystem;
using testing::deepArray;
using testing::doublingStyles;
using testing::nestedChildren;

// A folder laid out as one run sees it: data/ (the store), assets/ (a copy
// of the game's), config.json (given with --config when there is one).
using Prepare = std::function<void(const fs::path& root)>;

enum class Kind { Folder, Pipe, DevZero };

// `path` (under the run's folder) holding `text`.
Prepare file(const std::string& path, std::string text) {
  return [path, text = std::move(text)](const fs::path& root) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path, std::ios::binary | std::ios::trunc) << text;
  };
}

// `path` as something that is not a file.
Prepare special(const std::string& path, Kind kind) {
  return [path, kind](const fs::path& root) {
    const fs::path p = root / path;
    fs::create_directories(p.parent_path());
    fs::remove(p);
    switch (kind) {
      case Kind::Folder:
        fs::create_directory(p);
        break;
      case Kind::Pipe:
        ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
        break;
      case Kind::DevZero:
        fs::create_symlink("/dev/zero", p);
        break;
    }
  };
}

Prepare both(Prepare a, Prepare b) {
  return [a = std::move(a), b = std::move(b)](const fs::path& root) {
    a(root);
    b(root);
  };
}

struct GameRun {
  int status = -1;  // -1: killed by a signal
  std::string out;
  double seconds = 0;
};

GameRun runGame(const fs::path& root, const std::string& script, const std::string& dataDir) {
  std::ofstream(root / "run.hd") << script;
  std::string cmd = "cd '" + root.string() + "' && timeout 30 env -u DISPLAY HARBOUR_DAYS_ASSETS=assets '" +
                    std::string(HD_GAME_BINARY) + "' --headless --verbose --seed 1 --data-dir '" + dataDir +
                    "' --script run.hd";
  std::error_code ec;
  if (fs::exists(fs::symlink_status(root / "config.json", ec))) cmd += " --config config.json";
    // A reader that grows without end meets this long before the machine does
    // (the address sanitizer needs far more address space: it has its own limit).
#ifndef __SANITIZE_ADDRESS__
  cmd = "ulimit -v 4000000; " + cmd;
#endif
  cmd += " 2>&1 </dev/null";
  GameRun r;
  const auto start = std::chrono::steady_clock::now();
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p))
    if (r.out.size() < 100000) r.out += buf.data();
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

struct BadInput {
  const char* what;
  Prepare prepare;
  int status;           // 0 ran on, 1 a script line failed (a scene refused), 2 refused at start
  std::string message;  // part of what the game printed
  std::string script = "load Main\nframes 2\n";
  std::string dataDir = "data";
};

TEST(BadInputs, EachKindOfBadFileEndsWithItsStatusAndMessage) {
  const std::string store = "data/prefs.json", backup = "data/prefs.json.bak", settings = "config.json";
  const std::string mainScene = "assets/scenes/Main.json";
  const std::string goodStore = R"({"Money": 40})";
  // The version document, served to a game whose settings name it.
  testing::TestServer server;
  int served = 0;
  const auto versionDocument = [&](std::string body) {
    const std::string path = "/version" + std::to_string(served++);
    server.route(path, testing::Route(200, std::move(body)));
    return file(settings, R"({"version_name": "1.0.0", "version_document_url": ")" + server.url(path) + "\"}");
  };
  const std::string checkVersion = "load Main\nsettle 10\n";
  const auto versionFile = [&](std::string body) {
    const std::string path = "/version" + std::to_string(served++) + ".txt";
    server.route(path, testing::Route(200, std::move(body)));
    return file(settings, R"({"version_name": "1.0.0", "version_file_url": ")" + server.url(path) + "\"}");
  };
  std::string words;
  while (words.size() < 45000) words += "sea ";
  const Prepare nothing = [](const fs::path&) {};
  const std::string oddName = "f\x1b]0;title\x07\xff";
  const std::string art = "assets/art.json", artUser = R"({"objects": [{"name": "S", "label": {"art": "Money"}}]})";
  const BadInput cases[] = {
      // The store and its backup: damaged, moved aside, the game runs on.
      {"store nested 100,000 deep", file(store, R"({"Money": )" + deepArray(100000) + "}"), 0,
       "prefs.json is damaged (nested deeper than"},
      {"store over 1 MiB", file(store, R"({"Money": 1)" + std::string(2 << 20, ' ') + "}"), 0,
       "prefs.json is damaged (is larger than 1 MiB)"},
      {"store a folder", special(store, Kind::Folder), 0, "prefs.json is damaged (is a folder"},
      {"store a pipe", special(store, Kind::Pipe), 0, "prefs.json is damaged (is not a regular file)"},
      {"store a link to /dev/zero", special(store, Kind::DevZero), 0, "prefs.json is damaged (is not a regular file)"},
      {"store cut by a NUL byte", file(store, std::string(R"({"Money": 1})") + '\0' + R"({"Money": 2})"), 0,
       "prefs.json is damaged (not valid JSON: a NUL byte"},
      {"store bad, backup nested deep", both(file(store, "{"), file(backup, R"({"Money": )" + deepArray(100000) + "}")),
       0, "prefs.json.bak is unusable too (nested deeper than"},
      {"store bad, backup a pipe", both(file(store, "{"), special(backup, Kind::Pipe)), 0,
       "prefs.json.bak is unusable too (is not a regular file)"},
      {"store a pipe, backup good", both(special(store, Kind::Pipe), file(backup, goodStore)), 0,
       "continuing from backup"},
      // Settings: refused at start with status 2.
      {"settings nested deep", file(settings, R"({"ads": )" + deepArray(100000) + "}"), 2,
       "config.json: line 1: nested deeper than"},
      {"settings a pipe", special(settings, Kind::Pipe), 2, "config.json: is not a regular file"},
      {"settings a link to /dev/zero", special(settings, Kind::DevZero), 2, "config.json: is not a regular file"},
      {"settings cut by a NUL byte", file(settings, std::string("{}") + '\0' + R"({"ads": 1})"), 2,
       "config.json: line 1: not valid JSON: a NUL byte"},
      // Scene files: the scene is refused with a message naming the file.
      {"scene with 10,000 nested children", file(mainScene, nestedChildren(10000)), 1,
       "scenes/Main.json: file: nested deeper than 64 levels"},
      {"scene a folder", special(mainScene, Kind::Folder), 1, "scenes/Main.json: file: is a folder"},
      {"scene a pipe", special(mainScene, Kind::Pipe), 1, "scenes/Main.json: file: is not a regular file"},
      {"scene a link to /dev/zero", special(mainScene, Kind::DevZero), 1,
       "scenes/Main.json: file: is not a regular file"},
      {"scene including its own folder", file(mainScene, R"({"include": ["."]})"), 1,
       "scenes/Main.json: include: \".\" is a folder"},
      {"scene including a pipe",
       both(file(mainScene, R"({"include": ["P.json"]})"), special("assets/scenes/P.json", Kind::Pipe)), 1,
       "scenes/Main.json: include: \"P.json\" is not a regular file"},
      {"style file a pipe",
       both(file(mainScene, R"({"styleFiles": ["P.json"]})"), special("assets/scenes/P.json", Kind::Pipe)), 1,
       "scenes/Main.json: styleFiles: \"P.json\" is not a regular file"},
      {"styles doubling thirty times", file(mainScene, doublingStyles()), 1, "uses styles more than 100000 times"},
      {"repeat nested three levels",
       file(mainScene, R"({"objects": [{"name": "a", "repeat": {"count": 1000}, "children": [{"name": "b",
            "repeat": {"count": 1000}, "children": [{"name": "c", "repeat": {"count": 1000}}]}]}]})"),
       1, "scenes/Main.json: object \"b[19]\": the scene makes more than 20000 objects"},
      {"label of 200,000 characters",
       file(mainScene, R"({"objects": [{"name": "S", "label": {"text": ")" + std::string(200000, 'w') + "\"}}]}"), 1,
       "scenes/Main.json: object \"S\" label: \"text\" is longer than 4096 bytes"},
      {"scene cut by a NUL byte", file(mainScene, std::string(R"({"objects": []})") + '\0' + "x"), 1,
       "scenes/Main.json: file: not valid JSON: a NUL byte"},
      // The art table: the scene that names a thing says why there is none.
      {"art table nested deep", both(file(art, R"({"Money": )" + deepArray(100000) + "}"), file(mainScene, artUser)), 1,
       "art.json: the art table is not a JSON object (nested deeper than"},
      {"art table a pipe", both(special(art, Kind::Pipe), file(mainScene, artUser)), 1,
       "art.json: is not a regular file"},
      {"art name holding {name}",
       both(file(art, R"({"Money": {"sprite": "🐟", "name": "{name}!"}})"), file(mainScene, artUser)), 0, "\"{name}!\"",
       "load Main\ntext S\n"},
      // The version document: the check fails quietly, the game runs on.
      {"version document nested deep", versionDocument(R"({"Version": "2.0.0", "Other": )" + deepArray(30000) + "}"), 0,
       "update check failed: version document is not valid JSON: nested deeper than", checkVersion},
      {"version document cut by a NUL byte",
       versionDocument(std::string(R"({"Version": "1.0.0"})") + '\0' + R"({"Version": "2.0.0"})"), 0,
       "update check failed: version document is not valid JSON: a NUL byte", checkVersion},
      {"version document with a 45 KB description",
       versionDocument(R"({"Version": "9.9.9", "Description": ")" + words + "\"}"), 0, "screenshot popup.png",
       checkVersion + "frames 2\nexpect active UpdatePopup == true\nscreenshot popup.png\n"},
      // The plain version file, as an editor saves it: no update.
      {"version file with a line break", versionFile("1.0.0\n"), 0, "Cver 1.0.0  lver1.0.0\\n",
       checkVersion + "frames 2\nexpect active UpdateScreen == false\n"},
      // Pictures written where no picture can be written.
      {"screenshot to /dev/full", nothing, 1, "screenshot: cannot write /dev/full: not a regular file",
       "load Main\nscreenshot /dev/full\n"},
      {"screenshot to /proc/self/mem", nothing, 1, "screenshot: cannot write /proc/self/mem",
       "load Main\nscreenshot /proc/self/mem\n"},
      // Names from outside reach the terminal escaped.
      {"settings key with a terminal escape", file(settings, "{\"colour\\u001b[2J\": 1}"), 0,
       "unknown key \"colour\\x1b[2J\" ignored"},
      {"data folder named with escapes and a stray byte", file(oddName, "a file, not a folder"), 2,
       "f\\x1b]0;title\\x07\\xff", "quit\n", oddName},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    const fs::path root = dir.path();
    fs::create_directories(root / "data");
    fs::copy(fs::path(HD_ASSETS_DIR), root / "assets", fs::copy_options::recursive);
    c.prepare(root);
    const GameRun r = runGame(root, c.script, c.dataDir);
    EXPECT_EQ(r.status, c.status) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_LT(r.seconds, 20) << "at once, not after a long wait";
  }
}

}  // namespace
}  // namespace hd
