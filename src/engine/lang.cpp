/*
 * Reads the game's texts from one JSON file per language and turns an id with its arguments into
 * the words to show. Loading cuts each text into literal and placeholder pieces once, so showing a
 * text only joins pieces. English is the reference: it must be in before the others, because their
 * texts are checked against it, and it fills in where the current language has a gap. en_ and cur_
 * point into langs_, so whatever adds, replaces or moves languages sets them again. A
 * pseudo-language is derived from the English texts and made anew when they change.
 */
#include "engine/lang.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "engine/outside_file.h"
#include "engine/utf8.h"

namespace hd {

using nlohmann::json;

// Lower case only, so "EN" and "en-US" both fail; pick cuts and lowers a locale name before it
// asks here.
bool validLanguageCode(std::string_view code) {
  if (code.size() < 2 || code.size() > 3) return false;
  return std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

namespace {

// ASCII only: a byte of an accented letter ends the name, and splitText then refuses the brace.
bool slotChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Splits "{n} coins" into pieces; "{{" and "}}" are braces. False with `why`
// on a brace that opens or closes nothing.
template <class Piece>
bool splitText(std::string_view s, std::vector<Piece>& out, std::string& why) {
  std::string lit;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{' && i + 1 < s.size() && s[i + 1] == '{') {
      lit += '{';
      ++i;
    } else if (c == '}' && i + 1 < s.size() && s[i + 1] == '}') {
      lit += '}';
      ++i;
    } else if (c == '{') {
      // j stops at the first byte that cannot belong to a name, or after 32 of them; that byte
      // must be the closing brace. So "{n}" is a slot, while "{}", "{a b}" and a 33-letter name
      // are errors.
      std::size_t j = i + 1;
      while (j < s.size() && j - i <= 32 && slotChar(s[j])) ++j;
      if (j == i + 1 || j >= s.size() || s[j] != '}') {
        why = "a \"{\" at byte " + std::to_string(i) + " opens no placeholder";
        return false;
      }
      if (!lit.empty()) out.push_back({false, std::move(lit)});
      // A moved-from string has no promised content, so it is emptied before the next literal
      // starts.
      lit.clear();
      out.push_back({true, std::string(s.substr(i + 1, j - i - 1))});
      // On to the closing brace; the loop's own ++i steps past it. "{{{n}}}" thus gives "{", the
      // slot n, and "}".
      i = j;
    } else if (c == '}') {
      why = "a \"}\" at byte " + std::to_string(i) + " closes no placeholder";
      return false;
    } else {
      lit += c;
    }
  }
  if (!lit.empty()) out.push_back({false, std::move(lit)});
  return true;
}

// Each ASCII letter's accented look-alike, for the pseudo-language.
constexpr const char* kAccentLower[26] = {"å", "ƀ", "ç", "ď", "é", "ƒ", "ĝ", "ĥ", "î", "ĵ", "ķ", "ĺ", "ɱ",
                                          "ñ", "ö", "þ", "ʠ", "ŕ", "š", "ţ", "ü", "ʋ", "ŵ", "ẋ", "ý", "ž"};
constexpr const char* kAccentUpper[26] = {"Å", "Ɓ", "Ç", "Ď", "É", "Ƒ", "Ĝ", "Ĥ", "Î", "Ĵ", "Ķ", "Ĺ", "Ṁ",
                                          "Ñ", "Ö", "Þ", "Ǫ", "Ŕ", "Š", "Ţ", "Ü", "Ṽ", "Ŵ", "Ẋ", "Ý", "Ž"};

// Every letter accented, and two in five written twice: about 40 % longer.
std::string pseudoText(std::string_view s, int& letters) {
  std::string out;
  for (char c : s) {
    const char* a = nullptr;
    if (c >= 'a' && c <= 'z') a = kAccentLower[c - 'a'];
    if (c >= 'A' && c <= 'Z') a = kAccentUpper[c - 'A'];
    if (!a) {
      out += c;
      continue;
    }
    out += a;
    // The count belongs to the caller and runs on across the pieces of one form, and only letters
    // move it. From 0, "coins" doubles its 2nd and 4th letters: "çööîññš", seven letters for five.
    const int k = letters++ % 5;
    if (k == 1 || k == 3) out += a;
  }
  return out;
}

}  // namespace

Catalogue::Catalogue() = default;
Catalogue::~Catalogue() = default;
Catalogue::Catalogue(Catalogue&& o) noexcept { *this = std::move(o); }
Catalogue& Catalogue::operator=(Catalogue&& o) noexcept {
  if (this == &o) return *this;
  langs_ = std::move(o.langs_);
  current_ = std::move(o.current_);
  generation_ = o.generation_;
  log_ = o.log_;
  reported_ = std::move(o.reported_);
  auto at = [&](std::string_view code) -> const Language* {
    auto it = langs_.find(code);
    return it == langs_.end() ? nullptr : &it->second;
  };
  // The old pointers are not copied but looked up by code in the map now held here. If the current
  // language is not loaded, cur_ becomes null, and resolve and format then go to English.
  en_ = at(kEnglish);
  cur_ = at(current_);
  return *this;
}

// Adds to what is already held: a language from an earlier call stays unless a file of the same
// name replaces it. A bad file is logged and skipped, and the rest still load.
void Catalogue::load(const std::filesystem::path& dir, Log* log) {
  log_ = log;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  if (ec && log_) log_->error("languages: cannot list " + dir.string() + ": " + ec.message());
  // Directory order is unspecified; sorting makes the log, and which files fall past the limit,
  // the same on each run.
  std::sort(files.begin(), files.end());
  // English first: the others are checked against it.
  std::stable_partition(files.begin(), files.end(), [](const auto& p) { return p.stem() == kEnglish; });
  for (const auto& file : files) {
    const std::string code = file.stem().string();
    if (!validLanguageCode(code) || code == kPseudoLanguage) {
      if (log_) log_->error("languages: " + file.string() + ": the file's name is not a language code (2 or 3 letters)");
      continue;
    }
    // langs_ also holds the pseudo-language once English has been read, so that takes one of the
    // places.
    if (langs_.size() >= kMaxLanguages) {
      if (log_) log_->error("languages: more than " + std::to_string(kMaxLanguages) + " files, the rest left out");
      break;
    }
    const FileRead got = readOutsideFile(file, kMaxCatalogueBytes);
    std::string why;
    if (!got.ok())
      why = got.problem(kMaxCatalogueBytes);
    else
      addLanguage(code, got.text, why);
    if (!why.empty() && log_) log_->error("languages: " + file.string() + ": " + why);
  }
  if (!en_ && log_) log_->error("languages: no English catalogue in " + dir.string() + ": texts show their ids");
}

// Two grades of failure: a fault in the file as a whole returns false with `error` set and leaves
// langs_ untouched, while a fault in a single text is logged, drops that text and still returns
// true.
bool Catalogue::addLanguage(std::string_view code, std::string_view text, std::string& error) {
  if (!validLanguageCode(code) || code == kPseudoLanguage) {
    error = "not a language code";
    return false;
  }
  json doc;
  JsonLimits limits;
  limits.maxDepth = 4;
  if (!parseOutsideJson(text, doc, error, limits)) return false;
  if (!doc.is_object() || !doc.contains("language") || !doc["language"].is_string() || !doc.contains("texts") ||
      !doc["texts"].is_object()) {
    error = "needs \"language\" (its name in its own words) and \"texts\" (an object of ids)";
    return false;
  }
  Language lang;
  lang.name = doc["language"].get<std::string>();
  if (lang.name.empty() || lang.name.size() > 64 || !validUtf8(lang.name)) {
    error = "\"language\" must be a short name";
    return false;
  }
  if (doc.contains("plural")) {
    const json& p = doc["plural"];
    // With "none", format shows the `other` form even for the number 1.
    if (p == "none")
      lang.pluralOne = false;
    else if (p != "one-other") {
      error = "\"plural\" is \"one-other\" or \"none\"";
      return false;
    }
  }
  const bool english = code == kEnglish;
  const json& texts = doc["texts"];
  if (texts.size() > kMaxCatalogueTexts) {
    error = "more than " + std::to_string(kMaxCatalogueTexts) + " texts";
    return false;
  }
  std::string where(code);
  for (const auto& item : texts.items()) {
    // Named, not bound: the lambdas below take them.
    const std::string& id = item.key();
    const json& value = item.value();
    auto drop = [&](const std::string& why) {
      if (log_) log_->error("languages: " + where + ": text \"" + escapeControl(id) + "\" left out: " + why);
    };
    if (id.empty() || id.size() > 128 || !validUtf8(id)) {
      drop("not a usable id");
      continue;
    }
    Entry e;
    std::string why;
    // Checks one string and cuts it into pieces; whenever it returns false it has set `why`, which
    // the test for a missing "other" below relies on.
    auto form = [&](const json& v, Form& out) {
      if (!v.is_string()) {
        why = "a text must be a string";
        return false;
      }
      const std::string& s = v.get_ref<const std::string&>();
      if (s.size() > kMaxCatalogueText) {
        why = "longer than " + std::to_string(kMaxCatalogueText) + " bytes";
        return false;
      }
      if (!validUtf8(s)) {
        why = "not UTF-8";
        return false;
      }
      return splitText(s, out, why);
    };
    bool ok;
    if (value.is_object()) {
      e.plural = true;
      ok = value.contains("other") && form(value["other"], e.other);
      if (ok && value.contains("one")) ok = form(value["one"], e.one);
      // A copy, so format can take `one` for the number 1 without asking whether the file gave it.
      if (ok && !value.contains("one")) e.one = e.other;
      for (const auto& [k, _] : value.items())
        if (ok && k != "one" && k != "other") {
          why = "plural forms are \"one\" and \"other\"";
          ok = false;
        }
      if (!ok && why.empty()) why = "plural forms need \"other\"";
    } else {
      ok = form(value, e.other);
    }
    if (!ok) {
      drop(why);
      continue;
    }
    if (!english) {
      // Only the placeholders English fills: any other would show as "{x}".
      const Entry* ref = en_ ? find(*en_, id) : nullptr;
      // Without English loaded, en_ is null and every text of the language ends here, though the
      // call itself succeeds.
      if (!ref) {
        drop("English has no such text");
        continue;
      }
      // Names from both English forms count. If English has "{n} coins", a translation may use {n}
      // or leave it out, but one with {count} is dropped.
      std::set<std::string, std::less<>> known;
      for (const Form* f : {&ref->other, &ref->one})
        for (const Piece& p : *f)
          if (p.slot) known.insert(p.text);
      for (const Form* f : {&e.other, &e.one})
        for (const Piece& p : *f)
          if (ok && p.slot && !known.count(p.text)) {
            why = "placeholder {" + p.text + "} is not one English fills";
            ok = false;
          }
      if (!ok) {
        drop(why);
        continue;
      }
    }
    lang.texts.insert_or_assign(id, std::move(e));
  }
  // Keep names added from elsewhere when English is read again.
  if (english)
    if (auto it = langs_.find(kEnglish); it != langs_.end())
      for (auto& [id, e] : it->second.texts) lang.texts.try_emplace(id, std::move(e));
  langs_.insert_or_assign(std::string(code), std::move(lang));
  const auto en = langs_.find(kEnglish);
  en_ = en == langs_.end() ? nullptr : &en->second;
  if (english) makePseudo();
  auto it = langs_.find(current_);
  // The chosen code stays in current_ even while its language is not held: English stands in, and
  // cur_ moves over once that language is added.
  cur_ = it == langs_.end() ? en_ : &it->second;
  return true;
}

const Catalogue::Entry* Catalogue::find(const Language& lang, std::string_view id) const {
  auto it = lang.texts.find(id);
  return it == lang.texts.end() ? nullptr : &it->second;
}

// The first text for an id wins, so a name given here does not replace one from the English file.
// It also starts an English catalogue if there is none yet.
void Catalogue::addEnglish(std::string_view id, std::string_view text) {
  Language& en = langs_[std::string(kEnglish)];
  if (en.name.empty()) en.name = "English";
  if (en.texts.count(id)) return;
  // Taken as it stands: a name holding braces is shown with them.
  Entry e;
  e.other = {Piece{false, std::string(text)}};
  en.texts.emplace(std::string(id), std::move(e));
  en_ = &en;
  // Rebuilt whole, so each new name costs a pass over all English texts while the pseudo-language
  // exists.
  if (auto it = langs_.find(kPseudoLanguage); it != langs_.end()) makePseudo();
  auto cur = langs_.find(current_);
  cur_ = cur == langs_.end() ? en_ : &cur->second;
}

// Accents the literal pieces and leaves the slots alone, so "{n} coins" with n = 5 shows as "[5
// çööîññš]". cur_ may point at the language replaced here; addLanguage and addEnglish look it up
// again afterwards.
void Catalogue::makePseudo() {
  if (!en_) return;
  Language q;
  q.name = "[Þšéüďö]";
  q.pluralOne = true;
  for (const auto& [id, e] : en_->texts) {
    Entry p = e;
    for (Form* f : {&p.other, &p.one}) {
      // An empty `one` belongs to a text without plural forms and stays empty.
      if (f->empty() && f == &p.one) continue;
      int letters = 0;
      for (Piece& piece : *f)
        if (!piece.slot) piece.text = pseudoText(piece.text, letters);
      f->insert(f->begin(), Piece{false, "["});
      f->push_back(Piece{false, "]"});
    }
    q.texts.emplace(id, std::move(p));
  }
  langs_.insert_or_assign(std::string(kPseudoLanguage), std::move(q));
  en_ = &langs_.find(kEnglish)->second;
}

std::vector<LanguageInfo> Catalogue::languages() const {
  std::vector<LanguageInfo> out;
  for (const auto& [code, l] : langs_)
    if (code != kPseudoLanguage) out.push_back({code, l.name, false});
  // English leads the list.
  std::stable_partition(out.begin(), out.end(), [](const LanguageInfo& l) { return l.code == kEnglish; });
  if (auto it = langs_.find(kPseudoLanguage); it != langs_.end())
    out.push_back({std::string(kPseudoLanguage), it->second.name, true});
  return out;
}

bool Catalogue::hasLanguage(std::string_view code) const { return langs_.find(code) != langs_.end(); }

bool Catalogue::setLanguage(std::string_view code) {
  auto it = langs_.find(code);
  if (it == langs_.end()) return false;
  // Compared before current_ is overwritten; choosing the same language again does not raise the
  // generation.
  if (current_ != code) ++generation_;
  current_ = std::string(code);
  cur_ = &it->second;
  return true;
}

bool Catalogue::contains(std::string_view id) const { return en_ && find(*en_, id); }

std::size_t Catalogue::size() const { return en_ ? en_->texts.size() : 0; }

void Catalogue::reportOnce(std::string_view what, std::string_view id) const {
  // The key leaves out `what`, so an id is logged once per current language, whatever the reason.
  // The size limit keeps ids made up at run time from growing the set without end.
  std::string key = current_ + " " + std::string(id);
  if (reported_.count(key) || reported_.size() > 4096) return;
  reported_.insert(key);
  if (log_) log_->error("languages: " + std::string(what) + " \"" + escapeControl(id) + "\"");
}

std::string Catalogue::text(std::string_view id, const TextArgs& args) const {
  return std::string(resolve(id, args));
}

// The view points into resolved_, which the next call to resolve or text overwrites, or is `id`
// itself if no text exists. Copy it to keep it, or call text; do not pass an earlier result back
// in as `id`.
std::string_view Catalogue::resolve(std::string_view id, const TextArgs& args) const {
  std::string& out = resolved_;
  out.clear();
  const Entry* e = cur_ ? find(*cur_, id) : nullptr;
  bool pluralOne = cur_ ? cur_->pluralOne : true;
  if (!e) {
    e = en_ ? find(*en_, id) : nullptr;
    // The words are now English, so English plural rules apply: 1 picks "1 coin" even if the
    // current language has plural "none".
    pluralOne = true;
    if (e && cur_ != en_)
      reportOnce(current_ + " has no text, English shown for", id);
    else if (!e)
      reportOnce("no text at all for", id);
  }
  if (!e) return id;
  format(out, *e, pluralOne, args, 0);
  return out;
}

void Catalogue::format(std::string& out, const Entry& e, bool pluralOne, const TextArgs& args, int depth) const {
  const Form* form = &e.other;
  if (e.plural && pluralOne) {
    const TextArg* n = nullptr;
    // The number called "n" decides the form; failing that, the first number given. With day = 1
    // and n = 3 the form is `other`. Zero, or no number at all, also gives `other`.
    for (const TextArg& a : args)
      if (a.kind == TextArg::Kind::Number && (a.name == "n" || !n)) n = &a;
    if (n && n->number == 1) form = &e.one;
  }
  for (const Piece& p : *form) {
    if (!p.slot) {
      out += p.text;
      continue;
    }
    const TextArg* a = nullptr;
    // No break: if two arguments share a name, the later one is shown.
    for (const TextArg& x : args)
      if (x.name == p.text) a = &x;
    if (!a) {
      // Shown as it stands, so the gap is seen.
      out += '{';
      out += p.text;
      out += '}';
      continue;
    }
    switch (a->kind) {
      case TextArg::Kind::Number: {
        char buf[24];
        // to_chars writes no terminating zero, so r.ptr marks the end. It also ignores the locale:
        // 1200 comes out without a separator.
        const auto r = std::to_chars(buf, buf + sizeof buf, a->number);
        out.append(buf, r.ptr);
        break;
      }
      case TextArg::Kind::Text:
        out += a->text;
        break;
      case TextArg::Kind::Id:
        // The argument is itself an id, looked up like the outer one, but a fall back to English
        // is not logged here. The inner text gets no arguments: its own slots show as "{x}", a
        // plural one takes `other`, and nothing nests further.
        if (depth < 2) {
          const Entry* inner = cur_ ? find(*cur_, a->text) : nullptr;
          bool one = cur_ ? cur_->pluralOne : true;
          if (!inner) {
            inner = en_ ? find(*en_, a->text) : nullptr;
            one = true;
            if (!inner) reportOnce("no text at all for", a->text);
          }
          if (inner)
            format(out, *inner, one, {}, depth + 1);
          else
            out += a->text;
        }
        break;
    }
  }
}

// Gives the first preferred language that is held, without switching to it; setLanguage does that.
// "th_TH.UTF-8" becomes "th", while "C" is too short and is passed over. The pseudo-language is
// not picked this way, and English is the answer when nothing fits, loaded or not.
std::string Catalogue::pick(const std::vector<std::string>& preferred) const {
  for (const std::string& p : preferred) {
    // "th_TH.UTF-8", "th-TH", "th": the part before the region.
    std::string code;
    for (char c : p) {
      if (c == '_' || c == '-' || c == '.' || c == '@') break;
      code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    if (validLanguageCode(code) && code != kPseudoLanguage && hasLanguage(code)) return code;
  }
  return std::string(kEnglish);
}

}  // namespace hd
