#pragma once
// The debug log: diagnostics only, nothing in the game depends on it.
// Lines go to an in-memory tail (read by tests and the console's `log`), to
// harbour-days.log in the data directory when one is set, and to stderr with
// --verbose. File output is buffered and written at a frame's end once a
// quarter second has passed or 8 KB are waiting (an error at once); frames
// that come faster than one a millisecond (headless) look at the clock about
// once a millisecond, not at each frame's end. Control
// bytes in a line are escaped, so text from outside cannot forge lines.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

// Control bytes as C escapes (\n, \t, \x1b, ...), and bytes that are not
// valid UTF-8 or are C1 controls as \xNN; everything else as it is.
std::string escapeControl(std::string_view s);
// The same, into `out` (its memory used again).
void escapeControlInto(std::string_view s, std::string& out);

class Log {
 public:
  // The kept lines, oldest first, as views into the log (valid until the
  // next line is written).
  class Lines {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = std::string_view;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = std::string_view;
      iterator() = default;
      iterator(const Log* log, std::size_t i) : log_(log), i_(i) {}
      std::string_view operator*() const { return log_->line(i_); }
      iterator& operator++() {
        ++i_;
        return *this;
      }
      iterator operator++(int) {
        iterator was = *this;
        ++i_;
        return was;
      }
      friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

     private:
      const Log* log_ = nullptr;
      std::size_t i_ = 0;
    };
    explicit Lines(const Log& log) : log_(log) {}
    iterator begin() const { return {&log_, 0}; }
    iterator end() const { return {&log_, size()}; }
    std::size_t size() const { return log_.starts_.size(); }
    bool empty() const { return size() == 0; }
    std::string_view back() const { return log_.line(size() - 1); }

   private:
    const Log& log_;
  };

  Log();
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
  Lines all() const { return Lines(*this); }
  bool contains(std::string_view needle) const;

  // Writes buffered file output when it is due; called at the end of every
  // frame. The destructor writes what is left.
  void flush();

 private:
  void append(std::string_view line, bool toStderr);
  std::string_view line(std::size_t i) const;
  void dropOldest(std::size_t n);
  void writePending(std::chrono::steady_clock::time_point now);
  static constexpr std::size_t kFlushBytes = 8192;
  static constexpr std::chrono::milliseconds kFlushEvery{250};

  std::FILE* file_ = nullptr;
  std::string pending_;
  bool errorPending_ = false;
  std::chrono::steady_clock::time_point lastWrite_{};
  // Flushes that pass without reading the clock, and how many to let pass:
  // doubled while the clock moves less than a millisecond between reads.
  std::uint32_t sinceClock_ = 0, skipClock_ = 0;
  std::chrono::steady_clock::time_point lastClock_{};
  // The kept lines one after the other in one text, and where each starts:
  // a line written allocates nothing once the text has room.
  std::string text_;
  std::vector<std::uint32_t> starts_;
  std::size_t recentFrom_ = 0;  // the first line takeRecent() has not given out
  std::string escaped_;         // a line being escaped
  bool verbose_ = false;
};

}  // namespace hd
