// Opening a web address with the system. The address comes from a downloaded
// document, so it is checked strictly and handed to the opener as one
// argument of a directly started program: no shell ever reads it.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "services/services.h"
#include "state/world.h"

extern char** environ;

namespace hd {

namespace {

// Printable form of an address for the log (control bytes escaped).
std::string forLog(std::string_view url) {
  std::string out;
  for (unsigned char c : url.substr(0, 300)) {
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (url.size() > 300) out += "...";
  return out;
}

class SystemUrlOpener : public UrlOpener {
 public:
  SystemUrlOpener(World& w, std::string program) : world_(w), program_(std::move(program)) {}
  ~SystemUrlOpener() override { poll(); }

  bool open(std::string_view url) override {
    if (!isOpenableUrl(url)) {
      world_.log.debug("refused to open URL: " + forLog(url));
      return false;
    }
    world_.log.debug("open URL: " + std::string(url));
    if (!world_.settings.open_urls) return true;
    const std::string arg(url);
    char* argv[] = {program_.data(), const_cast<char*>(arg.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
      world_.log.debug("cannot start " + program_ + ": " + std::strerror(rc));
      return true;
    }
    children_.push_back(pid);
    return true;
  }

  // The opener is not waited for; finished ones are reaped here.
  void poll() override {
    for (std::size_t i = 0; i < children_.size();) {
      int status = 0;
      const pid_t r = ::waitpid(children_[i], &status, WNOHANG);
      if (r == children_[i] || (r < 0 && errno == ECHILD)) {
        children_[i] = children_.back();
        children_.pop_back();
      } else {
        ++i;
      }
    }
  }

 private:
  World& world_;
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener(World& world, std::string program) {
  return std::make_unique<SystemUrlOpener>(world, std::move(program));
}

std::unique_ptr<UrlOpener> makePlatformUrlOpener(World& world) { return makeSystemUrlOpener(world); }

}  // namespace hd
