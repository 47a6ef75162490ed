#pragma once
// The game's texts by id: one catalogue file a language (assets/lang/CODE.json,
// naming itself), so adding a language is adding a file. English is the
// reference: a text another language lacks, or has damaged, is shown in
// English, and the gap is logged once. A catalogue is data from disk, so
// every text is checked on load: a placeholder the English text does not
// have, or a broken brace, drops that one text, never the game.
//
// A text is a string with named placeholders, "{n} coins", or, where it
// counts something, one form per plural kind: {"one": "{n} fish", "other":
// "{n} fish"}. The language's "plural" rule ("one-other" or "none") picks
// the form by the argument `n`.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_arg.h"

namespace hd {

class Log;

struct LanguageInfo {
  std::string code;  // the file's name: "en", "th"
  std::string name;  // in its own words: "English", "ไทย"
  bool pseudo = false;
};

// The pseudo-language: English with every letter accented, about 40 %
// longer and in brackets, made at load. Testers reach it from the console
// and the debug Settings; players are never offered it.
inline constexpr std::string_view kPseudoLanguage = "qps";
inline constexpr std::string_view kEnglish = "en";

inline constexpr std::size_t kMaxCatalogueBytes = 1024 * 1024;
inline constexpr std::size_t kMaxCatalogueTexts = 8192;
inline constexpr std::size_t kMaxCatalogueText = 2048;
inline constexpr std::size_t kMaxLanguages = 32;

// A language code is 2 or 3 small letters.
bool validLanguageCode(std::string_view code);

class Catalogue {
 public:
  Catalogue();
  ~Catalogue();
  Catalogue(Catalogue&&) noexcept;
  Catalogue& operator=(Catalogue&&) noexcept;

  // Reads every CODE.json in `dir`. Problems are logged and leave the file
  // or the text out; English may be missing (texts then show their ids).
  void load(const std::filesystem::path& dir, Log* log);
  // One language from JSON text (load's path, and tests). False with `error`
  // when the file as a whole is unusable; single bad texts are left out and
  // logged.
  bool addLanguage(std::string_view code, std::string_view json, std::string& error);
  // An English text from elsewhere (the art table's names), used when the
  // English catalogue has none of its own for the id.
  void addEnglish(std::string_view id, std::string_view text);
  void setLog(Log* log) { log_ = log; }

  // The languages from the files, then the pseudo-language.
  std::vector<LanguageInfo> languages() const;
  bool hasLanguage(std::string_view code) const;
  // False (nothing changes) for a language without a file.
  bool setLanguage(std::string_view code);
  const std::string& language() const { return current_; }
  // Bumped at every change of language.
  std::uint64_t generation() const { return generation_; }

  // The text in the current language. Never fails: a missing text falls
  // back to English and then to the id itself.
  std::string text(std::string_view id, const TextArgs& args = {}) const;
  // The same, written into a buffer the catalogue keeps (valid until the
  // next call): a label's text changing allocates nothing once it has grown.
  std::string_view resolve(std::string_view id, const TextArgs& args = {}) const;
  // True when English has the id.
  bool contains(std::string_view id) const;
  std::size_t size() const;

  // The first of the system's preferred languages ("th_TH.UTF-8", "th-TH",
  // "en-GB", "C") that has a file; English when none has.
  std::string pick(const std::vector<std::string>& preferred) const;

 private:
  struct Piece {
    bool slot = false;
    std::string text;  // literal text, or the placeholder's name
  };
  using Form = std::vector<Piece>;
  struct Entry {
    Form other;
    Form one;  // empty unless the text has plural forms
    bool plural = false;
  };
  struct Language {
    std::string name;
    bool pluralOne = true;  // "one-other": n == 1 takes the "one" form
    std::map<std::string, Entry, std::less<>> texts;
  };

  const Entry* find(const Language& lang, std::string_view id) const;
  void reportOnce(std::string_view what, std::string_view id) const;
  void format(std::string& out, const Entry& e, bool pluralOne, const TextArgs& args, int depth) const;
  void makePseudo();

  std::map<std::string, Language, std::less<>> langs_;
  std::string current_ = std::string(kEnglish);
  const Language* cur_ = nullptr;
  const Language* en_ = nullptr;
  std::uint64_t generation_ = 1;
  Log* log_ = nullptr;
  mutable std::set<std::string, std::less<>> reported_;
  mutable std::string resolved_;  // what resolve() wrote last
};

}  // namespace hd
