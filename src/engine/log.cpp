/*
 * Takes each debug or error line through append, which escapes control bytes, stores the result in
 * two bounded lists and, while a file is open, queues it in pending_. Nothing reaches the file
 * until flush writes that queue in one go, so the destructor flushes before it closes. takeRecent
 * empties recent_ but leaves all_ alone, so contains still finds lines already taken.
 */
#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace hd {

namespace {
constexpr std::size_t kMaxKept = 20000;

bool hasControl(std::string_view s) {
  // Unsigned, because where char is signed a UTF-8 byte from 0x80 up would be negative and count
  // as a control byte.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}
}  // namespace

std::string escapeControl(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      // High half first, then low: byte 0x1b gives the digits 1 and b.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

Log::~Log() {
  flush();
  if (file_) std::fclose(file_);
}

void Log::openFile(const std::filesystem::path& file) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "a");
  if (!file_) {
    std::cerr << "harbour-days: cannot open log file " << file.string() << ": " << std::strerror(errno) << "\n";
  }
}

void Log::append(std::string_view raw, bool toStderr) {
  // Texts from outside (documents, file names, keys) end up in lines: one
  // line stays one line, and no escape sequence reaches a terminal.
  std::string escaped;
  if (hasControl(raw)) escaped = escapeControl(raw);
  const std::string_view line = escaped.empty() ? raw : std::string_view(escaped);
  // Dropping the oldest 10000 at once means the remaining lines are shifted once per many appends,
  // not on every line once the list is full.
  if (recent_.size() >= kMaxKept) recent_.erase(recent_.begin(), recent_.begin() + kMaxKept / 2);
  if (all_.size() >= kMaxKept) all_.erase(all_.begin(), all_.begin() + kMaxKept / 2);
  recent_.emplace_back(line);
  all_.emplace_back(line);
  if (file_) {
    pending_.append(line);
    pending_.push_back('\n');
  }
  if (toStderr || verbose_) std::cerr << line << "\n";
}

void Log::debug(std::string_view line) { append(line, false); }

void Log::error(std::string_view line) { append(line, true); }

std::vector<std::string> Log::takeRecent() {
  std::vector<std::string> out;
  out.swap(recent_);
  return out;
}

bool Log::contains(std::string_view needle) const {
  for (const auto& l : all_)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

void Log::flush() {
  if (!file_ || pending_.empty()) return;
  std::fwrite(pending_.data(), 1, pending_.size(), file_);
  std::fflush(file_);
  pending_.clear();
}

}  // namespace hd
