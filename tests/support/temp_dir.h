/*
 * Ties a directory's lifetime to an object: the constructor creates it and the destructor deletes
 * it with everything inside. The path stays empty when creation fails, and the destructor then
 * removes nothing.
 */
#pragma once
// A fresh directory under the system temp folder, removed again on exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace hd::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hd-test-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs the string's writable buffer.
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << std::strerror(errno);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would delete the same directory a second time, possibly while the other object still
  // uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace hd::testing
