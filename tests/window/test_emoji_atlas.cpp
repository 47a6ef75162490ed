// The emoji atlas stands in for the emoji font (the browser build): what it
// hands the renderer must be what the font would have drawn.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/window/emoji.h"
#include "app/window/render.h"
#include "engine/art.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// Two null surfaces count as different, so a picture that neither side could draw fails the test
// instead of passing as equal. Both surfaces must hold four bytes a pixel in the same channel
// order, since raw bytes are compared.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  // Rows are compared one at a time, because the pitch may include padding whose bytes mean
  // nothing and may differ between surfaces.
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                    static_cast<const char*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

// Each test gets its own font face and scratch directory. Members are destroyed in reverse order,
// so font_ goes before libs_, which it depends on; keep them declared in this order.
class EmojiAtlasTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs, so it must cope with a
  // half-finished set-up.
  void SetUp() override {
    ASSERT_TRUE(libs_.ok()) << libs_.error();
    std::string error;
    auto fonts = findFonts(&error);
    ASSERT_TRUE(fonts) << error;
    font_ = openEmojiFont(fonts->emoji, nullptr);
    ASSERT_TRUE(font_);
    std::string tmpl = (fs::temp_directory_path() / "hd-atlas-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer. dir_ is
    // set after it succeeds, so an empty dir_ means there is nothing to remove.
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    dir_ = tmpl;
  }
  void TearDown() override {
    // The error_code overload keeps a failed clean-up from throwing out of TearDown.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  SdlLibraries libs_;
  std::unique_ptr<EmojiFace> font_;
  fs::path dir_;
};

TEST_F(EmojiAtlasTest, DrawsWhatTheFontDraws) {
  // Enough pictures for several strips; a two-emoji sprite name kept whole.
  const std::string fish = "\xF0\x9F\x90\x9F", boat = "\xF0\x9F\x9A\xA4", cat = "\xF0\x9F\x90\x88",
                    sprout = "\xF0\x9F\x8C\xB1";
  std::vector<std::string> texts{fish, boat, cat, sprout, sprout + sprout};
  // Builds the UTF-8 by hand: 0x1F345 gives F0 9F 8D 85. The two fixed lead bytes hold just for
  // 0x1F000 to 0x1FFFF, so the range must stay within that.
  for (char32_t cp = 0x1F345; cp < 0x1F345 + 20; ++cp)
    texts.push_back(std::string{static_cast<char>(0xF0), static_cast<char>(0x9F),
                                static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))});
  std::string error;
  ASSERT_TRUE(writeEmojiAtlas(*font_, texts, dir_ / "atlas.json", &error)) << error;
  EXPECT_TRUE(fs::exists(dir_ / "atlas-1.png")) << "more than one strip";
  auto atlas = openEmojiAtlas(dir_ / "atlas.json", nullptr);
  ASSERT_TRUE(atlas);
  for (const auto& t : texts) {
    SDL_Surface* want = font_->render(t);
    SDL_Surface* got = atlas->render(t);
    EXPECT_TRUE(samePixels(want, got)) << t;
    // The caller owns each rendered surface. SDL_FreeSurface accepts null, so a failed render is
    // reported above without crashing here.
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
  }
  EXPECT_TRUE(atlas->has(0x1F41F));
  EXPECT_FALSE(atlas->has(0x1F980)) << "a crab was never drawn";
  // A run it never saw is put together from its code points, side by side.
  SDL_Surface* run = atlas->render(fish + cat + "\xF0\x9F\xA6\x80");
  SDL_Surface* one = atlas->render(fish);
  ASSERT_TRUE(run && one);
  // Three emoji went in, but the crab is not in the atlas and takes no width: fish plus cat makes
  // two widths. With nothing found at all, render gives null, as checked below.
  EXPECT_EQ(run->w, 2 * one->w);
  SDL_FreeSurface(run);
  SDL_FreeSurface(one);
  EXPECT_EQ(atlas->render("\xF0\x9F\xA6\x80"), nullptr);
}

TEST_F(EmojiAtlasTest, TheFirstTextsCanHaveARowOfTheirOwn) {
  // What the title shows: decoded without the rest of a strip.
  const std::vector<std::string> texts{"\xF0\x9F\x90\x88", "\xF0\x9F\x9A\xA4", "\xF0\x9F\x90\x9F", "\xF0\x9F\x8C\xB1"};
  std::string error;
  // The last argument, 2, sets the first two texts apart: they go to image 0 and the other two
  // start image 1.
  ASSERT_TRUE(writeEmojiAtlas(*font_, texts, dir_ / "atlas.json", &error, 2)) << error;
  std::ifstream in(dir_ / "atlas.json");
  const nlohmann::json index = nlohmann::json::parse(in);
  std::map<std::string, int> row;
  for (const auto& e : index["entries"]) row[e["text"].get<std::string>()] = e["image"].get<int>();
  // Comparing whole maps also catches a missing or extra entry, while the order of entries in the
  // index does not matter.
  EXPECT_EQ(row, (std::map<std::string, int>{{texts[0], 0}, {texts[1], 0}, {texts[2], 1}, {texts[3], 1}}));
  auto atlas = openEmojiAtlas(dir_ / "atlas.json", nullptr);
  ASSERT_TRUE(atlas);
  for (const auto& t : texts) {
    SDL_Surface* want = font_->render(t);
    SDL_Surface* got = atlas->render(t);
    EXPECT_TRUE(samePixels(want, got)) << t;
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
  }
}

TEST_F(EmojiAtlasTest, ADamagedIndexDrawsNothingRatherThanReadingOutside) {
  std::string error;
  ASSERT_TRUE(writeEmojiAtlas(*font_, {"\xF0\x9F\x90\x9F"}, dir_ / "atlas.json", &error)) << error;
  struct Case {
    const char* index;
    bool opens;
  };
  // A broken structure or a path leading out of the directory is refused on opening. A bad entry
  // still opens and fails at render: columns 100 to 600 of a one-fish image, image 3 in a list of
  // one, or a file that does not exist. The real atlas written above makes atlas-0.png exist, so
  // the first two cases test the entry itself.
  const Case cases[] = {
      {R"({"images": ["atlas-0.png"], "entries": [{"text": "x", "image": 0, "x": 100, "y": 0, "w": 500, "h": 9}]})",
       true},
      {R"({"images": ["atlas-0.png"], "entries": [{"text": "x", "image": 3, "x": 0, "y": 0, "w": 5, "h": 5}]})", true},
      {R"({"images": ["../atlas-0.png"], "entries": []})", false},
      {R"({"images": ["missing.png"], "entries": [{"text": "x", "image": 0, "x": 0, "y": 0, "w": 5, "h": 5}]})", true},
      {R"([1, 2])", false},
      {R"({"images": "atlas-0.png")", false},
  };
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the index is fully on disk
    // before it is opened.
    std::ofstream(dir_ / "bad.json", std::ios::trunc) << c.index;
    auto atlas = openEmojiAtlas(dir_ / "bad.json", nullptr);
    ASSERT_EQ(atlas != nullptr, c.opens) << c.index;
    if (atlas) {
      EXPECT_EQ(atlas->render("x"), nullptr) << c.index;
    }
  }
}

TEST_F(EmojiAtlasTest, FindsEveryEmojiAScenePassesOn) {
  // Any key: sprites, labels, lists; selectors and joiners are dropped as the renderer drops them.
  const std::string scene =
      std::string("{\"objects\": [") + "{\"name\": \"Boat\", \"image\": {\"sprite\": \"\xF0\x9F\x9A\xA4\"}}," +
      "{\"name\": \"Hot\", \"image\": {\"sprite\": \"\xF0\x9F\x8C\xB6\xEF\xB8\x8F\"}}," +
      "{\"label\": {\"text\": \"Hi \xF0\x9F\xA7\x91\xE2\x80\x8D\xF0\x9F\x8C\xBE \\\"there\\\"\"}}," +
      "{\"fields\": {\"art\": [\"\xF0\x9F\x8C\xB1\xF0\x9F\x8C\xB1\", \"plain\"]}}]}";
  // The pepper is expected without its selector, and the joined pair inside the label as two
  // separate emoji. The art string of two sprouts is expected both whole and as a single sprout.
  const auto texts = emojiTextsIn(scene, *font_);
  const std::set<std::string> got(texts.begin(), texts.end());
  const std::set<std::string> want{"\xF0\x9F\x9A\xA4", "\xF0\x9F\x8C\xB6", "\xF0\x9F\xA7\x91",
                                   "\xF0\x9F\x8C\xBE", "\xF0\x9F\x8C\xB1", "\xF0\x9F\x8C\xB1\xF0\x9F\x8C\xB1"};
  EXPECT_EQ(got, want);
}

// The browser has only the atlas: a thing drawn from the art table (never named
// in a scene file by itself) must be in it, its badge too.
TEST_F(EmojiAtlasTest, TheAtlasHoldsEveryPictureOfTheArtTable) {
  const fs::path assets = HD_ASSETS_DIR;
  std::ifstream in(assets / "art.json", std::ios::binary);
  // The extra parentheses around the first iterator stop this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ArtTable art;
  std::string error;
  ASSERT_TRUE(art.parse(text, error)) << error;
  const auto texts = emojiTextsInAssets(assets, *font_);
  const std::set<std::string> got(texts.begin(), texts.end());
  for (const auto& [key, a] : art.entries()) {
    // A painted picture ("🐟@#e8453c") is its base picture recoloured when drawn.
    const std::string base = a.sprite.substr(0, a.sprite.rfind("@#"));
    // Without "@#", rfind gives npos and substr keeps the whole name. The collected texts have
    // their joiners dropped, so the name must be stripped too or a sprite with a selector would
    // not match.
    EXPECT_TRUE(got.count(stripJoiners(base))) << key << " " << a.sprite;
    // An empty badge means there is none; looking it up would fail the test.
    if (!a.badge.empty()) {
      EXPECT_TRUE(got.count(stripJoiners(a.badge))) << key << " badge " << a.badge;
    }
  }
}

}  // namespace
}  // namespace hd
