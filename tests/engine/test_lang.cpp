// The catalogue of texts: placeholders and plural forms, English behind every
// gap (logged once), the pseudo-language, and catalogue files that are
// broken or hostile, which cost a text or a language, never the game.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/lang.h"
#include "engine/log.h"
#include "state/language_choice.h"
#include "support/engine_harness.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

constexpr const char* kEnglish = R"({"language": "English", "plural": "one-other", "texts": {
  "hello": "Hello",
  "coins": "{n} coins",
  "fish": {"one": "{n} fish caught", "other": "{n} fish caught in all"},
  "catch": "{name} ★",
  "thing.Fish1": "Red fish",
  "braces": "{{not a slot}}",
  "only.english": "Only in English"
}})";

constexpr const char* kThai = R"({"language": "ไทย", "plural": "none", "texts": {
  "hello": "สวัสดี",
  "coins": "{n} เหรียญ",
  "fish": "ได้ปลา {n} ตัว",
  "catch": "{name} ★",
  "thing.Fish1": "ปลาแดง",
  "braces": "{{ไม่ใช่}}"
}})";

Catalogue twoLanguages(Log* log) {
  Catalogue c;
  c.setLog(log);
  std::string error;
  EXPECT_TRUE(c.addLanguage("en", kEnglish, error)) << error;
  EXPECT_TRUE(c.addLanguage("th", kThai, error)) << error;
  return c;
}

int linesWith(const Log& log, const std::string& needle) {
  int n = 0;
  for (const auto& l : log.all()) n += std::string_view(l).find(needle) != std::string_view::npos;
  return n;
}

TEST(Catalogue, FillsPlaceholdersAndPicksThePluralFormByTheLanguagesRule) {
  Log log;
  Catalogue c = twoLanguages(&log);
  const struct {
    const char* lang;
    const char* id;
    TextArgs args;
    const char* want;
  } cases[] = {
      {"en", "hello", {}, "Hello"},
      {"en", "coins", {NumberArg("n", -12)}, "-12 coins"},
      {"en", "fish", {NumberArg("n", 1)}, "1 fish caught"},
      {"en", "fish", {NumberArg("n", 0)}, "0 fish caught in all"},
      {"en", "fish", {NumberArg("n", 3)}, "3 fish caught in all"},
      {"th", "fish", {NumberArg("n", 1)}, "ได้ปลา 1 ตัว"},
      {"th", "fish", {NumberArg("n", 3)}, "ได้ปลา 3 ตัว"},
      // An id argument is shown in the same language.
      {"en", "catch", {IdArg("name", "thing.Fish1")}, "Red fish ★"},
      {"th", "catch", {IdArg("name", "thing.Fish1")}, "ปลาแดง ★"},
      {"th", "catch", {TextArgOf("name", "{n}")}, "{n} ★"},  // a text argument is not read again
      {"en", "braces", {}, "{not a slot}"},
      // A placeholder without its argument shows as it stands.
      {"th", "coins", {}, "{n} เหรียญ"},
      {"en", "coins", {TextArgOf("other", "x")}, "{n} coins"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(std::string(t.lang) + " " + t.id);
    ASSERT_TRUE(c.setLanguage(t.lang));
    EXPECT_EQ(c.text(t.id, t.args), t.want);
  }
}

TEST(Catalogue, AMissingTextFallsBackToEnglishAndIsLoggedOnce) {
  Log log;
  Catalogue c = twoLanguages(&log);
  ASSERT_TRUE(c.setLanguage("th"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.text("only.english"), "Only in English");
  EXPECT_EQ(linesWith(log, "\"only.english\""), 1);
  // Unknown everywhere: the id itself, once in the log.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.text("no.such.text"), "no.such.text");
  EXPECT_EQ(linesWith(log, "\"no.such.text\""), 1);
  // English has it: nothing to report there.
  ASSERT_TRUE(c.setLanguage("en"));
  EXPECT_EQ(c.text("only.english"), "Only in English");
  EXPECT_EQ(linesWith(log, "\"only.english\""), 1);
  EXPECT_FALSE(c.setLanguage("fr"));
  EXPECT_EQ(c.language(), "en");
}

// Each damaged text is left out (and logged); the rest of the file stands.
TEST(Catalogue, BadTextsAreLeftOutOneByOne) {
  Log log;
  Catalogue c = twoLanguages(&log);
  std::string error;
  const std::string bad = R"({"language": "Test", "texts": {
    "hello": "สวัส {",
    "coins": "{amount} เหรียญ",
    "fish": {"few": "x", "other": "y"},
    "catch": 42,
    "braces": "} oops",
    "thing.Fish1": {"one": "ปลา"},
    "not.in.english": "x",
    "only.english": "ok {n"
  }})";
  ASSERT_TRUE(c.addLanguage("xx", bad, error)) << error;
  ASSERT_TRUE(c.setLanguage("xx"));
  EXPECT_EQ(c.text("hello"), "Hello");
  EXPECT_EQ(c.text("coins", {NumberArg("n", 2)}), "2 coins");
  EXPECT_EQ(c.text("fish", {NumberArg("n", 2)}), "2 fish caught in all");
  EXPECT_EQ(c.text("catch", {TextArgOf("name", "N")}), "N ★");
  EXPECT_EQ(c.text("braces"), "{not a slot}");
  EXPECT_EQ(c.text("thing.Fish1"), "Red fish");
  EXPECT_EQ(c.text("only.english"), "Only in English");
  EXPECT_EQ(linesWith(log, "left out"), 8);
  EXPECT_EQ(linesWith(log, "is not one English fills"), 1);
}

// Whole files that cannot be a catalogue: refused with a reason, and the
// languages already read keep working.
TEST(Catalogue, HostileFilesAreRefusedWithoutHarm) {
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  std::string many = R"({"language": "Many", "texts": {)";
  for (std::size_t i = 0; i <= kMaxCatalogueTexts; ++i) many += (i ? "," : "") + std::string("\"t") + std::to_string(i) + "\": \"x\"";
  many += "}}";
  const std::string nul = std::string(R"({"language": "N)") + '\0' + R"(", "texts": {}})";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"not JSON", "{\"language\": "},
      {"a list", "[1, 2]"},
      {"no texts", R"({"language": "X"})"},
      {"no name", R"({"texts": {}})"},
      {"a long name", R"({"language": ")" + std::string(200, 'x') + R"(", "texts": {}})"},
      {"bad plural rule", R"({"language": "X", "plural": "dual", "texts": {}})"},
      {"nested deep", deep},
      {"too many texts", many},
      {"a NUL byte", nul},
      {"bad UTF-8", "{\"language\": \"\xff\xfe\", \"texts\": {}}"},
  };
  Log log;
  Catalogue c = twoLanguages(&log);
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    std::string error;
    EXPECT_FALSE(c.addLanguage("xx", t.text, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(c.hasLanguage("xx"));
  }
  ASSERT_TRUE(c.setLanguage("th"));
  EXPECT_EQ(c.text("hello"), "สวัสดี");
}

// On disk: a file too large, a folder named like a file, names that are no
// language code; English is read first whatever the order of the folder.
TEST(Catalogue, LoadsTheFolderAndSkipsWhatIsNotACatalogue) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "th.json") << kThai;
  std::ofstream(dir.path() / "en.json") << kEnglish;
  std::ofstream(dir.path() / "english.json") << kEnglish;
  std::ofstream(dir.path() / "qps.json") << kEnglish;
  std::ofstream(dir.path() / "de.json") << std::string(kMaxCatalogueBytes + 10, ' ');
  std::filesystem::create_directory(dir.path() / "fr.json");
  Log log;
  Catalogue c;
  c.load(dir.path(), &log);
  std::vector<std::string> codes;
  for (const LanguageInfo& l : c.languages()) codes.push_back(l.code + (l.pseudo ? "*" : ""));
  EXPECT_EQ(codes, (std::vector<std::string>{"en", "th", "qps*"}));
  EXPECT_EQ(c.languages()[1].name, "ไทย");
  EXPECT_EQ(linesWith(log, "english.json"), 1);
  EXPECT_EQ(linesWith(log, "qps.json"), 1);
  EXPECT_EQ(linesWith(log, "de.json"), 1);
  EXPECT_EQ(linesWith(log, "fr.json"), 1);
  ASSERT_TRUE(c.setLanguage("th"));
  EXPECT_EQ(c.text("coins", {NumberArg("n", 5)}), "5 เหรียญ");
}

// Every letter accented, about 40 % longer, in brackets; placeholders and
// what fills them untouched.
TEST(Catalogue, ThePseudoLanguageShowsEveryLetterChangedAndLonger) {
  Catalogue c = twoLanguages(nullptr);
  ASSERT_TRUE(c.setLanguage(kPseudoLanguage));
  const std::string shown = c.text("hello");
  EXPECT_EQ(shown.front(), '[');
  EXPECT_EQ(shown.back(), ']');
  for (char ch : shown) EXPECT_FALSE((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) << shown;
  const std::string long_ = c.text("only.english");
  std::size_t letters = 0, codePoints = 0;
  for (char ch : std::string("Only in English")) letters += ch != ' ';
  for (unsigned char ch : long_) codePoints += (ch & 0xC0) != 0x80 && ch != ' ' && ch != '[' && ch != ']';
  EXPECT_GE(codePoints, letters * 13 / 10) << long_;
  EXPECT_LE(codePoints, letters * 16 / 10) << long_;
  EXPECT_EQ(c.text("coins", {NumberArg("n", 7)}).substr(0, 3), "[7 ");
  EXPECT_EQ(c.text("fish", {NumberArg("n", 1)}), c.text("fish", {NumberArg("n", 1)}));
  EXPECT_NE(c.text("fish", {NumberArg("n", 1)}), c.text("fish", {NumberArg("n", 2)}));
}

TEST(Catalogue, PicksTheSystemsFirstLanguageThatHasAFile) {
  Catalogue c = twoLanguages(nullptr);
  const struct {
    std::vector<std::string> system;
    const char* want;
  } cases[] = {
      {{}, "en"},
      {{"th_TH.UTF-8"}, "th"},
      {{"th-TH"}, "th"},
      {{"TH"}, "th"},
      {{"fr_FR.UTF-8", "th"}, "th"},
      {{"de", "en-GB", "th"}, "en"},
      {{"C"}, "en"},
      {{"qps"}, "en"},  // never the pseudo-language
      {{"thai"}, "en"},
  };
  for (const auto& t : cases) EXPECT_EQ(c.pick(t.system), t.want) << (t.system.empty() ? "" : t.system[0]);
}

TEST(Catalogue, LanguageCodesRoundTripThroughTheStoresIntegers) {
  for (const char* code : {"en", "th", "qps", "zh"}) EXPECT_EQ(languageFromValue(languageValue(code)), code);
  for (const char* bad : {"", "e", "EN", "engl", "e1"}) EXPECT_EQ(languageValue(bad), 0) << bad;
  for (std::int32_t v : {0, 1, -1, 0x41414141, 0x65}) EXPECT_EQ(languageFromValue(v), "") << v;
}

// A label given "@id" in a scene file, and one set by id from code, follow a
// change of language; a plain text stays as written.
TEST(Catalogue, LabelsFollowTheLanguage) {
  testing::EngineHarness h;
  std::filesystem::create_directories(h.assets() / "lang");
  std::ofstream(h.assets() / "lang" / "en.json") << kEnglish;
  std::ofstream(h.assets() / "lang" / "th.json") << kThai;
  std::ofstream(h.assets() / "art.json") << R"({"Fish1": {"sprite": "🐟", "name": "Red fish"}})";
  h.load("Sign", R"({"objects": [
      {"name": "Hi", "label": {"text": "@hello"}},
      {"name": "Plain", "label": {"text": "Hello"}},
      {"name": "At", "label": {"text": "@@hello"}},
      {"name": "Thing", "label": {"art": "Fish1"}},
      {"name": "Star", "label": {"text": "@catch", "art": "Fish1"}},
      {"name": "Count", "label": {}}]})");
  Engine& e = h.engine();
  SetTextId(e.find("Count"), "coins", {NumberArg("n", 3)});
  auto texts = [&] {
    std::string out;
    for (const char* n : {"Hi", "Plain", "At", "Thing", "Star", "Count"}) out += e.find(n)->label->text() + "|";
    return out;
  };
  EXPECT_EQ(texts(), "Hello|Hello|@hello|Red fish|Red fish ★|3 coins|");
  ASSERT_TRUE(e.setLanguage("th"));
  EXPECT_EQ(texts(), "สวัสดี|Hello|@hello|ปลาแดง|ปลาแดง ★|3 เหรียญ|");
  // A scene loaded after the change comes in the new language.
  ASSERT_TRUE(e.loadScene("Sign"));
  SetTextId(e.find("Count"), "coins", {NumberArg("n", 4)});
  EXPECT_EQ(texts(), "สวัสดี|Hello|@hello|ปลาแดง|ปลาแดง ★|4 เหรียญ|");
  // A plain text written over an id stays plain.
  SetText(e.find("Hi"), "Fixed");
  ASSERT_TRUE(e.setLanguage("en"));
  EXPECT_EQ(e.find("Hi")->label->text(), "Fixed");
  EXPECT_EQ(e.find("Count")->label->text(), "4 coins");
}

}  // namespace
}  // namespace hd
