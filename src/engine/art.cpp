/*
 * Loads the table of pictures from JSON and looks its entries up by key. Engine::art reads the
 * file on its first call and passes the text to ArtTable::parse, which refills the entries and
 * then the index that find and name go through; applyArt copies an entry's look onto an image. A
 * failure is kept in artError_ and logged if there is a log, and the table is returned all the
 * same.
 */
#include "engine/art.h"

#include <nlohmann/json.hpp>

#include "engine/outside_file.h"

namespace hd {

bool ArtTable::parse(std::string_view text, std::string& error) {
  const bool ok = parseEntries(text, error);
  // Needed after a failed parse too: parseEntries has already cleared the entries the old index
  // pointed to. Entries read before the fault stay findable.
  reindex();
  return ok;
}

void ArtTable::reindex() {
  index_.clear();
  // The index holds views and pointers into entries_, not copies, so it must be rebuilt whenever
  // entries_ changes.
  for (const auto& [key, art] : entries_) index_.emplace(std::string_view(key), &art);
}

bool ArtTable::parseEntries(std::string_view text, std::string& error) {
  using nlohmann::json;
  entries_.clear();
  json doc;
  std::string why;
  if (!parseOutsideJson(text, doc, why, JsonLimits{.maxDepth = 8})) {
    error = "the art table is not a JSON object (" + why + ")";
    return false;
  }
  if (!doc.is_object()) {
    error = "the art table is not a JSON object";
    return false;
  }
  for (const auto& item : doc.items()) {
    // Named, not bound: lambdas below capture them (clang 14 cannot capture bindings).
    const std::string& key = item.key();
    const json& v = item.value();
    if (key.empty() || key[0] == '_') continue;  // "_note" and the like
    const std::string where = "art \"" + key + "\"";
    if (!v.is_object()) {
      error = where + " must be an object";
      return false;
    }
    Art a;
    const auto& entry = v;  // clang does not let a lambda capture a structured binding
    // An absent field counts as success and leaves the output as it was; a field of the wrong type
    // sets the error, and the chain of calls below stops there.
    auto text_of = [&](const char* field, std::string& out) {
      if (!entry.contains(field)) return true;
      if (!entry[field].is_string()) {
        error = where + ": \"" + field + "\" must be a text";
        return false;
      }
      out = entry[field].get<std::string>();
      return true;
    };
    std::string tint, paint;
    if (!text_of("sprite", a.sprite) || !text_of("badge", a.badge) || !text_of("name", a.name) ||
        !text_of("tint", tint) || !text_of("paint", paint))
      return false;
    if (a.sprite.empty() || a.name.empty()) {
      error = where + " needs a \"sprite\" and a \"name\"";
      return false;
    }
    if (!tint.empty()) {
      auto c = parseColor(tint);
      if (!c) {
        error = where + ": \"tint\" is #rrggbb or #rrggbbaa";
        return false;
      }
      a.color = *c;
    }
    if (!paint.empty()) {
      // The colour is parsed only to check it, and the text itself is appended: sprite "boat" with
      // paint "#ff0000" becomes "boat@#ff0000".
      if (!parseColor(paint)) {
        error = where + ": \"paint\" is #rrggbb";
        return false;
      }
      a.sprite += "@" + paint;  // the renderer repaints the picture in that colour
    }
    entries_.emplace(key, std::move(a));
  }
  return true;
}

const Art* ArtTable::find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second;
}

std::string_view ArtTable::name(std::string_view key) const {
  const Art* a = find(key);
  // An unknown key serves as its own name, so the result may view the caller's string.
  return a ? std::string_view(a->name) : key;
}

void applyArt(Image& image, const Art& art) {
  image.sprite = art.sprite;
  image.color = art.color;
  image.badge = art.badge;
}

}  // namespace hd

#include "engine/engine.h"
#include "engine/log.h"

namespace hd {

const ArtTable& Engine::art() {
  if (artLoaded_) return art_;
  // Set before the read, so a failed load is not tried again on later calls.
  artLoaded_ = true;
  const auto path = config_.assetsDir / "art.json";
  const FileRead got = readOutsideFile(path, kMaxArtTableBytes);
  std::string why;
  if (got.status == FileRead::Status::Missing || got.status == FileRead::Status::Unreadable)
    artError_ = path.string() + ": cannot open the art table";
  else if (!got.ok())
    artError_ = path.string() + ": " + got.problem(kMaxArtTableBytes);
  else if (!art_.parse(got.text, why))
    artError_ = path.string() + ": " + why;
  if (!artError_.empty() && config_.log) config_.log->error(artError_);
  return art_;
}

}  // namespace hd
