#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "engine/utf8.h"

namespace hd {

namespace {
constexpr std::size_t kMaxKept = 20000;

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
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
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
    std::cerr << "harbour-days: cannot open log file " << escapeControl(file.string()) << ": " << std::strerror(errno)
              << "\n";
  }
}

void Log::append(std::string_view raw, bool toStderr) {
  // Texts from outside (documents, file names, keys) end up in lines: one
  // line stays one line, no escape sequence reaches a terminal, and the
  // file stays valid UTF-8.
  std::string escaped;
  if (mayNeedEscape(raw)) escaped = escapeControl(raw);
  const std::string_view line = escaped.empty() ? raw : std::string_view(escaped);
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
