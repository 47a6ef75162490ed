#pragma once
// The art table: every thing the game shows (catches, crops, goods, dishes,
// finds, gear, buildings) by one key, with its picture and its name in words.
// Scene data names a thing with "art": KEY; controllers that show a thing
// chosen at run time look it up here, so every screen draws it the same way.
#include <map>
#include <unordered_map>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace hd {

struct Art {
  std::string sprite;               // the main picture (an emoji)
  Color color{255, 255, 255, 255};  // tint over the picture
  std::string badge;                // a small second picture in the corner
  std::string name;                 // "Sea urchin"
};

class ArtTable {
 public:
  ArtTable() = default;
  ArtTable(const ArtTable& o) : entries_(o.entries_) { reindex(); }
  ArtTable& operator=(const ArtTable& o) {
    if (this != &o) {
      entries_ = o.entries_;
      reindex();
    }
    return *this;
  }
  // Reads the table's JSON text; on a problem returns false and sets `error`
  // naming the entry.
  bool parse(std::string_view text, std::string& error);
  const Art* find(std::string_view key) const;
  // The thing's name in words, or the key itself when the table lacks it.
  std::string_view name(std::string_view key) const;
  std::size_t size() const { return entries_.size(); }
  const std::map<std::string, Art, std::less<>>& entries() const { return entries_; }

 private:
  bool parseEntries(std::string_view text, std::string& error);
  void reindex();
  std::map<std::string, Art, std::less<>> entries_;
  // Screens look names up every frame: a hash over the entries' own keys.
  std::unordered_map<std::string_view, const Art*> index_;
};

// Puts a thing's picture on an image (keeps the image's shape and fill).
void applyArt(Image& image, const Art& art);

}  // namespace hd
