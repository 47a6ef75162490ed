// Log lines carry texts from outside (documents, file names, keys): each
// stays one line, and no control byte reaches a terminal or the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/log.h"

namespace hd {
namespace {

TEST(Log, ControlBytesAndBadUtf8AreEscapedInEveryCopyOfALine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain text, \"quoted\" and caf\xc3\xa9", "plain text, \"quoted\" and caf\xc3\xa9"},
      {"update 2.0\n[error] forged line", "update 2.0\\n[error] forged line"},
      {"tab\there\rback", "tab\\there\\rback"},
      {"\x1b[2Jcleared\x07\x7f", "\\x1b[2Jcleared\\x07\\x7f"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      // Bytes that are not UTF-8 are escaped one by one; valid text is kept.
      {"caf\xe9 in Latin-1", "caf\\xe9 in Latin-1"},
      {"\xc2\x9b"
       "31m 8-bit CSI",
       "\\xc2\\x9b31m 8-bit CSI"},
      {"cut short \xe2\x82", "cut short \\xe2\\x82"},
      {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xc0\\xaf, surrogate \\xed\\xa0\\x80"},
      {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
      {"\xe0\xb8\x9b\xe0\xb8\xa5\xe0\xb8\xb2 \xf0\x9f\x90\x9f \xc2\xa0",
       "\xe0\xb8\x9b\xe0\xb8\xa5\xe0\xb8\xb2 \xf0\x9f\x90\x9f \xc2\xa0"},
  };
  const auto file = std::filesystem::temp_directory_path() / ("hd-log-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(file);
  {
    Log log;
    log.openFile(file);
    for (const auto& c : cases) {
      EXPECT_EQ(escapeControl(c.in), c.out);
      log.debug(c.in);
      EXPECT_EQ(log.all().back(), c.out);
    }
  }
  std::ifstream in(file);
  std::string line;
  for (const auto& c : cases) {
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, c.out);
  }
  EXPECT_FALSE(std::getline(in, line)) << "one line per message";
  std::filesystem::remove(file);
}

// The file gets debug lines in batches: a frame's flush writes them once a
// quarter second has passed since the last write, or once 8 KB wait; an
// error goes out with the next flush. Frames a microsecond apart (headless)
// do not read the clock each time, and still write at the quarter second.
TEST(Log, DebugLinesWaitAQuarterSecondOrEightKilobytesErrorsGoAtOnce) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  const auto file = std::filesystem::temp_directory_path() / ("hd-log-batch-" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(file);
  auto written = [&] {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  Log log;
  log.openFile(file);
  // A window's frames, milliseconds apart.
  auto frame = [&] {
    std::this_thread::sleep_for(2ms);
    log.flush();
  };
  log.debug("first");
  frame();
  ASSERT_EQ(written(), "first\n") << "nothing was written before: the first line goes out";
  log.debug("second");
  frame();
  EXPECT_EQ(written(), "first\n") << "a debug line waits for the quarter second";
  std::this_thread::sleep_for(300ms);
  log.flush();
  EXPECT_EQ(written(), "first\nsecond\n");

  const auto wrote = Clock::now();
  log.debug("third");
  while (written().size() == 13 && Clock::now() - wrote < 2s)
    for (int i = 0; i < 1000; ++i) log.flush();
  const auto waited = Clock::now() - wrote;
  EXPECT_EQ(written(), "first\nsecond\nthird\n");
  EXPECT_GE(waited, 240ms);
  EXPECT_LE(waited, 450ms) << "fast frames wrote late";

  log.debug("fourth");
  log.error("broken");
  log.flush();
  EXPECT_EQ(written(), "first\nsecond\nthird\nfourth\nbroken\n") << "an error takes the waiting lines along";

  const std::string longLine(1000, 'x');
  for (int i = 0; i < 8; ++i) log.debug(longLine);
  log.flush();
  EXPECT_EQ(written().size(), 33u) << "7 KB wait";
  log.debug(longLine);
  log.flush();
  EXPECT_EQ(written().size(), 33u + 9 * 1001) << "past 8 KB they go out";
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace hd
