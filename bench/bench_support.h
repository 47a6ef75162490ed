#pragma once
// Shared by the benchmark programs. Each program is one translation unit, so
// the replaced allocation functions below are defined once per program; they
// count heap allocations to show that steady frames make none.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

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

}  // namespace hd::bench

void* operator new(std::size_t n) { return hd::bench::countedAlloc(n); }
void* operator new[](std::size_t n) { return hd::bench::countedAlloc(n); }
void operator delete(void* p) noexcept { hd::bench::countedFree(p); }
void operator delete[](void* p) noexcept { hd::bench::countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { hd::bench::countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { hd::bench::countedFree(p); }
