/*
 * Runs PrefsStore on real files in a new temporary directory for each test, and checks both the
 * values it returns and the files it leaves behind. Constructing a store loads prefs.json, or
 * prefs.json.bak when the main file is missing or damaged, so tests that need a bad file write it
 * first. After that setInt changes memory, flush saves and waits, and save hands a snapshot to a
 * writer thread whose result is polled through lastWrite. What reached the disk is mostly checked
 * by opening a second store on the same directory. The longest test forks writers and kills them
 * in mid-work.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs_store.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// Both ends of the range must survive a save; the damage table below holds the values one step
// outside them, 2147483648 and -2147483649.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Gives each test its own directory tree and helpers to plant and inspect files behind the store's
// back.
class PrefsStoreTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place and creates the directory, so it needs a writable
  // string, which afterwards holds the real name.
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hd-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
    root_ = tmpl;
    // Only named, not created: a test that writes no file first leaves it to the store to create
    // its directory.
    dir_ = root_ / "data";
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Creates the data directory if needed and replaces the file. The stream is a temporary, closed
  // at the end of the statement, so the bytes can be read by a store opened next.
  void write(const std::string& name, const std::string& content) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Needs an existing dir_, as the iterator throws without one. The match is at the start of the
  // name, so "prefs.json.damaged-" does not pick up "prefs.json.bak.damaged-". The order of the
  // result is unspecified.
  std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
  }
  // Identifies the file behind a name, or gives 0 if there is none. A changed number shows that a
  // save put a new file in place; an unchanged one shows that the file was not replaced.
  static ino_t inode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  fs::path root_;
  fs::path dir_;
};

TEST_F(PrefsStoreTest, RoundTripsAcrossStores) {
  // The comparator is part of the map's type, and comparing with values() below needs the same
  // type. The keys cover the empty string, characters that JSON must escape, and UTF-8 of two and
  // three bytes.
  const std::map<std::string, std::int32_t, std::less<>> expected = {{"day", 12},
                                                                     {"coins", kMax},
                                                                     {"debt", kMin},
                                                                     {"zero", 0},
                                                                     {"minus.one", -1},
                                                                     {"", 7},
                                                                     {"quote\"back\\slash", 3},
                                                                     {"ctl\n\t\x01", 4},
                                                                     {"caf\xc3\xa9.\xe2\x9a\x93", 5}};
  {
    PrefsStore store(dir_ / "nested", nullptr);  // the data dir does not exist yet
    ASSERT_TRUE(store.fileBacked());
    for (const auto& [k, v] : expected) store.setInt(k, v);
    store.setInt("day", 13);  // last write wins
    EXPECT_EQ(store.getInt("day", 0), 13);
    EXPECT_TRUE(store.dirty());
    // Counts calls, not keys: nine keys and the second write of "day" make 10.
    EXPECT_EQ(store.writeCount(), expected.size() + 1);
    ASSERT_TRUE(store.flush());
    EXPECT_FALSE(store.dirty());
  }
  Log log;
  PrefsStore again(dir_ / "nested", &log);
  // A new store must hold exactly the saved keys, with 13 in place of the first value of "day".
  auto want = expected;
  want["day"] = 13;
  EXPECT_EQ(again.values(), want);
  EXPECT_FALSE(again.dirty());
  EXPECT_FALSE(again.has("missing"));
  EXPECT_EQ(again.getInt("missing", -42), -42);
  EXPECT_EQ(again.getInt("coins", 0), kMax);
  // A normal load logs nothing.
  EXPECT_TRUE(log.all().empty());
}

TEST_F(PrefsStoreTest, FlushWritesOnlyWhenSomethingChanged) {
  const fs::path file = dir_ / "prefs.json";
  {
    PrefsStore store(dir_, nullptr);
    // Flushing an unchanged store succeeds without creating a file.
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(fs::exists(file));  // nothing written yet, nothing to save
    store.setInt("a", 1);
    ASSERT_TRUE(store.flush());
  }
  const ino_t first = inode(file);
  ASSERT_NE(first, 0u);

  // A second store starts from the loaded value, so the comparison that decides whether a write
  // changes anything must work against loaded data too.
  PrefsStore store(dir_, nullptr);
  EXPECT_TRUE(store.flush());
  store.setInt("a", 1);  // same value: a write, but nothing to save
  EXPECT_EQ(store.writeCount(), 1u);
  EXPECT_FALSE(store.dirty());
  EXPECT_TRUE(store.flush());
  EXPECT_EQ(inode(file), first);

  store.setInt("a", 2);
  ASSERT_TRUE(store.flush());
  // A real change gives prefs.json a new inode: the save replaces the file instead of writing into
  // it.
  EXPECT_NE(inode(file), first);
  EXPECT_EQ(PrefsStore(dir_, nullptr).getInt("a", 0), 2);
}

TEST_F(PrefsStoreTest, KeepsPreviousSaveAsBackupAndRecoversFromIt) {
  {
    PrefsStore store(dir_, nullptr);
    store.setInt("day", 1);
    ASSERT_TRUE(store.flush());
    store.setInt("day", 2);
    ASSERT_TRUE(store.flush());
  }
  // The second flush keeps the first save as the backup. The texts are compared whole, so the
  // compact form and the final newline are part of what is checked.
  EXPECT_EQ(read(dir_ / "prefs.json.bak"), "{\"day\":1}\n");
  EXPECT_EQ(read(dir_ / "prefs.json"), "{\"day\":2}\n");

  // A missing main file is not damage: the store takes the backup, one save behind, and logs only
  // that it restored it.
  fs::remove(dir_ / "prefs.json");
  Log log;
  PrefsStore store(dir_, &log);
  EXPECT_EQ(store.getInt("day", 0), 1);
  EXPECT_FALSE(log.contains("damaged"));
  EXPECT_TRUE(log.contains("restored from"));
  // The recovered state goes back into prefs.json on the next flush.
  EXPECT_TRUE(store.dirty());
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(read(dir_ / "prefs.json"), "{\"day\":1}\n");
}

// A half-written temporary file must neither replace a good prefs.json nor count as damage, and
// loading clears prefs.json.tmp away.
TEST_F(PrefsStoreTest, IgnoresLeftoversOfAnInterruptedFlush) {
  write("prefs.json", "{\"day\":5}");
  write("prefs.json.tmp", "{\"day\":");
  write("prefs.json.bak.tmp", "garbage");
  Log log;
  PrefsStore store(dir_, &log);
  EXPECT_EQ(store.getInt("day", 0), 5);
  EXPECT_FALSE(log.contains("damaged"));
  EXPECT_TRUE(filesStartingWith("prefs.json.damaged").empty());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

// Runs each kind of bad content with and without a backup. One unusable value condemns the whole
// file: in the truncated row even the readable "day" of 3 is not taken over.
TEST_F(PrefsStoreTest, DamagedFileIsKeptAsideAndBackupOrEmptyStoreUsed) {
  struct Case {
    const char* name;
    std::string content;
    const char* explains;  // part of the message that says what is wrong
  };
  const std::vector<Case> cases = {
      {"not json", "hello fisher", "not valid JSON"},
      {"truncated", "{\"day\":3,\"coins\":", "not valid JSON"},
      {"empty file", "", "empty"},
      {"array", "[1,2,3]", "array"},
      {"string value", "{\"day\":\"3\"}", "\"day\""},
      {"float value", "{\"day\":1.5}", "1.5"},
      {"just past int32", "{\"day\":2147483648}", "2147483648"},
      {"just below int32", "{\"day\":-2147483649}", "-2147483649"},
      {"boolean value", "{\"day\":true}", "\"day\""},
      {"nested object", "{\"day\":{\"n\":1}}", "\"day\""},
  };
  // Eight digits, T, six digits and Z, with nothing after them. The whole name must match, which
  // works because each case starts in an empty directory and so needs no suffix against a clash.
  const std::regex damagedName(R"(prefs\.json\.damaged-\d{8}T\d{6}Z)");
  for (const bool withBackup : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withBackup ? " (with backup)" : " (no backup)"));
      // Removes what the previous case set aside, so that exactly one damaged file is expected
      // below.
      fs::remove_all(dir_);
      write("prefs.json", c.content);
      if (withBackup) write("prefs.json.bak", "{\"day\":2,\"coins\":40}");

      Log log;
      PrefsStore store(dir_, &log);
      EXPECT_TRUE(log.contains("damaged"));
      EXPECT_TRUE(log.contains((dir_ / "prefs.json").string()));
      EXPECT_TRUE(log.contains(c.explains));

      const auto aside = filesStartingWith("prefs.json.damaged-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_TRUE(std::regex_match(aside[0].filename().string(), damagedName)) << aside[0];
      // The file set aside keeps its content byte for byte, so a player's data can still be looked
      // at.
      EXPECT_EQ(read(aside[0]), c.content);
      EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));

      if (withBackup) {
        // These values exist only in the backup, which shows where the store got them.
        EXPECT_EQ(store.getInt("day", 0), 2);
        EXPECT_EQ(store.getInt("coins", 0), 40);
      } else {
        EXPECT_EQ(store.size(), 0u);
      }

      // Playing on saves normally and leaves the damaged file alone.
      store.setInt("day", 9);
      ASSERT_TRUE(store.flush());
      EXPECT_EQ(read(aside[0]), c.content);
      Log log2;
      EXPECT_EQ(PrefsStore(dir_, &log2).getInt("day", 0), 9);
      EXPECT_FALSE(log2.contains("damaged"));
    }
  }
}

// Files made to hurt the reader: each is damaged like any other, moved aside
// within a moment, and the backup is used.
TEST_F(PrefsStoreTest, HostileFilesInThePlaceOfTheStoreAreDamagedFiles) {
  // The brackets balance, so depth is what is wrong with this text, not its syntax.
  const std::string deep = "{\"day\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The two short array rows bracket the depth limit: [1] is shallow enough to be parsed and then
  // refused as an array, while five levels are refused for depth. The oversized row is valid JSON
  // of 1,048,585 bytes, 9 over the limit, so only its size can refuse it.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* explains;
  } cases[] = {
      {"a value nested 100,000 deep", [&](const fs::path& p) { std::ofstream(p) << deep; }, "nested deeper"},
      {"a value nested 5 deep", [](const fs::path& p) { std::ofstream(p) << "{\"day\":[[[[[1]]]]]}"; },
       "nested deeper"},
      {"a shallow array value", [](const fs::path& p) { std::ofstream(p) << "{\"day\":[1]}"; }, "is an array"},
      {"larger than 1 MiB",
       [](const fs::path& p) { std::ofstream(p) << "{\"day\":1" << std::string(1 << 20, ' ') << "}"; },
       "larger than 1 MiB"},
      {"text after a NUL byte", [](const fs::path& p) { std::ofstream(p) << std::string("{\"day\":7}\0junk", 14); },
       "NUL byte"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
  };
  // The second pass puts the bad entry in the backup's place with no main file, so nothing is left
  // to load and "day" falls to the default 0 instead of 2.
  for (const bool inBackup : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (inBackup ? " as the backup, no store" : " as the store"));
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      if (inBackup) {
        c.make(dir_ / "prefs.json.bak");
      } else {
        c.make(dir_ / "prefs.json");
        write("prefs.json.bak", "{\"day\":2}");
      }
      const auto start = std::chrono::steady_clock::now();
      Log log;
      PrefsStore store(dir_, &log);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_TRUE(log.contains("damaged"));
      EXPECT_TRUE(log.contains(c.explains));
      // The name set aside tells which of the two files was bad. Folders, pipes and links are
      // moved like ordinary files.
      EXPECT_EQ(filesStartingWith(inBackup ? "prefs.json.bak.damaged-" : "prefs.json.damaged-").size(), 1u);
      EXPECT_EQ(store.getInt("day", 0), inBackup ? 0 : 2);
      // A bad entry must not push the store into memory-only mode: the name is free again, and the
      // next flush puts a normal file there.
      EXPECT_TRUE(store.fileBacked());
      store.setInt("day", 9);
      ASSERT_TRUE(store.flush());
      EXPECT_EQ(PrefsStore(dir_, nullptr).getInt("day", 0), 9);
    }
  }
}

TEST_F(PrefsStoreTest, RepeatedDamageNeverOverwritesAnEarlierDamagedFile) {
  // Within one second both get the same time stamp; the second needs a suffix.
  write("prefs.json", "first bad");
  ::testing::internal::CaptureStderr();
  { PrefsStore store(dir_, nullptr); }
  // The first store moved its file away, so this creates a new prefs.json instead of overwriting
  // the first one.
  write("prefs.json", "second bad");
  { PrefsStore store(dir_, nullptr); }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("damaged"), std::string::npos) << "without a log, problems go to stderr";

  std::vector<std::string> contents;
  for (const auto& p : filesStartingWith("prefs.json.damaged-")) contents.push_back(read(p));
  // Directory order is unspecified, so the contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"first bad", "second bad"}));
}

// A bad backup is set aside under its own name, and the store starts empty.
TEST_F(PrefsStoreTest, DamagedBackupWithoutMainFileIsKeptAside) {
  write("prefs.json.bak", "{\"day\":");
  Log log;
  PrefsStore store(dir_, &log);
  EXPECT_TRUE(log.contains("damaged"));
  EXPECT_EQ(store.size(), 0u);
  const auto aside = filesStartingWith("prefs.json.bak.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read(aside[0]), "{\"day\":");
}

TEST_F(PrefsStoreTest, DamagedFileAndDamagedBackupAreBothKeptAside) {
  write("prefs.json", "main bad");
  write("prefs.json.bak", "backup bad");
  Log log;
  PrefsStore store(dir_, &log);
  EXPECT_EQ(store.size(), 0u);
  const auto mainAside = filesStartingWith("prefs.json.damaged-");
  const auto bakAside = filesStartingWith("prefs.json.bak.damaged-");
  ASSERT_EQ(mainAside.size(), 1u);
  ASSERT_EQ(bakAside.size(), 1u);
  // The log must name the new path of the backup, so that it can be found.
  EXPECT_TRUE(log.contains(bakAside[0].string()));
  // The next saves write a new backup; neither damaged file is touched.
  store.setInt("day", 4);
  ASSERT_TRUE(store.flush());
  store.setInt("day", 5);
  // Two saves are needed: the first has no previous prefs.json to keep, the second turns the save
  // with 4 into the backup.
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(read(mainAside[0]), "main bad");
  EXPECT_EQ(read(bakAside[0]), "backup bad");
}

TEST_F(PrefsStoreTest, UnusableDataDirFallsBackToMemory) {
  // No directory can be created below a regular file, so opening the store there has to fail.
  write("blocker", "a file where a directory should go");
  Log log;
  PrefsStore store(dir_ / "blocker" / "sub", &log);
  EXPECT_FALSE(store.fileBacked());
  EXPECT_TRUE(log.contains("cannot create data directory"));
  store.setInt("day", 4);
  EXPECT_EQ(store.getInt("day", 0), 4);
  // Without a file, flush still reports success and clears the dirty flag, so a caller that saves
  // repeatedly sees no lasting failure.
  EXPECT_TRUE(store.flush());
  EXPECT_FALSE(store.dirty());
}

TEST_F(PrefsStoreTest, FailedFlushKeepsDataDirtyAndRetries) {
  Log log;
  PrefsStore store(dir_, &log);
  // Comes after the store is constructed, because the constructor creates dir_ and clears a
  // leftover at this name. Opening a directory for writing fails with EISDIR, the reason expected
  // in the log.
  fs::create_directory(dir_ / "prefs.json.tmp");  // the temp file cannot be created
  store.setInt("day", 3);
  EXPECT_FALSE(store.flush());
  // The second attempt must fail as well: had the first one cleared the dirty flag, this would
  // return true and the change would be lost.
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(store.dirty());
  EXPECT_EQ(store.getInt("day", 0), 3);
  EXPECT_TRUE(log.contains((dir_ / "prefs.json.tmp").string()));
  EXPECT_TRUE(log.contains(std::strerror(EISDIR)));
  const auto reports = std::count_if(log.all().begin(), log.all().end(),
                                     [](std::string_view l) { return l.find("cannot save") != std::string_view::npos; });
  EXPECT_EQ(reports, 1) << "a failure repeated every frame is reported once";

  // The same store recovers once the way is free, with no new setInt.
  fs::remove(dir_ / "prefs.json.tmp");
  ASSERT_TRUE(store.flush());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(PrefsStore(dir_, nullptr).getInt("day", 0), 3);
}

TEST_F(PrefsStoreTest, KeyThatCannotBeSavedIsRejectedNotWrittenAsGarbage) {
  Log log;
  {
    PrefsStore store(dir_, &log);
    // The bytes ff and fe never occur in UTF-8. The good key goes through the same flush, so a bad
    // key must not block the others.
    store.setInt("bad\xff\xfe", 1);
    store.setInt("bad\xed\xa0\x80", 1);  // an encoded surrogate
    store.setInt("good", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.size(), 1u);
  }
  EXPECT_TRUE(log.contains("not valid UTF-8"));
  Log log2;
  PrefsStore again(dir_, &log2);
  EXPECT_FALSE(log2.contains("damaged"));
  EXPECT_EQ(again.getInt("good", 0), 2);
}

// A writer killed at any moment loses at most its unflushed writes: every
// load sees a whole store, never older than the one seen before. Both ways
// of saving: waiting for each write, and handing snapshots to the writer
// thread as a frame does (killed while the thread is mid-write).
TEST_F(PrefsStoreTest, KilledWriterNeverLeavesADamagedOrOlderStore) {
  for (const bool handOff : {false, true}) {
    SCOPED_TRACE(handOff ? "snapshots handed to the writer thread" : "each flush waited for");
    // A fixed seed gives the same series of delays in each run; the delays of 0 to 12 ms let kills
    // fall at different stages of loading and saving.
    std::mt19937 rng(8112);
    std::uniform_int_distribution<int> delayUs(0, 12000);
    // Each way of saving gets five seconds or 60 kills, whichever comes first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::int32_t lastSeen = 0;
    int kills = 0;
    while (kills < 60 && std::chrono::steady_clock::now() < deadline) {
      // Taken before the fork: if the test dies, the child gets another parent, getppid changes
      // and the loop ends.
      const pid_t parent = ::getpid();
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0) << std::strerror(errno);
      if (pid == 0) {
        PrefsStore store(dir_, nullptr);
        // Each child goes on from the counter on disk, so a later save holds a higher number.
        std::int32_t n = store.getInt("counter", 0);
        while (::getppid() == parent) {  // stop if the test itself dies
          ++n;
          store.setInt("counter", n);
          // Ties the keys to one n: for 7 the file must hold 21 here and 26 in "fish.19". Values
          // from two different saves would break the match.
          store.setInt("counter.times3", n * 3);
          for (int k = 0; k < 20; ++k) store.setInt("fish." + std::to_string(k), n + k);
          if (handOff) {
            store.save();
            // This polls without waiting, so it may report an earlier write. The child leaves
            // through _exit, which skips destructors and the test framework's exit work inherited
            // from the parent.
            if (!store.lastWrite().ok) ::_exit(2);
          } else if (!store.flush()) {
            ::_exit(2);
          }
        }
        ::_exit(0);
      }
      ::usleep(static_cast<useconds_t>(delayUs(rng)));
      ::kill(pid, SIGKILL);
      int status = 0;
      // Waiting makes sure that the writer is gone before the directory is opened here.
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // SIGKILL cannot be caught, so a normal exit means that the child stopped by itself: status
      // 2 after a failed write.
      ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited by itself, status " << WEXITSTATUS(status);
      ++kills;

      // Once anything was saved, prefs.json must exist at every moment.
      if (lastSeen > 0) {
        ASSERT_TRUE(fs::exists(dir_ / "prefs.json")) << "after kill " << kills;
      }
      Log log;
      PrefsStore store(dir_, &log);
      ASSERT_FALSE(log.contains("damaged")) << "after kill " << kills;
      const std::int32_t n = store.getInt("counter", 0);
      // An equal counter is allowed, as a child may die before its first save lands.
      ASSERT_GE(n, lastSeen) << "after kill " << kills;
      if (n > 0) {
        // All keys come from the same flush.
        EXPECT_EQ(store.getInt("counter.times3", 0), n * 3);
        EXPECT_EQ(store.getInt("fish.19", 0), n + 19);
      }
      lastSeen = n;
    }
    // Guards against a run on a slow machine that passes after hardly any kills.
    EXPECT_GE(kills, 20) << "too slow to kill often enough";
    EXPECT_GT(lastSeen, 0) << "the writer never got a flush through";
  }
}

// The frame's save only hands a snapshot over: snapshots made faster than
// the disk takes them replace each other, the last one always lands, and the
// store's destruction (the game's exit) writes it even when nobody waited.
TEST_F(PrefsStoreTest, HandedSnapshotsLandNewestLastAndExitFinishesTheLastOne) {
  {
    PrefsStore store(dir_, nullptr);
    for (int n = 1; n <= 500; ++n) {
      store.setInt("counter", n);
      // A pair that belongs together: the last snapshot must show 500 with 250.
      store.setInt("half", n / 2);
      store.save();
      // Handing over clears the dirty flag at once, even while the write is still pending.
      EXPECT_FALSE(store.dirty());
    }
    // Only after this wait does lastWrite speak for the last snapshot, and only then is the file
    // sure to be up to date.
    store.waitIdle();
    EXPECT_TRUE(store.lastWrite().ok);
    PrefsStore seen(dir_, nullptr);
    EXPECT_EQ(seen.getInt("counter", 0), 500);
    EXPECT_EQ(seen.getInt("half", 0), 250);

    store.setInt("counter", 501);
    // The closing brace destroys the store, which has to finish this write before the next store
    // reads the file.
    store.save();  // not waited for
  }
  EXPECT_EQ(PrefsStore(dir_, nullptr).getInt("counter", 0), 501);
}

// A write that fails on the writer thread comes back as the polled status
// and in the log (once), and the next frame's save writes the data again.
TEST_F(PrefsStoreTest, FailedBackgroundWriteIsReportedAndRetriedByTheNextSave) {
  Log log;
  PrefsStore store(dir_, &log);
  fs::create_directories(dir_ / "prefs.json.tmp");  // the temp file cannot be created
  store.setInt("day", 3);
  store.save();
  // The failure happens on the other thread, so the status, log and dirty flag are checked only
  // after it is idle.
  store.waitIdle();
  EXPECT_FALSE(store.lastWrite().ok);
  // The polled reason is a short text without the path; the path goes to the log.
  EXPECT_EQ(store.lastWrite().reason, "something is in the way of the save file");
  EXPECT_TRUE(log.contains((dir_ / "prefs.json.tmp").string())) << "the log has the details";
  // save had cleared the flag when it handed the snapshot over, so the failed write must set it
  // again.
  EXPECT_TRUE(store.dirty()) << "the data stays to be written again";
  // Five more saves fail in the same way, yet the log keeps a single "cannot save" line for all
  // six.
  for (int frame = 0; frame < 5; ++frame) {
    store.save();
    store.waitIdle();
  }
  EXPECT_EQ(std::count_if(log.all().begin(), log.all().end(),
                          [](std::string_view l) { return l.find("cannot save") != std::string_view::npos; }),
            1);

  fs::remove(dir_ / "prefs.json.tmp");
  store.save();  // nothing changed in memory, but the failed write is still owed
  store.waitIdle();
  EXPECT_TRUE(store.lastWrite().ok);
  // A success also clears the reason of the earlier failure.
  EXPECT_TRUE(store.lastWrite().reason.empty());
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(PrefsStore(dir_, nullptr).getInt("day", 0), 3);
}

}  // namespace
}  // namespace hd
