// Thai drawn as it is written: marks on their letters, lines broken between
// words (Thai writes no spaces between them), mixed with Latin and emoji.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "app/window/text_runs.h"
#include "app/window/thai_breaks.h"
#include "engine/text_cut.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// A tip as long as the game's own, in words libthai's dictionary knows.
const std::string kTip =
    "ถ้าปลาดึงสายแรงเกินไปให้ปล่อยปุ่มสักครู่แล้วค่อยกดอีกครั้งเพื่อดึงปลาขึ้นเรือปลาตัวใหญ่จะสู้นานกว่าปลาตัวเล็ก";

std::vector<std::string> pieces(const std::string& text, const std::vector<std::size_t>& at) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t p : at) {
    out.push_back(text.substr(from, p - from));
    from = p;
  }
  out.push_back(text.substr(from));
  return out;
}

TEST(ThaiBreaksTest, WordsOfAThaiSentenceComeApartWhereTheyEnd) {
  ThaiBreaks breaks;
  ASSERT_TRUE(breaks.ok()) << "libthai's dictionary (libthai-data)";
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"ที่นี่มีปลาเยอะมาก", {"ที่", "นี่", "มี", "ปลา", "เยอะ", "มาก"}},
      // Spaces and other scripts end a run of Thai: no break is reported at its edges.
      {"ไปตกปลา Hello กันเถอะ", {"ไป", "ตก", "ปลา Hello กัน", "เถอะ"}},
      {"Catch 3 fish", {"Catch 3 fish"}},
      {"น้ำ", {"น้ำ"}},
  };
  for (const Case& c : cases) EXPECT_EQ(pieces(c.text, breaks.find(c.text)), c.words) << c.text;
}

// Lines from a width of one unit per letter, marks taking none, so the
// expected lines can be written down.
std::vector<std::string> wrapByLetters(const std::string& text, int wrap) {
  ThaiBreaks thai;
  auto width = [&](std::size_t a, std::size_t b) {
    int w = 0;
    for (std::size_t i = a; i < b;)
      if (!joinsPrevious(decodeUtf8(text, i))) ++w;
    return w;
  };
  std::vector<std::string> out;
  for (const TextLine& l : wrapText(text, lineBreaks(text, thai.find(text)), wrap, width))
    out.push_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

TEST(TextWrapTest, LinesBreakAtSpacesAndBetweenThaiWordsOnly) {
  struct Case {
    std::string text;
    int wrap;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the harbour opens at dawn", 12, {"the harbour", "opens at", "dawn"}},
      // Thai words fill a line as far as they fit; a word is never parted.
      {"ที่นี่มีปลาเยอะมาก", 6, {"ที่นี่มีปลา", "เยอะ", "มาก"}},
      {"ที่นี่มีปลาเยอะมาก", 4, {"ที่นี่มี", "ปลา", "เยอะ", "มาก"}},
      // English, Thai and emoji in one text.
      {"Catch 3 🐟 แล้วกลับบ้าน ok", 8, {"Catch 3", "🐟 แล้วกลับ", "บ้าน ok"}},
      // Line feeds stay; spaces at a line's end are not drawn.
      {"ปลา   \nfish", 20, {"ปลา", "fish"}},
      // A word longer than a line is cut between letters, never before a mark.
      {"abcdefgh", 3, {"abc", "def", "gh"}},
      {"ปั้นปั้นปั้น", 2, {"ปั้น", "ปั้น", "ปั้น"}},
      // No width to wrap to: lines only at line feeds.
      {"one two\nสาม", 0, {"one two", "สาม"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapByLetters(c.text, c.wrap), c.lines) << c.text << " in " << c.wrap;
}

TEST(TextCutTest, ACutThaiTextEndsBetweenWordsOrAtLeastAfterAWholeLetter) {
  ThaiBreaks thai;
  const std::string text = "ที่นี่มีปลาเยอะมาก";
  const std::vector<std::size_t> words = thai.find(text);
  // Byte 40 falls inside "เยอะ" (bytes 33-44): the cut goes back to the word's start.
  EXPECT_EQ(cutText(text, 40, words), "ที่นี่มีปลา…");
  // Without word ends, a cut never leaves a tone mark or vowel behind its letter.
  const std::string tone = "กั้ง";  // ก, mai han-akat, mai tho, ง
  for (std::size_t keep = 1; keep < tone.size(); ++keep) {
    const std::string cut = cutText(tone, keep);
    EXPECT_TRUE(cut == "…" || cut == "กั้…") << keep << ": " << cut << " parts a letter from its marks";
  }
  EXPECT_EQ(cutText("เกม", 3), "…") << "a vowel written before its letter does not end a cut";
}

fs::path makeTempDir(const char* stem) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return {};
  return tmpl;
}

// Labels of a test's own, black on white, drawn off screen at 1280 x 720.
class ThaiDrawnTest : public ::testing::Test {
 protected:
  struct Box {
    std::string name, text;
    int x, y, w, h, size;
    const char* align;
  };
  void draw(const std::vector<Box>& boxes) {
    assets_ = makeTempDir("hd-thai");
    ASSERT_FALSE(assets_.empty());
    fs::create_directories(assets_ / "scenes");
    std::string json = R"({"name": "Thai", "objects": [
      {"name": "Back", "pos": [640, 360], "size": [1280, 720], "image": {"shape": "rect", "color": "#ffffff"}})";
    for (const Box& b : boxes)
      json += ", {\"name\": \"" + b.name + "\", \"pos\": [" + std::to_string(b.x + b.w / 2) + ", " +
              std::to_string(b.y + b.h / 2) + "], \"size\": [" + std::to_string(b.w) + ", " + std::to_string(b.h) +
              "], \"label\": {\"text\": \"" + b.text + "\", \"size\": " + std::to_string(b.size) +
              ", \"color\": \"#000000\", \"align\": \"" + b.align + "\"}}";
    json += "]}";
    std::ofstream(assets_ / "scenes" / "Thai.json") << json;
    GameOptions opts;
    opts.assetsDir = assets_;
    game_ = std::make_unique<Game>(opts);
    ASSERT_TRUE(game_->engine().loadScene("Thai")) << game_->engine().lastError();
    game_->engine().frame();
    r_ = std::make_unique<OffscreenRenderer>(1280, 720, assets_, &game_->world().log);
    ASSERT_TRUE(r_->ok()) << r_->error();
    r_->draw(game_->engine(), false);
  }
  void TearDown() override {
    r_.reset();
    game_.reset();
    if (!assets_.empty()) fs::remove_all(assets_);
  }
  // The inked pixels of a box, relative to its corner.
  std::set<std::pair<int, int>> ink(const Box& b) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w; ++x)
        if (r_->pixel(b.x + x, b.y + y).r < 128) out.insert({x, y});
    return out;
  }

  fs::path assets_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<OffscreenRenderer> r_;
};

struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
InkBox boxOf(const std::set<std::pair<int, int>>& px) {
  InkBox b;
  for (auto [x, y] : px) {
    b.left = std::min(b.left, x);
    b.right = std::max(b.right, x);
    b.top = std::min(b.top, y);
    b.bottom = std::max(b.bottom, y);
  }
  return b;
}

// Each text against the same text without its upper marks and against its
// first letter alone: what the marks add sits above the rest and over that
// letter, not beside it nor over the next one.
TEST_F(ThaiDrawnTest, MarksSitAboveTheirLetter) {
  struct Case {
    std::string text, without, letter;
  };
  const Case cases[] = {
      {"ที่", "ที", "ท"},     // a tone mark over an upper vowel
      {"นี่น", "นีน", "น"},   // and not over the next letter
      {"น้ำ", "นา", "น"},     // SARA AM's ring and the tone mark over the letter before
      {"กั้ง", "กัง", "ก"},   // a tone mark over MAI HAN-AKAT
      {"ปลาที่", "ปลาที", "ปลาท"},  // after other letters on the line
  };
  constexpr int kSize = 80;
  std::vector<Box> boxes;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int y = 10 + static_cast<int>(i) * 140;
    for (int k = 0; k < 3; ++k) {
      const std::string& t = k == 0 ? cases[i].text : k == 1 ? cases[i].without : cases[i].letter;
      boxes.push_back({"T" + std::to_string(i) + std::to_string(k), t, 20 + k * 420, y, 400, 140, kSize, "left"});
    }
  }
  draw(boxes);
  const int slack = kSize / 25;  // smoothed edges and hinting
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const auto marked = ink(boxes[i * 3]), plain = ink(boxes[i * 3 + 1]);
    const InkBox plainBox = boxOf(plain), letter = boxOf(ink(boxes[i * 3 + 2]));
    ASSERT_FALSE(plainBox.empty() || letter.empty());
    // What the marks add: ink not within a pixel of the unmarked text's.
    std::set<std::pair<int, int>> added;
    for (auto [x, y] : marked) {
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = plain.count({x + dx, y + dy}) > 0;
      if (!near) added.insert({x, y});
    }
    const InkBox mark = boxOf(added);
    ASSERT_FALSE(mark.empty()) << "the marks drew nothing of their own";
    EXPECT_LT(mark.bottom, plainBox.top + slack) << "the mark sits above the letters, not among them";
    // Over the last letter of `letter` (its right part for a longer prefix).
    // Over its letter: centred within it, at most a little past its edges.
    EXPECT_GE(mark.left, letter.left - slack) << "the mark starts before its letter";
    EXPECT_LE(mark.right, letter.right + kSize / 8) << "the mark runs over the next letter";
    const int middle = (mark.left + mark.right) / 2;
    EXPECT_TRUE(middle >= letter.left && middle <= letter.right) << "the mark stands beside its letter";
  }
}

// A long tip in a narrow box: each line ends where libthai ends a word, no
// line is wider than the box, and the picture has as many lines of ink.
TEST_F(ThaiDrawnTest, ALongThaiTipWrapsBetweenWords) {
  constexpr int kSize = 28, kWidth = 420;
  std::string error;
  const auto files = findFonts(&error);
  ASSERT_TRUE(files) << error;
  SdlLibraries libs;
  ASSERT_TRUE(libs.ok()) << libs.error();
  TTF_Font* font = TTF_OpenFont(files->thai.c_str(), kSize);
  ASSERT_TRUE(font);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  setFontScript(font, "Thai");
  ThaiBreaks thai;
  const std::vector<std::size_t> words = thai.find(kTip);
  const std::set<std::size_t> ends(words.begin(), words.end());
  auto width = [&](std::size_t a, std::size_t b) {
    int w = 0, h = 0;
    TTF_SizeUTF8(font, kTip.substr(a, b - a).c_str(), &w, &h);
    return w;
  };
  const auto lines = wrapText(kTip, lineBreaks(kTip, words), kWidth, width);
  std::vector<int> widths;
  for (const TextLine& l : lines) widths.push_back(width(l.begin, l.end));
  TTF_CloseFont(font);
  ASSERT_GE(lines.size(), 3u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(kTip.substr(lines[i].begin, lines[i].end - lines[i].begin));
    EXPECT_LE(widths[i], kWidth);
    if (i + 1 < lines.size()) {
      EXPECT_TRUE(ends.count(lines[i].end)) << "a line ends inside a word";
      EXPECT_EQ(lines[i + 1].begin, lines[i].end);
    }
  }
  EXPECT_EQ(lines.back().end, kTip.size());

  // The same tip in a label of that width: one band of ink per line.
  const Box tip{"Tip", kTip, 100, 100, kWidth, 400, kSize, "left"};
  draw({tip});
  std::vector<int> row(static_cast<std::size_t>(tip.h));
  for (auto [x, y] : ink(tip)) ++row[static_cast<std::size_t>(y)];
  // Marks above and below a line are thin rows of ink, and short: a line is
  // a run of rows inked more than a tenth as much as the most, a third of the
  // letter size tall at least.
  const int dense = *std::max_element(row.begin(), row.end()) / 10;
  std::size_t bands = 0;
  int run = 0;
  for (int n : row) {
    run = n > dense ? run + 1 : 0;
    if (run == kSize / 3) ++bands;
  }
  EXPECT_EQ(bands, lines.size());
  EXPECT_LE(boxOf(ink(tip)).right, kWidth) << "the drawn lines stay inside the box";
}

}  // namespace
}  // namespace hd
