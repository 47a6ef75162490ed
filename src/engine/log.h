#pragma once
// The debug log: diagnostics only, nothing in the game depends on it.
// Lines go to an in-memory tail (read by tests and the console's `log`), to
// harbour-days.log in the data directory when one is set, and to stderr with
// --verbose. File output is buffered and written once per frame. Control
// bytes in a line are escaped, so text from outside cannot forge lines.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

// Control bytes as C escapes (\n, \t, \x1b, ...), and bytes that are not
// valid UTF-8 or are C1 controls as \xNN; everything else as it is.
std::string escapeControl(std::string_view s);

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  // Opens (appends to) the log file. Failure is reported on stderr and the
  // log keeps working in memory.
  void openFile(const std::filesystem::path& file);
  void setVerbose(bool v) { verbose_ = v; }

  // A debug line of the game.
  void debug(std::string_view line);
  // A problem the player or maintainer must see: always printed on stderr too.
  void error(std::string_view line);

  // Lines written since the last call (the console's `log`).
  std::vector<std::string> takeRecent();
  // Every line written in this process, oldest first (bounded).
  const std::vector<std::string>& all() const { return all_; }
  bool contains(std::string_view needle) const;

  // Writes buffered file output; called at the end of every frame and at exit.
  void flush();

 private:
  void append(std::string_view line, bool toStderr);

  std::FILE* file_ = nullptr;
  std::string pending_;
  std::vector<std::string> recent_;
  std::vector<std::string> all_;
  bool verbose_ = false;
};

}  // namespace hd
