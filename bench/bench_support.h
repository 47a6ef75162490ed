#pragma once
// Shared by the benchmark programs. Each program is one translation unit, so
// the replaced allocation functions below are defined once per program; they
// count heap allocations to show that steady frames make none.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace hd::bench {

inline std::atomic<std::uint64_t> gAllocations{0};

// Out of line, so the compiler does not pair malloc and delete itself.
[[gnu::noinline]] inline void* countedAlloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] inline void countedFree(void* p) noexcept { std::free(p); }

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hd-bench-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

struct RunResult {
  bool ok = false;                            // exited with status 0
  long maxRssKb = 0;                          // the child's own peak resident memory
  double userSeconds = 0, systemSeconds = 0;  // the child's process time
};

// Runs the game binary headless on a console script, its output dropped.
inline RunResult runGameScript(const std::filesystem::path& dataDir, const std::filesystem::path& script) {
  const std::string bin = HD_GAME_BINARY, data = dataDir.string(), sc = script.string();
  std::vector<char*> argv = {
      const_cast<char*>(bin.c_str()), const_cast<char*>("--headless"), const_cast<char*>("--seed"),
      const_cast<char*>("1"),         const_cast<char*>("--data-dir"), const_cast<char*>(data.c_str()),
      const_cast<char*>("--script"),  const_cast<char*>(sc.c_str()),   nullptr};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  RunResult r;
  pid_t pid = -1;
  if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage use{};
    if (::wait4(pid, &status, 0, &use) == pid) {
      r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      r.maxRssKb = use.ru_maxrss;
      auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
      r.userSeconds = secs(use.ru_utime);
      r.systemSeconds = secs(use.ru_stime);
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

}  // namespace hd::bench

void* operator new(std::size_t n) { return hd::bench::countedAlloc(n); }
void* operator new[](std::size_t n) { return hd::bench::countedAlloc(n); }
void operator delete(void* p) noexcept { hd::bench::countedFree(p); }
void operator delete[](void* p) noexcept { hd::bench::countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { hd::bench::countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { hd::bench::countedFree(p); }
