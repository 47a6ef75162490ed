#include "engine/log.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace hd {

namespace {
constexpr std::size_t kMaxKept = 20000;
}

Log::~Log() {
  flush();
  if (file_) std::fclose(file_);
}

void Log::openFile(const std::filesystem::path& file) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(file.c_str(), "a");
  if (!file_) {
    std::cerr << "harbour-days: cannot open log file " << file.string() << ": " << std::strerror(errno)
              << "\n";
  }
}

void Log::append(std::string_view line, bool toStderr) {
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
