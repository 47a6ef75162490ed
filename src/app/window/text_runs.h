#pragma once
// A label's text laid out for drawing: cut into runs of one face each (Latin
// letters in the text face, Thai in the Thai face, emoji in the emoji face),
// each shaped with its own script, and broken into lines at spaces and
// between Thai words.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace hd {

class EmojiFace;
class ThaiBreaks;

// Next code point of UTF-8 text from byte `i` (a bad byte reads as itself).
char32_t decodeUtf8(std::string_view s, std::size_t& i);

// Whether a code point is drawn onto the letter before it (Thai vowels above
// and below and tone marks, combining accents, selectors), so that no line
// and no run may part them.
bool joinsPrevious(char32_t cp);

enum class TextFace : std::uint8_t { Sans, Thai, Emoji };

struct TextRun {
  std::size_t begin = 0, end = 0;  // bytes
  TextFace face = TextFace::Sans;
};

// The text cut where the face changes: `faceOf` decides each letter; spaces
// and marks go with the run they follow.
std::vector<TextRun> splitRuns(std::string_view text, const std::function<TextFace(char32_t)>& faceOf);

// Byte offsets where a new line may start, ascending: after spaces, and at
// `thaiBreaks` (between two Thai words). Line feeds are hard breaks apart.
std::vector<std::size_t> lineBreaks(std::string_view text, const std::vector<std::size_t>& thaiBreaks);

// One line of text: bytes [begin, end), the spaces at its end left out.
struct TextLine {
  std::size_t begin = 0, end = 0;
};

// Lines no wider than `wrap` (by `width` of a byte range), as many words on
// each as fit; a word wider than a whole line is cut between two letters.
// `wrap` <= 0 breaks only at line feeds.
std::vector<TextLine> wrapText(std::string_view text, const std::vector<std::size_t>& breaks, int wrap,
                               const std::function<int(std::size_t, std::size_t)>& width);

// How far a face's letters reach above and below the baseline, in pixels.
struct FaceReach {
  int above = 0, below = 0;
};

// What the Thai face's tallest stacks of marks and lowest vowels take: its
// own ascent and descent have a third more room than that, which would make
// every Thai line that much taller than an English one.
FaceReach thaiReach(TTF_Font* thai);

// The faces a label draws with, at its pixel size.
struct TextFonts {
  TTF_Font* sans = nullptr;
  TTF_Font* thai = nullptr;
  EmojiFace* emoji = nullptr;  // may be missing: emoji then draw in the text face
  FaceReach thaiLine;          // 0 x 0: the Thai face's own ascent and descent
};

// Sets the shaping script of a face: marks are placed by the face's rules for
// that script only ("Latn", "Thai").
void setFontScript(TTF_Font* font, const char* script);

// The text as an ARGB8888 picture, letters in `color` and emoji in their own
// colours: wrapped to `wrap` pixels (a picture of several lines is `wrap`
// wide, each line placed by `align`: < 0 left, 0 centre, > 0 right).
// nullptr when nothing is drawn; nullptr and `over` (the size it would have
// had) when it would be wider or taller than `limit`. `lines` (when given)
// is how many lines the text was laid out in, drawn or not.
SDL_Surface* renderTextRuns(const std::string& text, const TextFonts& fonts, const ThaiBreaks* breaks, int wrap,
                            int align, Color color, SDL_Point limit, SDL_Point& over, int* lines = nullptr);

}  // namespace hd
