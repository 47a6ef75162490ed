// Scene, style and art files made to hurt the reader end as a scene error
// naming the file, at once: no crash, hang or runaway memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "support/engine_harness.h"
#include "support/hostile_json.h"

namespace hd {
namespace {

namespace fs = std::filesystem;
using testing::doublingStyles;
using testing::EngineHarness;
using testing::nestedChildren;

// Feeds the scene loader files that are broken, oversized or that expand without end, and checks
// that each one ends in a refused load. A table row describes what to put in a fresh scenes
// folder, and one loop writes it, loads "Bad" and looks at the returned value, the elapsed time,
// the error text and the absence of a scene. A second test covers text expansion on its own, using
// an art file and labels whose names contain placeholders.
struct HostileScene {
  const char* what;
  std::string scene;                                            // Bad.json; empty: see `folders`
  std::vector<std::pair<std::string, std::string>> files = {};  // beside it in scenes/
  std::vector<std::string> pipes = {};                          // FIFOs in scenes/
  std::vector<std::string> folders = {};                        // folders in scenes/
  // Pieces of text that must all occur in the error, in any order; the first is the path of the
  // file to blame, which for an included part is not Bad.json.
  std::vector<std::string> mentions = {};
};

TEST(HostileSceneFiles, EndAsASceneErrorNamingTheFile) {
  // Most rows stay under the other limits so that one limit is tested alone. The spread repeats
  // make 1000 + 1000 x 15 = 16000 objects in Bad.json and 1000 + 1000 x 10 = 11000 in the part:
  // each file passes by itself, the sum of 27000 does not, so the count must carry over between
  // files. The large entry makes just 1000 objects from a file below 1 MiB, but copying its
  // 600,000 characters each time would come to about 600 MB.
  const HostileScene cases[] = {
      {"10,000 nested children", nestedChildren(10000), {}, {}, {}, {"scenes/Bad.json", "nested deeper than 64"}},
      {"a folder named Bad.json", "", {}, {}, {"Bad.json"}, {"scenes/Bad.json", "is a folder"}},
      {"include of the scenes folder itself",
       R"({"include": ["."]})",
       {},
       {},
       {},
       {"scenes/Bad.json", "include", "\".\" is a folder"}},
      {"include of a pipe",
       R"({"include": ["Pipe.json"]})",
       {},
       {"Pipe.json"},
       {},
       {"scenes/Bad.json", "include", "\"Pipe.json\" is not a regular file"}},
      {"style file that is a pipe",
       R"({"styleFiles": ["Pipe.json"]})",
       {},
       {"Pipe.json"},
       {},
       {"scenes/Bad.json", "styleFiles", "\"Pipe.json\" is not a regular file"}},
      {"styles naming the one before several times",
       doublingStyles(),
       {},
       {},
       {},
       {"scenes/Bad.json", "style \"s1\"", "uses styles more than 100000 times"}},
      {"repeat nested three levels",
       R"({"objects": [{"name": "a", "repeat": {"count": 1000}, "children": [
            {"name": "b", "repeat": {"count": 1000}, "children": [{"name": "c", "repeat": {"count": 1000}}]}]}]})",
       {},
       {},
       {},
       {"scenes/Bad.json", "makes more than 20000 objects"}},
      {"nested repeats spread over an included part",
       R"({"include": ["Bad-part.json"], "objects": [{"name": "a", "repeat": {"count": 1000}, "children": [
            {"name": "b", "repeat": {"count": 15}}]}]})",
       {{"Bad-part.json", R"({"objects": [{"name": "c", "repeat": {"count": 1000},
            "children": [{"name": "d", "repeat": {"count": 10}}]}]})"}},
       {},
       {},
       {"scenes/Bad-part.json", "makes more than 20000 objects"}},
      {"a large entry repeated",
       R"({"objects": [{"name": "a", "comment": ")" + std::string(600000, 'x') + R"(", "repeat": {"count": 1000}}]})",
       {},
       {},
       {},
       {"scenes/Bad.json", "object \"a\"", "builds too much"}},
      {"a label of 200,000 characters",
       R"({"objects": [{"name": "Sign", "label": {"text": ")" + std::string(200000, 'w') + R"("}}]})",
       {},
       {},
       {},
       {"scenes/Bad.json", "object \"Sign\" label", "longer than 4096 bytes"}},
      {"a scene file over 1 MiB",
       R"({"objects": [], "comment": ")" + std::string(1 << 20, ' ') + R"("})",
       {},
       {},
       {},
       {"scenes/Bad.json", "larger than 1 MiB"}},
      {"text after a NUL byte",
       std::string(R"({"objects": []})") + '\0' + R"({"objects": [{"name": "Ghost"}]})",
       {},
       {},
       {},
       {"scenes/Bad.json", "NUL byte"}},
  };
  for (const HostileScene& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    const fs::path scenes = h.assets() / "scenes";
    // An empty scene text leaves Bad.json unwritten, so that the folder made further down can take
    // that name.
    if (!c.scene.empty()) h.writeScene("Bad", c.scene);
    // Each stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the load starts.
    for (const auto& [name, text] : c.files) std::ofstream(scenes / name, std::ios::binary) << text;
    // Opening a FIFO to read normally blocks until a writer appears, and none does here; the
    // loader has to notice the file type first.
    for (const auto& name : c.pipes) ASSERT_EQ(::mkfifo((scenes / name).c_str(), 0600), 0);
    for (const auto& name : c.folders) fs::create_directory(scenes / name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(h.engine().loadScene("Bad"));
    // A guard against hangs (a pipe read forever, a runaway style), not a speed figure: sanitizers on
    // a busy machine take several seconds over the budget cases, a hang takes forever.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    const std::string& error = h.engine().lastError();
    // The message is cut to 300 characters so a failure stays readable even if the error quotes a
    // huge input.
    for (const std::string& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error.substr(0, 300);
    EXPECT_EQ(h.engine().scene(), nullptr);
  }
}

// A thing's name is put in once: a name that holds "{name}" is shown as it is.
TEST(HostileSceneFiles, AnArtNameHoldingItsOwnPlaceholderIsShownAsItIs) {
  EngineHarness h;
  std::ofstream(h.assets() / "art.json", std::ios::binary)
      << R"({"Odd": {"sprite": "🐟", "name": "a {name} b"}, "Many": {"sprite": "🐟", "name": "{name}{name}"}})";
  // "One" has no text of its own and so shows the art's name; "Two" puts that name into a text at
  // two places.
  h.load("Sign", R"({"objects": [
      {"name": "One", "label": {"art": "Odd"}},
      {"name": "Two", "label": {"art": "Many", "text": "[{name}] and [{name}]"}},
      {"name": "Row", "label": {"text": "{i}{i}"}, "repeat": {"count": 2, "first": 7}}]})");
  Engine& e = h.engine();
  EXPECT_EQ(e.find("One")->label->text(), "a {name} b");
  // Each {name} in the label becomes "{name}{name}" and the result is not searched again.
  // Replacing until none is left would never finish, as every pass would double the placeholders.
  EXPECT_EQ(e.find("Two")->label->text(), "[{name}{name}] and [{name}{name}]");
  // The index in the object's name starts at "first" as {i} does: a count of 2 from 7 gives Row[7]
  // and Row[8].
  ASSERT_NE(e.find("Row[8]"), nullptr);
  EXPECT_EQ(e.find("Row[8]")->label->text(), "88");
}

}  // namespace
}  // namespace hd
