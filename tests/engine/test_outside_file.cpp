// What comes from outside is read within bounds: only regular files, never
// past a cap, and JSON only when shallow, with nothing after a NUL byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/outside_file.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

namespace fs = std::filesystem;
using Status = FileRead::Status;

// Wraps inner in depth arrays, so nested(2) gives [[1]]. The number inside adds no level, which is
// why nested(kMaxJsonDepth) still has to parse.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// Each row builds one kind of path and names the status and part of the problem text expected when
// it is read with a cap of 100 bytes.
TEST(OutsideFile, OnlyRegularFilesWithinTheCapAreRead) {
  testing::TempDir tmp;
  const fs::path d = tmp.path();
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    Status status;
    const char* problem;
  } cases[] = {
      {"a small file", [](const fs::path& p) { std::ofstream(p) << "{}"; }, Status::Ok, ""},
      {"a file at the cap", [](const fs::path& p) { std::ofstream(p) << std::string(100, 'x'); }, Status::Ok, ""},
      {"one byte over the cap", [](const fs::path& p) { std::ofstream(p) << std::string(101, 'x'); }, Status::TooLarge,
       "is larger than 100 bytes"},
      {"missing", [](const fs::path&) {}, Status::Missing, "no such file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, Status::Folder, "is a folder"},
      {"a pipe with no writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, Status::NotRegular,
       "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, Status::NotRegular,
       "not a regular file"},
      {"a link to a folder", [&](const fs::path& p) { fs::create_directory_symlink(d, p); }, Status::Folder,
       "is a folder"},
  };
  // Numbers the paths f0, f1 and so on in table order. The pipe is the sixth row, so it is f5, and
  // the check after the loop uses that name: a row added before the pipe must change it too.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path p = d / ("f" + std::to_string(n++));
    c.make(p);
    // A plain open of a pipe with no writer blocks, and /dev/zero never ends, so these rows must
    // be refused without waiting for data.
    const auto start = std::chrono::steady_clock::now();
    const FileRead r = readOutsideFile(p, 100);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(r.status, c.status);
    // Searching for an empty text succeeds at position 0, so this check asks nothing of the Ok
    // rows.
    EXPECT_NE(r.problem(100).find(c.problem), std::string::npos) << r.problem(100);
    // A refused read hands back no text, not even the part that fits under the cap.
    EXPECT_TRUE(r.ok() || r.text.empty());
    // Size plays no part here: the file of 101 bytes is still a regular file, though reading it is
    // refused.
    EXPECT_EQ(isRegularFile(p), c.status == Status::Ok || c.status == Status::TooLarge);
  }
  // A header of a longer file, and nothing from a pipe.
  std::ofstream(d / "long") << std::string(50, 'a') << "b";
  // The file has 51 bytes, more than the 33 asked for. Reading a start cuts the text there instead
  // of reporting TooLarge.
  EXPECT_EQ(readOutsideFileStart(d / "long", 33).text, std::string(33, 'a'));
  EXPECT_EQ(readOutsideFileStart(d / "f5", 33).status, Status::NotRegular);
}

TEST(OutsideFile, JsonIsRefusedWhenDeepOrCutByANulByte) {
  const struct {
    const char* what;
    // A std::string, so that a row can hold NUL bytes; those rows pass an explicit length, as a
    // plain literal would end at the first NUL.
    std::string text;
    bool comments;
    const char* error;  // empty: parses
  } cases[] = {
      {"as deep as allowed", nested(kMaxJsonDepth), false, ""},
      {"one level deeper", nested(kMaxJsonDepth + 1), false, "nested deeper than 64 levels (at byte 65)"},
      {"far deeper (the stack would run out)", nested(1'000'000), false, "nested deeper than 64"},
      {"deep objects", std::string(100, '{'), false, "nested deeper than 64"},
      {"brackets inside a text do not count", "[\"" + std::string(100, '[') + "\\\"[\"]", false, ""},
      {"brackets inside a comment do not count", "// " + std::string(100, '[') + "\n/* {{{{ */ [1]", true, ""},
      {"a comment only where allowed", "/* x */ [1]", false, "not valid JSON"},
      {"text after a NUL byte", std::string("{\"a\":1}\0{\"b\":[[[", 15), false, "a NUL byte at byte 8"},
      {"a NUL byte in a text", std::string("[\"a\0b\"]", 7), false, "a NUL byte at byte 4"},
      {"a NUL byte in a comment", std::string("[1] // \0", 8), true, "a NUL byte at byte 8"},
      {"a number too large", "[1e999]", false, "not valid JSON"},
      {"syntax", "{\"a\":", false, "not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a number because a default json is already null: the null check below then shows
    // that a failed parse resets the value.
    nlohmann::json j = 5;
    std::string error;
    const bool ok = parseOutsideJson(c.text, j, error, JsonLimits{.comments = c.comments});
    // An empty error in the row means that the text must parse.
    EXPECT_EQ(ok, *c.error == '\0') << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(ok || j.is_null());
  }
  // The position counts bytes from 1: with two levels allowed, the third bracket of [[[1]]] is the
  // one refused, so at becomes 3.
  std::size_t at = 0;
  std::string error;
  nlohmann::json j;
  EXPECT_FALSE(parseOutsideJson("[[[1]]]", j, error, JsonLimits{.maxDepth = 2}, &at));
  EXPECT_EQ(at, 3u);
}

}  // namespace
}  // namespace hd
