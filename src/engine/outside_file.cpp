#include "engine/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

namespace hd {

std::string byteSize(std::size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
  return std::to_string(bytes) + " bytes";
}

std::string FileRead::problem(std::size_t cap) const {
  switch (status) {
    case Status::Ok:
      return {};
    case Status::Missing:
      return "no such file";
    case Status::Folder:
      return "is a folder, not a file";
    case Status::NotRegular:
      return "is not a regular file";
    case Status::TooLarge:
      return "is larger than " + byteSize(cap);
    case Status::Unreadable:
      return std::string("cannot read it: ") + std::strerror(err);
  }
  return {};
}

namespace {
FileRead readRegular(const std::filesystem::path& path, std::size_t cap, bool cut) {
  FileRead r;
  // Non-blocking, so opening a pipe with no writer returns at once; the
  // kind is checked on what was opened, not on the name, so nothing can be
  // swapped in between.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    r.err = errno;
    r.status = r.err == ENOENT ? FileRead::Status::Missing : FileRead::Status::Unreadable;
    return r;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    r.err = errno;
    r.status = FileRead::Status::Unreadable;
  } else if (S_ISDIR(info.st_mode)) {
    r.status = FileRead::Status::Folder;
  } else if (!S_ISREG(info.st_mode)) {
    r.status = FileRead::Status::NotRegular;
  } else if (!cut && info.st_size > static_cast<off_t>(cap)) {
    r.status = FileRead::Status::TooLarge;
  } else {
    r.text.reserve(std::min(static_cast<std::size_t>(info.st_size), cap));
    char buf[16384];
    for (;;) {
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        r.err = errno;
        r.status = FileRead::Status::Unreadable;
        break;
      }
      if (got == 0) break;
      r.text.append(buf, static_cast<std::size_t>(got));
      if (r.text.size() >= cap && cut) {
        r.text.resize(cap);
        break;
      }
      if (r.text.size() > cap) {  // it grew while being read
        r.status = FileRead::Status::TooLarge;
        break;
      }
    }
  }
  ::close(fd);
  if (!r.ok()) r.text.clear();
  return r;
}
}  // namespace

FileRead readOutsideFile(const std::filesystem::path& path, std::size_t cap) { return readRegular(path, cap, false); }

FileRead readOutsideFileStart(const std::filesystem::path& path, std::size_t bytes) {
  return readRegular(path, bytes, true);
}

bool isRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

namespace {
// Walks the text once, outside strings and comments, for what the parser
// must never see: a NUL byte and nesting past the limit. Returns the error
// and sets `at` (1-based, as the JSON library counts) or returns empty.
std::string prescan(std::string_view text, const JsonLimits& limits, std::size_t& at) {
  int depth = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\0') {
      at = i + 1;
      return "not valid JSON: a NUL byte at byte " + std::to_string(at);
    }
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i) {
        if (text[i] == '\0') {
          at = i + 1;
          return "not valid JSON: a NUL byte at byte " + std::to_string(at);
        }
        if (text[i] == '\\') ++i;  // the escaped character cannot end the string
      }
      continue;
    }
    if (limits.comments && c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
      const bool line = text[i + 1] == '/';
      for (i += 2; i < n; ++i) {
        if (text[i] == '\0') break;  // reported by the outer loop
        if (line ? text[i] == '\n' : text[i] == '*' && i + 1 < n && text[i + 1] == '/') break;
      }
      if (i < n && text[i] == '\0')
        --i;
      else if (!line)
        ++i;
      continue;
    }
    if (c == '[' || c == '{') {
      if (++depth > limits.maxDepth) {
        at = i + 1;
        return "nested deeper than " + std::to_string(limits.maxDepth) + " levels (at byte " + std::to_string(at) + ")";
      }
    } else if (c == ']' || c == '}') {
      --depth;  // unbalanced text is the parser's to report
    }
  }
  return {};
}
}  // namespace

bool parseOutsideJson(std::string_view text, nlohmann::json& out, std::string& error, const JsonLimits& limits,
                      std::size_t* errorByte) {
  std::size_t at = 0;
  error = prescan(text, limits, at);
  if (error.empty()) {
    try {
      out = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, limits.comments);
      return true;
    } catch (const nlohmann::json::parse_error& e) {
      at = e.byte;
      error = std::string("not valid JSON: ") + e.what();
    } catch (const nlohmann::json::exception& e) {  // a number too large for a double
      error = std::string("not valid JSON: ") + e.what();
    }
  }
  if (errorByte) *errorByte = at;
  out = nlohmann::json();
  return false;
}

}  // namespace hd
