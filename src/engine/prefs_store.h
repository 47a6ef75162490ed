#pragma once
// The preferences store: the game's only persistent medium, a map of text
// keys to 32-bit integers. Writes change memory at once; save() (called at
// the end of every frame that had writes) hands a snapshot to one writer
// thread, which writes the whole store atomically so a killed process never
// leaves a damaged file. The frame never waits for the disk. Without threads
// (the browser build) the write happens inside save().
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace hd {

class Log;

class PrefsStore {
 public:
  // A store that lives in memory only (tests, benchmarks).
  PrefsStore();
  // A store backed by <dataDir>/prefs.json, loaded at once. `log` may be null.
  PrefsStore(std::filesystem::path dataDir, Log* log);
  // Finishes the snapshot handed over last (not what changed since).
  ~PrefsStore();
  PrefsStore(PrefsStore&&) noexcept;
  PrefsStore& operator=(PrefsStore&&) noexcept;

  std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
  // False (and logged) when the key is refused: one that is not valid UTF-8
  // would make the whole file unreadable.
  bool setInt(std::string_view key, std::int32_t value);
  bool has(std::string_view key) const;
  std::size_t size() const { return values_.size(); }
  const std::map<std::string, std::int32_t, std::less<>>& values() const { return values_; }

  bool dirty() const { return dirty_; }
  // Hands the store to the writer if anything changed since the last save
  // and returns at once; a snapshot still waiting is replaced (latest wins).
  // Also takes in what the writer finished: a failed write is logged (once
  // per run of failures) and marks the store dirty, so the next save tries
  // again. Allocates nothing when there is nothing to save.
  void save();
  // save(), unless the writer is still busy with the last snapshot (writing
  // it or pausing after it): then the store stays dirty for a later call.
  // For a caller that saves every frame: the snapshot is made once per write
  // instead of once per frame.
  void saveSoon();
  // Waits until the writer has written every snapshot handed to it (and
  // what saveSoon() put off).
  void waitIdle();
  // save() and waitIdle(): the store is on disk when it returns true. False
  // (and logged) when the file could not be written; the data stays in
  // memory and the next save tries again.
  bool flush();

  bool fileBacked() const { return !dir_.empty(); }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path file() const { return dir_ / "prefs.json"; }

  // Outcome of the last write the writer thread finished, as taken in by the
  // last save() or flush(), for the game to poll. `reason` is short, for the
  // player ("the disk is full"); the log has the details.
  struct WriteStatus {
    bool ok = true;
    std::string reason;
    std::string reasonId;  // the same in the catalogue, for the banner
    std::uint64_t attempts = 0;  // writes finished so far
  };
  const WriteStatus& lastWrite() const { return status_; }

  // Counts writes (tests and benchmarks measure save points with it).
  std::uint64_t writeCount() const { return writes_; }

 private:
  class Writer;
  void load();
  void report(const std::string& message);
  // Takes in the outcome of a finished write, if there is a new one.
  void collect();

  std::filesystem::path dir_;
  Log* log_ = nullptr;
  std::map<std::string, std::int32_t, std::less<>> values_;
  bool dirty_ = false;
  bool deferred_ = false;  // saveSoon() left changes for later
  std::uint64_t writes_ = 0;
  std::string buffer_;  // the snapshot being made, reused
  std::unique_ptr<Writer> writer_;  // started at the first save to disk
  std::uint64_t handed_ = 0;        // snapshots handed to the writer
  std::uint64_t collected_ = 0;     // the last one whose outcome was taken in
  bool flushFailing_ = false;  // reported once per run of failures
  bool backupFailing_ = false;
  WriteStatus status_;
};

}  // namespace hd
