#pragma once
// Reading what comes from outside the program (the store, settings, scene
// and art files, pictures, the version document) with bounds: only regular
// files, never more than a cap, and JSON only when it is shallow enough to
// build and print without running out of stack.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace hd {

// Caps per kind of file. A full store is a few KB and the largest scene file
// well under 100 KB: anything this big is damaged or not ours.
inline constexpr std::size_t kMaxStoreBytes = 1024 * 1024;
inline constexpr std::size_t kMaxSettingsBytes = 1024 * 1024;
inline constexpr std::size_t kMaxSceneFileBytes = 1024 * 1024;
inline constexpr std::size_t kMaxArtTableBytes = 1024 * 1024;
inline constexpr std::size_t kMaxPictureFileBytes = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxLeaderboardBytes = 1024 * 1024;

// Deepest nesting of arrays and objects any outside JSON may have. The
// deepest scene file nests 13 levels; the JSON library recurses when it
// copies, prints or compares a value, so this keeps all of that shallow.
inline constexpr int kMaxJsonDepth = 64;

struct FileRead {
  enum class Status { Ok, Missing, Folder, NotRegular, TooLarge, Unreadable };
  Status status = Status::Ok;
  int err = 0;  // errno for Missing and Unreadable
  std::string text;

  bool ok() const { return status == Status::Ok; }
  // What is wrong, for a message after the file's name: "is a folder, not a file".
  std::string problem(std::size_t cap) const;
};

// Reads a whole regular file of at most `cap` bytes. A folder, pipe, device
// (a link to /dev/zero included) or socket is refused without reading or
// blocking; a file that grows past the cap while read is TooLarge.
FileRead readOutsideFile(const std::filesystem::path& path, std::size_t cap);

// The first `bytes` bytes (fewer when the file is shorter) of a regular
// file, with the same refusals: for reading a header.
FileRead readOutsideFileStart(const std::filesystem::path& path, std::size_t bytes);

// True when `path` names (through links) a regular file; false for anything
// else, missing included. For readers that open the file themselves.
bool isRegularFile(const std::filesystem::path& path);

// "1 MiB", "64 KiB", "300 bytes".
std::string byteSize(std::size_t bytes);

struct JsonLimits {
  int maxDepth = kMaxJsonDepth;
  bool comments = false;  // "//" and "/* */" allowed (scene files)
};

// Parses outside JSON text into `out`. Refuses a NUL byte anywhere (the
// library would silently ignore what follows it) and nesting deeper than
// `maxDepth`, both checked before anything is built. On failure returns false
// with `error` saying what is wrong ("nested deeper than 64 levels at byte
// 812"), and `errorByte` the 0-based offset where it was found.
bool parseOutsideJson(std::string_view text, nlohmann::json& out, std::string& error, const JsonLimits& limits = {},
                      std::size_t* errorByte = nullptr);

}  // namespace hd
