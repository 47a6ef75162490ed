#pragma once
// Colour emoji for the renderer: drawn by the emoji font, or copied from a
// picture atlas that the same code drew from that font ahead of time (the
// browser build ships the atlas instead of the font, which is 11 MB).
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hd {

class Log;

// The colour strike of the emoji font: pictures come at this size and are scaled when drawn.
constexpr int kEmojiStrike = 109;

class EmojiFace {
 public:
  virtual ~EmojiFace() = default;
  // Whether the face draws this code point.
  virtual bool has(char32_t cp) = 0;
  // The text (joiners already stripped) as an ARGB8888 picture in its own
  // colours; nullptr when nothing can be drawn. The caller frees it.
  virtual SDL_Surface* render(const std::string& text) = 0;
};

// The emoji font at its colour strike; nullptr (and a log line) when it does not open.
std::unique_ptr<EmojiFace> openEmojiFont(const std::filesystem::path& fontFile, Log* log);

// An atlas: `indexFile` (JSON) names the pictures beside it (one per row of
// emoji, each decoded when first needed) and where each text sits in them.
// Texts it lacks are put together from their code points.
std::unique_ptr<EmojiFace> openEmojiAtlas(const std::filesystem::path& indexFile, Log* log);

// Draws each text with `face` into rows of pictures and writes them with
// their index (the pictures go beside the index: its name, -N, .png). The
// first `ownRow` texts get rows of their own (what the start needs, decoded alone).
bool writeEmojiAtlas(EmojiFace& face, const std::vector<std::string>& texts, const std::filesystem::path& indexFile,
                     std::string* error, std::size_t ownRow = 0);

// Every text a scene file could hand the emoji face: each emoji code point,
// and each short all-emoji string (a sprite name) without its joiners.
std::vector<std::string> emojiTextsIn(const std::string& sceneFileText, EmojiFace& face);
// The same over every JSON file below `assetsDir`: the scenes and the art
// table, whose things appear in no scene file by themselves. Sorted, once each.
std::vector<std::string> emojiTextsInAssets(const std::filesystem::path& assetsDir, EmojiFace& face);

// Next code point of UTF-8 text (a bad byte reads as itself).
char32_t nextCodePoint(const std::string& s, std::size_t& i);
// Without a shaper, selectors and joiners only draw as boxes.
std::string stripJoiners(const std::string& s);

}  // namespace hd
