#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "engine/utf8.h"

namespace hd {

namespace {
constexpr std::size_t kMaxKept = 20000;
// At most this many flushes pass between two looks at the clock.
constexpr std::uint32_t kMaxSkipClock = 255;

// Bytes from 0x7f up may be a control or a sequence that is not valid UTF-8.
bool mayNeedEscape(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) return true;
  return false;
}

// A valid multi-byte sequence at s[i] kept as it is; 0 for a stray byte, and
// for U+0080..U+009F, the 8-bit terminal controls (CSI among them).
std::size_t keptSequenceAt(std::string_view s, std::size_t i) {
  const std::size_t len = utf8SequenceAt(s, i);
  if (len == 2 && static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) return 0;
  return len;
}
}  // namespace

std::string escapeControl(std::string_view s) {
  std::string out;
  escapeControlInto(s, out);
  return out;
}

void escapeControlInto(std::string_view s, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.clear();
  out.reserve(s.size());
  auto hex = [&](unsigned char c) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      if (const std::size_t len = keptSequenceAt(s, i)) {
        out.append(s, i, len);
        i += len;
      } else {
        hex(c);  // a stray byte, or one of a C1 control's
        ++i;
      }
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      hex(c);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
}

Log::~Log() {
  writePending(std::chrono::steady_clock::now());
  if (file_) std::fclose(file_);
}

void Log::openFile(const std::filesystem::path& file) {
  writePending(std::chrono::steady_clock::now());
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "a");
  if (!file_) {
    std::cerr << "harbour-days: cannot open log file " << escapeControl(file.string()) << ": " << std::strerror(errno)
              << "\n";
  }
}

Log::Log() {
  // Room for a long session's lines from the start: a frame that logs then
  // allocates nothing.
  text_.reserve(64 * 1024);
  starts_.reserve(2048);
  escaped_.reserve(1024);
}

void Log::append(std::string_view raw, bool toStderr) {
  // Texts from outside (documents, file names, keys) end up in lines: one
  // line stays one line, no escape sequence reaches a terminal, and the
  // file stays valid UTF-8.
  std::string_view line = raw;
  if (mayNeedEscape(raw)) {
    escapeControlInto(raw, escaped_);
    line = escaped_;
  }
  if (starts_.size() >= kMaxKept) dropOldest(kMaxKept / 2);
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_.append(line);
  if (file_) {
    pending_.append(line);
    pending_.push_back('\n');
    errorPending_ = errorPending_ || toStderr;
  }
  if (toStderr || verbose_) std::cerr << line << "\n";
}

// Moves the kept lines down in place: the memory stays for the next ones.
void Log::dropOldest(std::size_t n) {
  n = std::min(n, starts_.size());
  const std::uint32_t cut = n < starts_.size() ? starts_[n] : static_cast<std::uint32_t>(text_.size());
  text_.erase(0, cut);
  starts_.erase(starts_.begin(), starts_.begin() + static_cast<std::ptrdiff_t>(n));
  for (std::uint32_t& s : starts_) s -= cut;
  recentFrom_ = recentFrom_ > n ? recentFrom_ - n : 0;
}

std::string_view Log::line(std::size_t i) const {
  const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
  return std::string_view(text_).substr(starts_[i], end - starts_[i]);
}

void Log::debug(std::string_view line) { append(line, false); }

void Log::error(std::string_view line) { append(line, true); }

std::vector<std::string> Log::takeRecent() {
  std::vector<std::string> out;
  for (std::size_t i = recentFrom_; i < starts_.size(); ++i) out.emplace_back(line(i));
  recentFrom_ = starts_.size();
  return out;
}

bool Log::contains(std::string_view needle) const {
  for (std::string_view l : all())
    if (l.find(needle) != std::string_view::npos) return true;
  return false;
}

void Log::flush() {
  if (!file_ || pending_.empty()) return;
  // Debug lines wait a little, so that a game logging every few frames does
  // not make a system call each time; an error goes out at once.
  if (errorPending_ || pending_.size() >= kFlushBytes) {
    writePending(std::chrono::steady_clock::now());
    return;
  }
  // A headless frame takes about a microsecond: reading the clock at each
  // one's end cost a headless year 4 % of its time.
  if (sinceClock_ < skipClock_) {
    ++sinceClock_;
    return;
  }
  sinceClock_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastClock_ < std::chrono::milliseconds(1)) {
    skipClock_ = std::min<std::uint32_t>(skipClock_ * 2 + 1, kMaxSkipClock);
  } else {
    skipClock_ = 0;
  }
  lastClock_ = now;
  if (now - lastWrite_ >= kFlushEvery) writePending(now);
}

void Log::writePending(std::chrono::steady_clock::time_point now) {
  if (!file_ || pending_.empty()) return;
  lastWrite_ = now;
  errorPending_ = false;
  std::fwrite(pending_.data(), 1, pending_.size(), file_);
  std::fflush(file_);
  pending_.clear();
}

}  // namespace hd
