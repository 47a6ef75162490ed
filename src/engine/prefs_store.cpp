#include "engine/prefs_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"
#include "engine/outside_file.h"
#include "engine/utf8.h"

// The browser build has no threads: there the store is written in save().
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define HD_PREFS_THREAD 0
#else
#define HD_PREFS_THREAD 1
#endif

namespace hd {

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::int32_t, std::less<>>;

constexpr const char* kTmp = "prefs.json.tmp";
constexpr const char* kBak = "prefs.json.bak";
constexpr const char* kBakTmp = "prefs.json.bak.tmp";
// A store is one object of numbers; a little room for a future shape.
constexpr int kMaxStoreDepth = 4;

std::string errnoText(int err) { return std::strerror(err); }

// What a failed save means for the player, by the error the system gave: a
// catalogue id for the banner, and its English for the log and the console.
struct PlayerReason {
  const char* id;
  std::string text;
};

PlayerReason playerReason(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return {"save.reason.disk_full", "the disk is full"};
    case EROFS:
    case EACCES:
    case EPERM:
      return {"save.reason.read_only", "the data folder is read-only"};
    case EISDIR:
    case ENOTDIR:
    case EEXIST:
    case ENOTEMPTY:
      return {"save.reason.in_the_way", "something is in the way of the save file"};
    case ENOENT:
      return {"save.reason.folder_missing", "the data folder is missing"};
    default:
      // The system's words stay in the log and the console; the banner says
      // it in the player's language without them.
      return {"save.reason.cannot_write", "the save file cannot be written (" + errnoText(err) + ")"};
  }
}

void setReason(PrefsStore::WriteStatus& status, PlayerReason reason) {
  status.reasonId = reason.id;
  status.reason = std::move(reason.text);
}

// Hand-assembled because flush runs every frame with writes; nlohmann only
// reads. Keys are known to be valid UTF-8, so only quoting is needed.
void serialize(const Values& values, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.clear();
  out.reserve(values.size() * 32 + 4);
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : values) {
    if (!first) out.push_back(',');
    first = false;
    out.push_back('"');
    for (const char ch : key) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out.push_back('\\');
        out.push_back(ch);
      } else if (c < 0x20) {
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
      } else {
        out.push_back(ch);
      }
    }
    out.append("\":");
    char num[16];
    const auto res = std::to_chars(num, num + sizeof num, value);
    out.append(num, res.ptr);
  }
  out.append("}\n");
}

// Reads a whole file. nullopt with `err` set when it does not exist or
// cannot be read.
std::optional<std::string> readWhole(const fs::path& path, int& err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  std::string text;
  char buf[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buf, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

// Parses and validates a store. Returns what is wrong, or nullopt when good.
std::optional<std::string> parseStore(const std::string& text, Values& out) {
  if (text.empty()) return "the file is empty";
  nlohmann::json j;
  std::string error;
  // A store is one flat object: nesting is refused before anything is built.
  if (!parseOutsideJson(text, j, error, JsonLimits{.maxDepth = kMaxStoreDepth})) return error;
  if (!j.is_object()) return std::string("expected a JSON object, found ") + j.type_name();
  Values parsed;
  for (const auto& [key, value] : j.items()) {
    bool ok = false;
    if (value.is_number_unsigned()) {
      ok = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    } else if (value.is_number_integer()) {
      const auto v = value.get<std::int64_t>();
      ok = v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
    }
    if (!ok) {
      // Only a plain value is printed; an array or object is named by its kind.
      std::string shown = value.is_structured() ? std::string("an ") + value.type_name() : value.dump();
      if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
      const std::string name = key.size() > 40 ? key.substr(0, 40) + "..." : key;
      return "value of \"" + name + "\" is " + shown + ", not a 32-bit integer";
    }
    parsed.emplace(key, static_cast<std::int32_t>(value.get<std::int64_t>()));
  }
  out = std::move(parsed);
  return std::nullopt;
}

// A free name `<path>.damaged-<UTC time>` to keep a bad file under.
fs::path damagedName(const fs::path& path) {
  char stamp[32] = "unknown-time";
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (gmtime_r(&now, &tm)) std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  const std::string base = path.string() + ".damaged-" + stamp;
  fs::path candidate = base;
  for (int n = 1;; ++n) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    candidate = base + "-" + std::to_string(n);
  }
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Writes `data` to a new file and syncs it. Returns 0 or the errno.
int writeFileSynced(const fs::path& path, const std::string& data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int err = 0;
  if (!writeAll(fd, data.data(), data.size()) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) ::unlink(path.c_str());
  return err;
}

int syncDir(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = 0;
  // Some filesystems cannot sync a directory; the rename is still in place.
  if (::fsync(fd) != 0 && errno != EINVAL) err = errno;
  ::close(fd);
  return err;
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path dataDir, Log* log) : dir_(std::move(dataDir)), log_(log) {
  if (dir_.empty()) return;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec || !fs::is_directory(dir_)) {
    report("harbour-days: cannot create data directory " + dir_.string() + ": " +
           (ec ? ec.message() : std::string("not a directory")) + "; preferences will not be saved this session");
    status_.ok = false;
    setReason(status_, ec ? playerReason(ec.value())
                          : PlayerReason{"save.reason.folder_in_the_way", "something is in the way of the data folder"});
    dir_.clear();
    return;
  }
  load();
}

std::int32_t PrefsStore::getInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PrefsStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

bool PrefsStore::setInt(std::string_view key, std::int32_t value) {
  ++writes_;
  const auto it = values_.find(key);
  if (it != values_.end()) {
    // Same value: nothing for the next flush to do.
    if (it->second != value) {
      it->second = value;
      dirty_ = true;
    }
    return true;
  }
  // A key the JSON reader would reject would damage the whole file.
  if (!validUtf8(key)) {
    report("harbour-days: ignoring preference with a key that is not valid UTF-8");
    return false;
  }
  values_.emplace(key, value);
  dirty_ = true;
  return true;
}

// ---- the writer

namespace {

// What one write of the store came to. Texts, not log lines: the writer
// thread does not touch the log; the main thread reports them.
struct WriteOutcome {
  std::string error;          // empty: prefs.json holds the snapshot
  std::string backupError;    // empty: the previous file is kept as the backup
  int err = 0;                // the system's error behind `error`
  std::uint64_t written = 0;  // writes the writer has made, this one included
};

// Writes `text` as <dir>/prefs.json: a synced temporary file renamed over
// the old one, which is kept as the backup first.
WriteOutcome writeStore(const fs::path& dir, const std::string& text) {
  WriteOutcome out;
  const fs::path target = dir / "prefs.json";
  const fs::path tmp = dir / kTmp;
  const fs::path bak = dir / kBak;
  const fs::path bakTmp = dir / kBakTmp;
  const auto fail = [&](const char* what, const fs::path& path, int err) {
    out.error = std::string(what) + " " + path.string() + ": " + errnoText(err);
    out.err = err;
    return out;
  };

  if (const int err = writeFileSynced(tmp, text)) return fail("writing", tmp, err);

  // Keep the previous good file as the backup. Linking means prefs.json is
  // never absent, and each rename replaces its target in one step.
  const auto backupFailed = [&](int err) {
    // The main save matters more than the backup; carry on without it.
    ::unlink(bakTmp.c_str());
    out.backupError = "cannot back up preferences to " + bak.string() + ": " + errnoText(err);
  };
  ::unlink(bakTmp.c_str());
  bool haveBakTmp = ::link(target.c_str(), bakTmp.c_str()) == 0;
  if (!haveBakTmp && errno != ENOENT) {  // ENOENT: first save, nothing to keep yet
    // No hard links on this filesystem: copy instead.
    int err = 0;
    const auto old = readWhole(target, err);
    if (old) err = writeFileSynced(bakTmp, *old);
    if (err == 0) {
      haveBakTmp = true;
    } else if (err != ENOENT) {
      backupFailed(err);
    }
  }
  if (haveBakTmp && ::rename(bakTmp.c_str(), bak.c_str()) != 0) backupFailed(errno);

  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return fail("replacing", target, err);
  }
  if (const int err = syncDir(dir)) return fail("syncing directory of", target, err);
  return out;
}

}  // namespace

// One thread that writes the snapshots handed to it, newest only: a snapshot
// not yet started is replaced by a newer one. The main thread holds the lock
// only to swap buffers, never while the disk works.
class PrefsStore::Writer {
 public:
  explicit Writer(fs::path dir) : dir_(std::move(dir)) {
#if HD_PREFS_THREAD
    thread_ = std::thread([this] { run(); });
#endif
  }
  ~Writer() {
#if HD_PREFS_THREAD
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
#endif
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Swaps `text` in as snapshot number `seq`; `text` comes back holding the
  // replaced buffer, so its memory is used again.
  void hand(std::string& text, std::uint64_t seq) {
#if HD_PREFS_THREAD
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_.swap(text);
      pendingSeq_ = seq;
      // A writer busy writing or pausing takes the newest snapshot when it is
      // done: waking it for each one would cost two context switches a save.
      wake = !busy_.load(std::memory_order_relaxed);
    }
    if (wake) wake_.notify_one();
#else
    finish(writeStore(dir_, text), seq);
#endif
  }

  void waitIdle() {
#if HD_PREFS_THREAD
    std::unique_lock<std::mutex> lock(mutex_);
    hurry_ = true;  // no pause before what is waiting
    wake_.notify_one();
    idle_.wait(lock, [this] { return pendingSeq_ == 0 && !busy_.load(std::memory_order_relaxed); });
#endif
  }

  // True while the writer writes or pauses after a write; no lock.
  bool busy() const {
#if HD_PREFS_THREAD
    return busy_.load(std::memory_order_relaxed);
#else
    return false;
#endif
  }

  // The number of the last snapshot written; no lock, so a frame can look
  // every time at no cost.
  std::uint64_t done() const { return done_.load(std::memory_order_acquire); }
  // The outcome of that write.
  WriteOutcome outcome() {
    std::lock_guard<std::mutex> lock(mutex_);
    return outcome_;
  }

 private:
  void finish(WriteOutcome out, std::uint64_t seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    out.written = ++written_;
    outcome_ = std::move(out);
    done_.store(seq, std::memory_order_release);
  }

#if HD_PREFS_THREAD
  void run() {
    std::string text;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || pendingSeq_ != 0; });
      if (pendingSeq_ == 0) return;  // stopping, and the last snapshot is written
      text.swap(pending_);
      const std::uint64_t seq = pendingSeq_;
      pendingSeq_ = 0;
      busy_.store(true, std::memory_order_relaxed);
      lock.unlock();
      WriteOutcome out = writeStore(dir_, text);
      lock.lock();
      out.written = ++written_;
      outcome_ = std::move(out);
      done_.store(seq, std::memory_order_release);
      // A short pause between writes: the snapshots handed meanwhile replace
      // each other, so a game saving every frame syncs the disk a few times a
      // second, not once per fsync. Exit and waitIdle() cut it short.
      wake_.wait_for(lock, kGap, [this] { return stop_ || hurry_; });
      busy_.store(false, std::memory_order_relaxed);
      if (pendingSeq_ == 0) {
        hurry_ = false;
        idle_.notify_all();
      }
    }
  }
#endif

  const fs::path dir_;
  std::mutex mutex_;
  std::atomic<std::uint64_t> done_{0};
  WriteOutcome outcome_;
  std::uint64_t written_ = 0;
#if HD_PREFS_THREAD
  std::condition_variable wake_, idle_;
  std::string pending_;
  std::uint64_t pendingSeq_ = 0;  // 0: nothing waiting
  std::atomic<bool> busy_{false};  // written under the lock, read without it by busy()
  bool stop_ = false;
  bool hurry_ = false;  // someone waits for the writer to be idle
  static constexpr std::chrono::milliseconds kGap{100};
  std::thread thread_;
#endif
};

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() = default;
PrefsStore::PrefsStore(PrefsStore&&) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&&) noexcept = default;

void PrefsStore::save() {
  deferred_ = false;
  collect();
  if (!dirty_) return;
  dirty_ = false;
  if (!fileBacked()) return;
  serialize(values_, buffer_);
  if (!writer_) writer_ = std::make_unique<Writer>(dir_);
  writer_->hand(buffer_, ++handed_);
  collect();  // without a thread the write is done already
}

void PrefsStore::saveSoon() {
  if (writer_ && writer_->busy()) {
    collect();
    deferred_ = dirty_;
    return;
  }
  save();
}

void PrefsStore::waitIdle() {
  if (deferred_) save();  // what saveSoon() left for later is waited for too
  if (writer_) writer_->waitIdle();
  collect();
}

bool PrefsStore::flush() {
  save();
  waitIdle();
  return !fileBacked() || status_.ok;  // a store kept in memory only has nothing to fail
}

void PrefsStore::collect() {
  if (!writer_) return;
  const std::uint64_t done = writer_->done();
  if (done == collected_) return;
  collected_ = done;
  WriteOutcome out = writer_->outcome();
  status_.attempts = out.written;
  status_.ok = out.error.empty();
  setReason(status_, status_.ok ? PlayerReason{"", {}} : playerReason(out.err));
  if (!out.backupError.empty()) {
    if (!backupFailing_) report("harbour-days: " + out.backupError);
    backupFailing_ = true;
  } else if (status_.ok) {
    backupFailing_ = false;
  }
  if (status_.ok) {
    if (flushFailing_ && log_) log_->debug("prefs: saving works again");
    flushFailing_ = false;
    return;
  }
  // Only the first of a run of failures is reported: a save is retried
  // every frame and a full disk should not flood the log.
  if (!flushFailing_) report("harbour-days: cannot save preferences: " + out.error);
  flushFailing_ = true;
  // The data stays in memory; unless something newer is on its way, the
  // next save writes it again.
  if (done == handed_) dirty_ = true;
}

void PrefsStore::load() {
  const fs::path target = file();
  const fs::path bak = dir_ / kBak;
  // Leftovers of a flush that was cut short; the files they were meant to
  // replace are still whole.
  ::unlink((dir_ / kTmp).c_str());
  ::unlink((dir_ / kBakTmp).c_str());

  // Moves a bad file aside rather than letting a later flush overwrite it.
  // Returns the new name, or empty (with `err` set) when it could not move.
  const auto moveAside = [](const fs::path& path, int& err) -> fs::path {
    const fs::path aside = damagedName(path);
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    err = errno;
    return {};
  };

  enum class Backup { Loaded, Missing, Bad };
  std::string backupProblem;
  const auto fromBackup = [&]() {
    const FileRead got = readOutsideFile(bak, kMaxStoreBytes);
    if (got.status == FileRead::Status::Missing) return Backup::Missing;
    if (!got.ok()) {
      backupProblem = got.problem(kMaxStoreBytes);
      return Backup::Bad;
    }
    if (auto bad = parseStore(got.text, values_)) {
      backupProblem = *bad;
      return Backup::Bad;
    }
    // prefs.json is gone or bad: write the recovered state back soon.
    dirty_ = true;
    return Backup::Loaded;
  };

  // A folder, pipe, device or oversized file in its place is damaged like
  // any other: a full store is a few KB.
  const FileRead got = readOutsideFile(target, kMaxStoreBytes);
  if (got.status == FileRead::Status::Missing) {
    switch (fromBackup()) {
      case Backup::Loaded:
        if (log_) log_->debug("prefs: " + target.string() + " missing, restored from " + bak.string());
        return;
      case Backup::Missing:
        return;  // first run
      case Backup::Bad: {
        // An orphaned bad backup: keep it for inspection, start fresh.
        int moveErr = 0;
        const fs::path aside = moveAside(bak, moveErr);
        report("harbour-days: preferences backup " + bak.string() + " is damaged (" + backupProblem + "); " +
               (aside.empty() ? "could not move it aside (" + errnoText(moveErr) + ")"
                              : "moved it aside to " + aside.string()) +
               "; starting with empty preferences");
        return;
      }
    }
  }

  std::string problem;
  if (!got.ok()) {
    problem = got.problem(kMaxStoreBytes);
  } else if (auto bad = parseStore(got.text, values_)) {
    problem = *bad;
  } else {
    return;
  }

  std::string msg = "harbour-days: preferences file " + target.string() + " is damaged (" + problem + "); ";
  int moveErr = 0;
  const fs::path aside = moveAside(target, moveErr);
  if (aside.empty()) {
    // Never let a flush overwrite a save we could not set aside.
    msg += "could not move it aside (" + errnoText(moveErr) + "), so preferences will not be saved this session; ";
    status_.ok = false;
    setReason(status_, {"save.reason.not_set_aside", "the old save file could not be set aside"});
    dir_.clear();
  } else {
    msg += "moved it aside to " + aside.string() + "; ";
  }
  switch (fromBackup()) {
    case Backup::Loaded:
      msg += "continuing from backup " + bak.string();
      break;
    case Backup::Missing:
      msg += "no backup, starting with empty preferences";
      break;
    case Backup::Bad: {
      // The next flush would replace the backup: keep it for a look as well.
      int bakErr = 0;
      const fs::path bakAside = moveAside(bak, bakErr);
      msg += "backup " + bak.string() + " is unusable too (" + backupProblem + "), " +
             (bakAside.empty() ? "could not move it aside (" + errnoText(bakErr) + ")"
                               : "moved it aside to " + bakAside.string()) +
             "; starting with empty preferences";
      break;
    }
  }
  report(msg);
}

void PrefsStore::report(const std::string& message) {
  if (log_) {
    log_->error(message);
  } else {
    std::cerr << escapeControl(message) << "\n";
  }
}

}  // namespace hd
