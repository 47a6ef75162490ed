#pragma once
// The preferences store: the game's only persistent medium, a map of text
// keys to 32-bit integers. Writes change memory at once; flush() (called by
// the engine at the end of every frame that had writes, and at exit) writes
// the whole store atomically so a killed process never leaves a damaged file.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace hd {

class Log;

class PrefsStore {
 public:
  // A store that lives in memory only (tests, benchmarks).
  PrefsStore() = default;
  // A store backed by <dataDir>/prefs.json, loaded at once. `log` may be null.
  PrefsStore(std::filesystem::path dataDir, Log* log);

  std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
  // False (and logged) when the key is refused: one that is not valid UTF-8
  // would make the whole file unreadable.
  bool setInt(std::string_view key, std::int32_t value);
  bool has(std::string_view key) const;
  std::size_t size() const { return values_.size(); }
  const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }

  bool dirty() const { return dirty_; }
  // Writes the store if anything changed since the last flush. Returns false
  // (and logs why) when the file could not be written; the data stays in
  // memory and the next flush tries again.
  bool flush();

  bool fileBacked() const { return !dir_.empty(); }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file() const { return dir_ / "prefs.json"; }

  // Outcome of the last attempt to write the file, for the game to poll after
  // a flush (a writer thread may make the attempt later than the flush call).
  // `reason` is short, for the player ("the disk is full"); the log has the
  // details.
  struct WriteStatus {
    bool ok = true;
    std::string reason;
    std::uint64_t attempts = 0;
  };
  const WriteStatus& lastWrite() const { return status_; }

  // Counts writes (tests and benchmarks measure save points with it).
  std::uint64_t writeCount() const { return writes_; }

 private:
  void load();
  void report(const std::string& message);

  std::filesystem::path dir_;
  Log* log_ = nullptr;
  std::map<std::string, std::int32_t, std::less<>> values_;
  bool dirty_ = false;
  std::uint64_t writes_ = 0;
  std::string buffer_;         // reused by flush
  bool flushFailing_ = false;  // reported once per run of failures
  bool backupFailing_ = false;
  WriteStatus status_;
};

}  // namespace hd
