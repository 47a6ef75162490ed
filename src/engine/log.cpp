#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace hd {

namespace {
constexpr std::size_t kMaxKept = 20000;

// Bytes from 0x7f up may be a control or a sequence that is not valid UTF-8.
bool mayNeedEscape(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f) return true;
  return false;
}

// Length of the strict UTF-8 sequence at s[i] (no overlongs, surrogates or
// code points past U+10FFFF); 0 when the bytes there are not one.
std::size_t sequenceAt(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (c1 < lo || c1 > hi) return 0;
  for (std::size_t k = 2; k < len; ++k) {
    const auto ck = static_cast<unsigned char>(s[i + k]);
    if (ck < 0x80 || ck > 0xBF) return 0;
  }
  // U+0080..U+009F are the 8-bit terminal controls (CSI among them).
  if (c == 0xC2 && c1 <= 0x9F) return 0;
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
      if (const std::size_t len = sequenceAt(s, i)) {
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
