/*
 * Runs a text script against the game, one command per line. run() reads the lines and runLine()
 * splits each into tokens, finds the command, checks the argument count and calls its handler. A
 * status of 0 is success, 1 a failure after which the script goes on, and 2 a syntax error that
 * ends it. Values are printed in the same notation the tokenizer reads, which is what lets expect
 * and until compare a query's answer with a token. The built-in waiting commands advance the game
 * through step(), which refuses once the script is halted by quit or by a failed scene change.
 */
#include "app/core/console.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <thread>

#include "app/core/game.h"
#include "app/core/language_command.h"
#include "engine/log.h"
#include "services/services.h"

namespace hd {

namespace {

// The whole text must be a number: an empty text, "7x", "+7" and a value too large for 64 bits all
// give no result.
std::optional<long long> parseInt(std::string_view s) {
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> parseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also accepts words such as "inf" and "nan", so the finite test is needed to keep
  // them out of times and fields.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// A quoted token gets its quotes back, so that it matches a query's quoted text and stays distinct
// from a bare word or number.
std::string tokenAsValue(const ConsoleToken& t) { return t.quoted ? quoteText(t.text) : t.text; }

// Equal text passes at once. Otherwise both sides must be numbers and are compared as floats, so
// 0.5 matches 0.50, and an expected 0.1 matches a float field that holds the nearest value.
bool valuesEqual(const std::string& actual, const std::string& expected) {
  if (actual == expected) return true;
  auto a = parseNumber(actual), e = parseNumber(expected);
  return a && e && static_cast<float>(*a) == static_cast<float>(*e);
}

const char* boolText(bool b) { return b ? "true" : "false"; }

// Rebuilds the text of the tokens from `from` up to but not including `to`, with single spaces
// whatever the script's spacing was.
std::string join(const std::vector<ConsoleToken>& t, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to && i < t.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += tokenAsValue(t[i]);
  }
  return s;
}

}  // namespace

// Returns nothing when the quoting is wrong, with the reason in error if one was passed. A blank
// line or a comment gives an empty list, which is not a failure.
std::optional<std::vector<ConsoleToken>> tokenizeConsoleLine(std::string_view line, std::string* error) {
  std::vector<ConsoleToken> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // Trailing blanks end up here, with no token left to read. Since the # test comes at the start
    // of a token, a # inside a word, as in a#b, is part of that word.
    if (i >= line.size()) break;
    // A comment may hold anything, quotes included.
    if (line[i] == '#') break;
    ConsoleToken t;
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          t.text += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          t.text += c;
        }
      }
      // The line ran out before the closing quote. Without this the rest of the line would pass as
      // one text.
      if (!closed) {
        if (error) *error = "unterminated quoted text";
        return std::nullopt;
      }
      // A form such as "a"b is refused instead of being split into two tokens that the script did
      // not separate.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        if (error) *error = "a quoted text must be followed by a space";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

std::string formatFloat(float v) {
  char buf[64];
  // Fixed notation without a precision gives the shortest digits that read back as the same float,
  // without an exponent: 0.1f prints as 0.1 and 1e10f as 10000000000.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (ec != std::errc()) return "nan";
  return std::string(buf, end);
}

// The counterpart of the tokenizer's quoting: quotes and backslashes get a backslash in front, so
// say "hi" becomes "say \"hi\"".
std::string quoteText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  // Control bytes as C escapes, so a printed value is always one line.
  return escapeControl(out);
}

std::string echoText(std::string_view s) {
  // Limits what an error message repeats of the script's own text. A text of exactly 200
  // characters is shown whole, without the dots.
  constexpr std::size_t kEchoChars = 200;
  std::size_t chars = 0, i = 0;
  for (; i < s.size(); ++i) {
    // Counted in characters: a continuation byte belongs to the one before.
    const bool continuation = (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    // The 201st character start ends the loop, so the cut falls between characters and a
    // multi-byte one is not split.
    if (!continuation && chars++ == kEchoChars) break;
  }
  return escapeControl(s.substr(0, i)) + (i < s.size() ? "..." : "");
}

std::uint64_t framesFor(double seconds, double dt) {
  // Written as negated comparisons so that a NaN also gives 0 frames.
  if (!(seconds > 0) || !(dt > 0)) return 0;
  // Rounds up so that at least the asked time passes. The small subtraction absorbs division
  // noise: 60.00000000001 gives 60 frames, not 61.
  const double f = std::ceil(seconds / dt - 1e-9);
  // A time far below one step becomes zero or less after the subtraction and counts as no frames.
  if (!(f > 0)) return 0;
  // 2^64 and above (and infinity) cannot be counted: run without end.
  if (f >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(f);
}

Console::Console(Game& game, std::ostream& out) : game_(game), out_(out) {
  // Failures from before this console existed are taken as already seen, so only later ones halt
  // the script.
  sceneFailuresSeen_ = game_.engine().sceneChangeFailures();
  // Stands for no upper limit on the arguments. The counts in this table leave out the command
  // word itself.
  constexpr std::size_t kMany = std::numeric_limits<std::size_t>::max();
  addBuiltin("load", 1, 1, "load SCENE", &Console::cmdLoad);
  addBuiltin("frames", 1, 1, "frames N", &Console::cmdFrames);
  addBuiltin("wait", 1, 1, "wait SECONDS", &Console::cmdWait);
  addBuiltin("until", 0, kMany, "until QUERY == VALUE [TIMEOUT]", &Console::cmdUntil);
  addBuiltin("expect", 0, kMany, "expect QUERY == VALUE", &Console::cmdExpect);
  // Several words share one handler, which tells them apart by the first token, a[0].
  for (const char* c : {"press", "down", "up"}) addBuiltin(c, 1, 1, std::string(c) + " OBJECT", &Console::cmdPointer);
  for (const char* c : {"tap", "click"}) addBuiltin(c, 2, 2, std::string(c) + " X Y", &Console::cmdTap);
  for (const char* c : {"key", "keydown", "keyup"})
    addBuiltin(c, 1, 1, std::string(c) + " main|accept|back|next|previous|left|right|up|down", &Console::cmdKey);
  addBuiltin("call", 1, 1, "call Owner.Operation", &Console::cmdCall);
  addBuiltin("set", 2, 2, "set Owner.Field VALUE", &Console::cmdSet);
  addBuiltin("get", 1, 1, "get Owner.Field", &Console::cmdGet);
  for (const char* c : {"active", "interactable", "text", "slider", "fill"})
    addBuiltin(c, 1, 1, std::string(c) + " OBJECT", &Console::cmdQuery);
  addBuiltin("flag", 2, 2, "flag OBJECT NAME", &Console::cmdQuery);
  addBuiltin("prefs", 1, 2, "prefs KEY [VALUE]", &Console::cmdPrefs);
  addBuiltin("scene", 0, 0, "scene takes no arguments", &Console::cmdScene);
  addBuiltin("rig", 1, kMany, "rig N1 N2 ...", &Console::cmdRig);
  addBuiltin("log", 0, 0, "log takes no arguments", &Console::cmdLog);
  addBuiltin("quit", 0, 0, "quit takes no arguments", &Console::cmdQuit);
  addBuiltin("saved", 0, 0, "saved takes no arguments", &Console::cmdSaved);
  addBuiltin("settle", 0, 1, "settle [SECONDS]", &Console::cmdSettle);
  // Replaced by the window front end's off-screen renderer when built in.
  addBuiltin("screenshot", 0, kMany, "screenshot FILE", &Console::cmdNoScreenshot);
  addLanguageCommand(*this, game_);
}

void Console::addBuiltin(std::string name, std::size_t minArgs, std::size_t maxArgs, std::string usage,
                         int (Console::*fn)(const Args&, int)) {
  // The entry keeps `this` inside its callable, so the console must stay at the same address for
  // as long as its commands are used.
  commands_.push_back({std::move(name), minArgs, maxArgs, std::move(usage),
                       [this, fn](const Args& a, int lineNo) { return (this->*fn)(a, lineNo); }});
}

// A name that is already taken is replaced in place, so names stay unique. Commands added here
// pass any argument count and must check their own, as autoplay does.
void Console::addCommand(std::string name, Command fn) {
  constexpr std::size_t kMany = std::numeric_limits<std::size_t>::max();
  for (auto& c : commands_)
    if (c.name == name) {
      c = Entry{std::move(name), 0, kMany, {}, std::move(fn)};
      return;
    }
  commands_.push_back({std::move(name), 0, kMany, {}, std::move(fn)});
}

// The result points into commands_, so do not hold on to it across an addCommand().
const Console::Entry* Console::findCommand(std::string_view name) const {
  for (const auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

// For a line that is well formed but fails. The script goes on, and run() ends with 1.
int Console::error(int lineNo, const std::string& msg) {
  out_ << "error: line " << lineNo << ": " << msg << "\n";
  return 1;
}

// For a line that cannot be understood. It prints like error(), but its 2 makes run() stop at
// once.
int Console::syntax(int lineNo, const std::string& msg) {
  out_ << "error: line " << lineNo << ": " << msg << "\n";
  return 2;
}

bool Console::halted() const {
  // Besides the two flags, a scene failure not yet recorded counts as a halt. That stops a waiting
  // command in the middle of its loop, before runLine() gets to report it.
  return quit_ || stopped_ || game_.engine().quitRequested() ||
         game_.engine().sceneChangeFailures() != sceneFailuresSeen_;
}

bool Console::quitRequested() const { return halted(); }

// False can also mean that the frame did run and brought the halt with it. Loops use the result as
// their condition and so stop right after that frame.
bool Console::step() {
  if (halted()) return false;
  game_.engine().frame();
  return !halted();
}

// Limited to eight frames, so a scene that does not start cannot hold the script for ever.
void Console::finishSceneStart() {
  // The start pass runs at the beginning of the frame after a switch.
  for (int i = 0; i < 8 && !game_.engine().sceneStarted(); ++i)
    if (!step()) return;
}

int Console::run(std::istream& in) {
  std::string line;
  int lineNo = 0, status = 0;
  // The halt is tested before reading, so after a quit no further line is taken from the input.
  while (!halted() && std::getline(in, line)) {
    ++lineNo;
    int s = runLine(line, lineNo);
    // A driving program reads the answers as they come.
    out_.flush();
    if (s == 2) return 2;
    // Kept to the end: a later success does not clear an earlier failure.
    if (s == 1) status = 1;
  }
  return stopped_ ? 1 : status;
}

GameObject* Console::resolveObject(std::string_view name, std::string* err) {
  Engine& e = game_.engine();
  // The plain name is tried first, so an object whose own name holds brackets or a dot is found
  // before the text is read as a path. A controller's name stands for the object it sits on.
  if (GameObject* o = e.find(name)) return o;
  if (Controller* c = e.findController(name)) return &c->gameObject();
  // Controller.field or Controller.field[i]
  const auto dot = name.find('.');
  if (dot != std::string_view::npos) {
    std::string_view cls = name.substr(0, dot), field = name.substr(dot + 1);
    std::optional<std::size_t> index;
    if (auto br = field.find('['); br != std::string_view::npos && field.back() == ']') {
      // Takes what lies between the brackets: for "Field[2]" the bracket is at 5 and the size is
      // 8, so one character from position 6 is parsed.
      auto n = parseInt(field.substr(br + 1, field.size() - br - 2));
      // A negative index has to be refused here, since the conversion to an unsigned type below
      // would turn it into a huge one.
      if (!n || *n < 0) {
        if (err) *err = "bad index in \"" + echoText(name) + "\"";
        return nullptr;
      }
      index = static_cast<std::size_t>(*n);
      field = field.substr(0, br);
    }
    Controller* c = e.findController(cls);
    if (!c) {
      if (err) *err = "no object \"" + echoText(name) + "\" (no live " + echoText(cls) + ")";
      return nullptr;
    }
    const FieldInfo* f = c->classInfo().field(field);
    if (!f) {
      if (err) *err = std::string(cls) + " has no field \"" + echoText(field) + "\"";
      return nullptr;
    }
    GameObject* o = nullptr;
    // Kind and index must agree: an array needs an index, while a single object or controller
    // reference must not have one. Other combinations are refused.
    if (f->kind == FieldKind::Object && !index) {
      o = *static_cast<ObjectRef*>(f->addr(*c));
    } else if (f->kind == FieldKind::ObjectArray && index) {
      auto& arr = *static_cast<ObjectList*>(f->addr(*c));
      // An index past the end leaves o null and is reported below as referring to no object.
      if (*index < arr.size()) o = arr[*index];
    } else if (f->kind == FieldKind::ControllerRef && !index) {
      if (Controller* r = f->readRef(*c)) o = &r->gameObject();
    } else {
      if (err) *err = std::string(cls) + "." + std::string(field) + " is not an object reference";
      return nullptr;
    }
    if (!o && err) *err = std::string(name) + " refers to no object";
    return o;
  }
  if (err) *err = "no object \"" + echoText(name) + "\" in scene \"" + e.sceneName() + "\"";
  return nullptr;
}

namespace {

std::string formatWorld(World& w, const WorldField& f) {
  // The address comes without a type; f.kind alone decides the cast, so the field table's kind
  // must match the real member.
  void* p = f.addr(w);
  switch (f.kind) {
    case ValueKind::Int:
      return std::to_string(*static_cast<int*>(p));
    case ValueKind::Float:
      return formatFloat(*static_cast<float*>(p));
    case ValueKind::Bool:
      return boolText(*static_cast<bool*>(p));
    case ValueKind::String:
      return quoteText(*static_cast<std::string*>(p));
  }
  return "";
}

std::string formatField(Controller& c, const FieldInfo& f) {
  void* p = f.addr(c);
  switch (f.kind) {
    case FieldKind::Int:
      return std::to_string(*static_cast<int*>(p));
    case FieldKind::Float:
      return formatFloat(*static_cast<float*>(p));
    case FieldKind::Bool:
      return boolText(*static_cast<bool*>(p));
    case FieldKind::String:
      return quoteText(*static_cast<std::string*>(p));
    // An object is shown by its quoted name and an empty reference as a bare null, which keeps it
    // apart from an object that is called "null".
    case FieldKind::Object: {
      GameObject* o = *static_cast<ObjectRef*>(p);
      return o ? quoteText(o->name) : "null";
    }
    case FieldKind::ObjectArray: {
      std::string s = "[";
      for (GameObject* o : *static_cast<ObjectList*>(p)) {
        // The text starts as "[", so a length above 1 means that an element has been written and a
        // comma is due.
        if (s.size() > 1) s += ", ";
        s += o ? quoteText(o->name) : "null";
      }
      return s + "]";
    }
    case FieldKind::ControllerRef: {
      // Controller references are read through readRef() and not by casting the address as the
      // other kinds are.
      Controller* r = f.readRef(c);
      return r ? quoteText(r->gameObject().name) : "null";
    }
  }
  return "";
}

}  // namespace

Console::QueryResult Console::query(const std::vector<ConsoleToken>& q) {
  // r.ok has to be set on success; each early return without it leaves a failure with its reason
  // in r.error.
  QueryResult r;
  if (q.empty()) {
    r.error = "empty query";
    return r;
  }
  Engine& e = game_.engine();
  World& w = game_.world();
  const std::string& head = q[0].text;
  // n includes the query word, so needArgs(2) means one argument and the message prints n - 1.
  auto needArgs = [&](std::size_t n) {
    if (q.size() == n) return true;
    r.error = "\"" + head + "\" takes " + std::to_string(n - 1) + " argument(s)";
    return false;
  };
  if (head == "scene" && !q[0].quoted) {
    if (!needArgs(1)) return r;
    r.ok = true;
    // The scene name is given without quotes, unlike text fields. A script therefore writes expect
    // scene == Home; the quoted "Home" would not match.
    r.value = e.sceneName();
    return r;
  }
  if (head == "prefs" && !q[0].quoted) {
    if (!needArgs(2)) return r;
    r.ok = true;
    // A key that is not stored answers "missing", so a script can tell it from a stored 0.
    r.value = w.prefs.has(q[1].text) ? std::to_string(w.prefs.getInt(q[1].text, 0)) : "missing";
    return r;
  }
  if (head == "active" || head == "interactable" || head == "text" || head == "slider" || head == "fill" ||
      head == "flag") {
    if (!needArgs(head == "flag" ? 3 : 2)) return r;
    // A failed lookup writes its reason straight into r.error, and r.ok is still false on return.
    GameObject* o = resolveObject(q[1].text, &r.error);
    if (!o) return r;
    if (head == "active") {
      r.value = boolText(o->activeInHierarchy());
    } else if (head == "interactable") {
      if (!o->button) {
        r.error = "object \"" + o->name + "\" has no button";
        return r;
      }
      r.value = boolText(o->button->interactable);
    } else if (head == "text") {
      if (!o->label) {
        r.error = "object \"" + o->name + "\" has no label";
        return r;
      }
      r.value = quoteText(o->label->text());
    } else if (head == "slider") {
      if (!o->slider) {
        r.error = "object \"" + o->name + "\" has no slider";
        return r;
      }
      r.value = formatFloat(o->slider->value());
    } else if (head == "fill") {
      if (!o->image) {
        r.error = "object \"" + o->name + "\" has no image";
        return r;
      }
      r.value = formatFloat(o->image->fill);
    } else {
      if (!o->animator) {
        r.error = "object \"" + o->name + "\" has no animator";
        return r;
      }
      // True for a set bool as well as for a trigger that is still counted, so a script need not
      // know which of the two the name is.
      r.value = boolText(o->animator->GetBool(q[2].text) || o->animator->triggerCount(q[2].text) > 0);
    }
    r.ok = true;
    return r;
  }
  // Owner.Field
  if (q.size() != 1) {
    r.error = "unknown query \"" + echoText(join(q, 0, q.size())) + "\"";
    return r;
  }
  const auto dot = head.find('.');
  if (dot == std::string::npos) {
    r.error = "unknown query \"" + echoText(head) + "\"";
    return r;
  }
  const std::string owner = head.substr(0, dot), name = head.substr(dot + 1);
  // World fields come first, so a controller with the same owner and field name is not reached.
  if (const WorldField* f = World::field(owner, name)) {
    r.ok = true;
    r.value = formatWorld(w, *f);
    return r;
  }
  Controller* c = e.findController(owner);
  if (!c) {
    // The registry tells two mistakes apart: a known class with no live controller in this scene,
    // and a name that no class has.
    const ClassInfo* info = e.registry().find(owner);
    r.error =
        info ? "no live " + owner + " in scene \"" + e.sceneName() + "\"" : "unknown owner \"" + echoText(owner) + "\"";
    return r;
  }
  const FieldInfo* f = c->classInfo().field(name);
  if (!f) {
    r.error = owner + " has no field \"" + echoText(name) + "\"";
    return r;
  }
  r.ok = true;
  r.value = formatField(*c, *f);
  return r;
}

int Console::setField(std::string_view path, const ConsoleToken& value, int lineNo) {
  const auto dot = path.find('.');
  if (dot == std::string_view::npos) return syntax(lineNo, "set needs Owner.Field");
  const std::string owner(path.substr(0, dot)), name(path.substr(dot + 1));
  // The first parameter is only a tag: its type picks the branch at compile time and its value is
  // not used. The caller must pass the type that the field's kind names, since p is cast to it.
  auto assign = [&](auto kind, void* p) -> int {
    using K = decltype(kind);
    const std::string& t = value.text;
    if constexpr (std::is_same_v<K, int>) {
      // A quoted number is refused here, so set X "5" fails for an int field instead of being
      // converted.
      auto v = value.quoted ? std::nullopt : parseInt(t);
      // The parser works in 64 bits, so the range is tested before the value is narrowed.
      if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return error(lineNo, "\"" + echoText(t) + "\" is not a 32-bit integer");
      *static_cast<int*>(p) = static_cast<int>(*v);
    } else if constexpr (std::is_same_v<K, float>) {
      auto v = value.quoted ? std::nullopt : parseNumber(t);
      if (!v) return error(lineNo, "\"" + echoText(t) + "\" is not a number");
      *static_cast<float*>(p) = static_cast<float>(*v);
    } else if constexpr (std::is_same_v<K, bool>) {
      if (value.quoted || (t != "true" && t != "false"))
        return error(lineNo, "\"" + echoText(t) + "\" is not true or false");
      *static_cast<bool*>(p) = t == "true";
    } else {
      // Quotes are required so that a bare word, perhaps a mistyped number or a null, does not
      // land in a text field.
      if (!value.quoted) return error(lineNo, "a text value is written in quotes");
      *static_cast<std::string*>(p) = t;
    }
    return 0;
  };
  if (const WorldField* f = World::field(owner, name)) {
    void* p = f->addr(game_.world());
    switch (f->kind) {
      case ValueKind::Int:
        return assign(int{}, p);
      case ValueKind::Float:
        return assign(float{}, p);
      case ValueKind::Bool:
        return assign(bool{}, p);
      case ValueKind::String:
        return assign(std::string{}, p);
    }
  }
  Controller* c = game_.engine().findController(owner);
  if (!c)
    return error(lineNo, "unknown field " + echoText(path) + " (no world field, no live " + echoText(owner) + ")");
  const FieldInfo* f = c->classInfo().field(name);
  if (!f) return error(lineNo, owner + " has no field \"" + echoText(name) + "\"");
  void* p = f->addr(*c);
  switch (f->kind) {
    case FieldKind::Int:
      return assign(int{}, p);
    case FieldKind::Float:
      return assign(float{}, p);
    case FieldKind::Bool:
      return assign(bool{}, p);
    case FieldKind::String:
      return assign(std::string{}, p);
    case FieldKind::Object: {
      // The bare word null clears the reference. In quotes it is looked up like any other object
      // name.
      if (!value.quoted && value.text == "null") {
        *static_cast<ObjectRef*>(p) = nullptr;
        return 0;
      }
      std::string err;
      GameObject* o = resolveObject(value.text, &err);
      if (!o) return error(lineNo, err);
      *static_cast<ObjectRef*>(p) = o;
      return 0;
    }
    // Object lists and controller references end here: they can be read from the console but not
    // assigned.
    default:
      return error(lineNo, std::string(path) + " cannot be set from the console");
  }
}

int Console::runLine(std::string_view raw, int lineNo) {
  // A line handed in after the end does nothing; it repeats the failure if a scene change stopped
  // the script.
  if (halted()) return stopped_ ? 1 : 0;
  std::string terr;
  auto toks = tokenizeConsoleLine(raw, &terr);
  if (!toks) return syntax(lineNo, terr);
  const Args& a = *toks;
  if (a.empty()) return 0;
  if (a[0].quoted) return syntax(lineNo, "a command cannot be quoted");
  const Entry* cmd = findCommand(a[0].text);
  if (!cmd) return syntax(lineNo, "unknown command \"" + echoText(a[0].text) + "\"");
  const std::size_t argc = a.size() - 1;
  // The command word is not counted. Commands from addCommand() accept any count, so their empty
  // usage text is not printed here.
  if (argc < cmd->minArgs || argc > cmd->maxArgs) return syntax(lineNo, cmd->usage);

  // A bad rigged value is reported from inside the game while the command runs, so the count
  // before and after shows whether this line caused one.
  const int rigBefore = rigErrors_;
  // Set again for each line so that the message carries the right number. The callback holds this
  // console and stays in place after the command returns.
  game_.world().random.onBadRig = [this, lineNo](const std::string& m) {
    ++rigErrors_;
    out_ << "error: line " << lineNo << ": " << m << "\n";
  };
  int status = cmd->run(a, lineNo);
  // Turns a clean result into a failure but leaves a 1 or a 2 from the command as it is.
  if (status == 0 && rigErrors_ != rigBefore) status = 1;
  // A scene the game could not change to stops the script: it would only
  // wait on the old scene.
  Engine& e = game_.engine();
  if (e.sceneChangeFailures() != sceneFailuresSeen_) {
    // The failure is recorded as seen, and from here on stopped_ is what keeps halted() true.
    sceneFailuresSeen_ = e.sceneChangeFailures();
    stopped_ = true;
    error(lineNo, "the game could not change scenes: " + e.sceneChangeError());
    return 1;
  }
  return status;
}

// ---- commands

int Console::cmdLoad(const Args& a, int lineNo) {
  std::string err;
  if (!game_.engine().loadScene(a[1].text, &err)) return error(lineNo, err);
  // Without this the next command would look at a scene whose start has not run yet.
  finishSceneStart();
  return 0;
}

int Console::cmdFrames(const Args& a, int lineNo) {
  auto n = parseInt(a[1].text);
  if (!n || *n < 0) return syntax(lineNo, "frames takes a count");
  // step() ends the loop early on a halt. The 0 returned below is still right, because runLine()
  // reports a failed scene change itself.
  for (long long i = 0; i < *n && step(); ++i) {
  }
  return 0;
}

int Console::cmdWait(const Args& a, int lineNo) {
  auto s = parseNumber(a[1].text);
  if (!s || *s < 0) return syntax(lineNo, "wait takes seconds");
  // Seconds become whole frames, rounded up: with a step of 0.02 s, wait 0.05 runs 3 frames.
  const std::uint64_t frames = framesFor(*s, game_.engine().config().frameDt);
  for (std::uint64_t i = 0; i < frames && step(); ++i) {
  }
  return 0;
}

int Console::cmdUntil(const Args& a, int lineNo) { return expectOrUntil(a, lineNo, true); }
int Console::cmdExpect(const Args& a, int lineNo) { return expectOrUntil(a, lineNo, false); }

int Console::expectOrUntil(const Args& args, int lineNo, bool until) {
  // args: QUERY... (==|!=) VALUE [TIMEOUT]
  std::size_t op = 0;
  // The last unquoted operator wins. A quoted "==" is left alone, so it can serve as a name or as
  // the expected text.
  for (std::size_t i = 1; i < args.size(); ++i)
    if (!args[i].quoted && (args[i].text == "==" || args[i].text == "!=")) op = i;
  const char* cmd = until ? "until" : "expect";
  // op is 0 when there is no operator and 1 when there is no query before it; the second test
  // catches a missing value.
  if (op <= 1 || op + 1 >= args.size()) return syntax(lineNo, std::string(cmd) + " needs QUERY == VALUE");
  const bool equal = args[op].text == "==";
  if (until && !equal) return syntax(lineNo, "until takes ==");
  // What follows the value: in until active X == true 5 there are 6 tokens with the operator at 3,
  // which leaves 1, the time-out.
  const std::size_t extra = args.size() - op - 2;
  if (extra > (until ? 1u : 0u)) return syntax(lineNo, std::string("too many arguments to ") + cmd);
  const Args q(args.begin() + 1, args.begin() + static_cast<std::ptrdiff_t>(op));
  // Brought into the notation that queries answer in, so quoted text is compared with its quotes
  // on.
  const std::string expected = tokenAsValue(args[op + 1]);
  const std::string qtext = join(args, 1, op);
  // In seconds of game time, turned into frames below; a slow machine does not shorten the wait.
  double timeout = 60;
  if (until && extra == 1) {
    auto t = parseNumber(args[op + 2].text);
    if (!t || *t < 0) return syntax(lineNo, "bad time-out \"" + echoText(args[op + 2].text) + "\"");
    timeout = *t;
  }
  auto fail = [&](const QueryResult& r) {
    // Values are printed whole (texts are escaped by their quoting); only the script's query is cut.
    out_ << "FAIL line " << lineNo << ": " << echoText(qtext) << " = " << escapeControl(r.value) << ", expected "
         << (equal ? "" : "not ") << escapeControl(expected) << "\n";
    return 1;
  };
  QueryResult r = query(q);
  // A query that cannot be answered is an error at once, for until as well. It waits for a value
  // to change, not for an object to appear.
  if (!r.ok) return error(lineNo, r.error);
  if (!until) return valuesEqual(r.value, expected) == equal ? 0 : fail(r);

  Engine& e = game_.engine();
  const std::uint64_t maxFrames = framesFor(timeout, e.config().frameDt);
  // The query is asked again after each frame. Only frames with a wrong value count against the
  // limit, so a time-out of 0 tests once and then fails without running one.
  for (std::uint64_t n = 0;; r = query(q)) {
    if (!r.ok) return error(lineNo, r.error);
    // When the value is right but the scene has not started, the loop goes on stepping and tests
    // it again after the next frame.
    if (valuesEqual(r.value, expected)) {
      // What comes next sees the new scene as its start left it.
      if (e.sceneStarted()) return 0;
    } else if (n++ >= maxFrames) {
      return fail(r);
    }
    // A quit ends the script where it stands; a failed scene change is reported by the caller.
    if (!step()) return e.quitRequested() || quit_ ? 0 : 1;
  }
}

int Console::cmdPointer(const Args& a, int lineNo) {
  const std::string& cmd = a[0].text;
  std::string err;
  GameObject* o = resolveObject(a[1].text, &err);
  if (!o) return error(lineNo, err);
  // These tests, together with the reach test below, hold the script to buttons that are active,
  // enabled and not covered by a modal.
  if (!o->activeInHierarchy()) return error(lineNo, "object \"" + echoText(o->name) + "\" is not active");
  if (!o->button) return error(lineNo, "object \"" + echoText(o->name) + "\" has no button");
  if (!o->button->interactable) return error(lineNo, "object \"" + echoText(o->name) + "\" is not interactable");
  Engine& e = game_.engine();
  if (!e.reachable(*o))
    return error(lineNo, "object \"" + echoText(o->name) + "\" lies beneath \"" + echoText(e.topModal()->name) + "\"");
  // press is a whole click, while down and up are its halves: after down the button stays held
  // across the script's next lines until up. This handler runs no step() of its own.
  if (cmd == "press")
    e.press(*o);
  else if (cmd == "down")
    e.dispatch([&] { e.pointerDownOn(*o); });
  else
    e.dispatch([&] { e.pointerUpOn(*o, false); });
  return 0;
}

int Console::cmdTap(const Args& a, int lineNo) {
  const std::string& cmd = a[0].text;
  auto x = parseNumber(a[1].text), y = parseNumber(a[2].text);
  if (!x || !y) return syntax(lineNo, cmd + " takes two numbers");
  Engine& e = game_.engine();
  const Vec2 p{static_cast<float>(*x), static_cast<float>(*y)};
  // The press lands in one frame and the release in the next.
  if (cmd == "tap") {
    e.touchBegin(p);
    e.touchEnd(p);
  } else {
    e.mouseDown(p);
    e.mouseUp(p);
  }
  // The second frame, which brings the release, is left out if the first one halted the script.
  if (step()) step();
  return 0;
}

int Console::cmdKey(const Args& a, int lineNo) {
  static constexpr std::pair<std::string_view, Key> kKeys[] = {
      {"main", Key::Main},         {"accept", Key::Accept}, {"back", Key::Back},   {"next", Key::Next},
      {"previous", Key::Previous}, {"left", Key::Left},     {"right", Key::Right}, {"up", Key::Up},
      {"down", Key::Down}};
  const std::string& cmd = a[0].text;
  const auto* k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& e) { return e.first == a[1].text; });
  if (k == std::end(kKeys)) return syntax(lineNo, "unknown key \"" + echoText(a[1].text) + "\"");
  Engine& e = game_.engine();
  // "key" presses and lets go: down in one frame, up in the next.
  if (cmd != "keyup") e.keyDown(k->second);
  if (cmd != "keydown") e.keyUp(k->second);
  // A plain key needs the second frame for its release; the other two have one event and run one
  // frame.
  if (step() && cmd == "key") step();
  return 0;
}

int Console::cmdCall(const Args& a, int lineNo) {
  const auto dot = a[1].text.find('.');
  if (dot == std::string::npos) return syntax(lineNo, "call Owner.Operation");
  Engine& e = game_.engine();
  const std::string owner = a[1].text.substr(0, dot), opName = a[1].text.substr(dot + 1);
  Controller* c = e.findController(owner);
  if (!c) return error(lineNo, "no live " + echoText(owner) + " in scene \"" + e.sceneName() + "\"");
  const OpInfo* op = c->classInfo().op(opName);
  if (!op) return error(lineNo, owner + " has no operation \"" + echoText(opName) + "\"");
  // Runs through the engine's dispatch, as the held pointer commands do, rather than calling the
  // operation directly.
  e.dispatch([&] { op->call(*c); });
  return 0;
}

int Console::cmdSet(const Args& a, int lineNo) { return setField(a[1].text, a[2], lineNo); }

int Console::cmdGet(const Args& a, int lineNo) {
  // The token is passed on whole, with its quoted mark, because query() treats a quoted first word
  // differently.
  auto r = query({a[1]});
  if (!r.ok) return error(lineNo, r.error);
  out_ << echoText(a[1].text) << " = " << r.value << "\n";
  return 0;
}

int Console::cmdQuery(const Args& a, int lineNo) {
  // The command line already has the shape of a query, with the command word as its head, so it is
  // passed on unchanged.
  auto r = query(a);
  if (!r.ok) return error(lineNo, r.error);
  out_ << echoText(a[1].text) << " " << a[0].text;
  if (a.size() == 3) out_ << " " << echoText(a[2].text);
  out_ << " = " << r.value << "\n";
  return 0;
}

int Console::cmdPrefs(const Args& a, int lineNo) {
  // Two tokens read the value and three write it. The read needs no error check, as the argument
  // count that query() tests is already right.
  if (a.size() == 2) {
    auto r = query(a);
    out_ << "prefs " << echoText(a[1].text) << " = " << r.value << "\n";
    return 0;
  }
  // The same rule as for int fields: no quotes, and within 32 bits before the value is narrowed.
  auto v = a[2].quoted ? std::nullopt : parseInt(a[2].text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    return error(lineNo, "\"" + echoText(a[2].text) + "\" is not a 32-bit integer");
  if (!game_.world().prefs.setInt(a[1].text, static_cast<int>(*v)))
    return error(lineNo, "the store refused the key \"" + echoText(a[1].text) + "\" (not valid UTF-8)");
  return 0;
}

int Console::cmdScene(const Args&, int) {
  out_ << "scene = " << game_.engine().sceneName() << "\n";
  return 0;
}

int Console::cmdRig(const Args& a, int lineNo) {
  for (std::size_t i = 1; i < a.size(); ++i) {
    auto v = a[i].quoted ? std::nullopt : parseInt(a[i].text);
    // Values ahead of the bad one have already been handed over by then, but the status of 2 ends
    // the script.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return syntax(lineNo, "rig takes integers");
    game_.world().random.rig(static_cast<int>(*v));
  }
  return 0;
}

int Console::cmdLog(const Args&, int) {
  for (auto& l : game_.world().log.takeRecent()) out_ << l << "\n";
  return 0;
}

// Waits until the store's writer has put every save on disk (another
// process may read the folder next).
int Console::cmdSaved(const Args&, int lineNo) {
  // The script's next line is not read until this returns, so another program that sees "saved"
  // can go on to open the folder.
  if (game_.flushAndWait()) {
    out_ << "saved\n";
    return 0;
  }
  out_ << "FAIL line " << lineNo << ": saving failed: " << game_.world().prefs.lastWrite().reason << "\n";
  return 1;
}

int Console::cmdQuit(const Args&, int) {
  // Only sets the flag. run() then stops before the next line and returns the status gathered so
  // far, so a quit does not hide an earlier failure.
  quit_ = true;
  return 0;
}

int Console::cmdSettle(const Args& a, int lineNo) {
  double seconds = 10;
  if (a.size() == 2) {
    auto s = parseNumber(a[1].text);
    if (!s || *s < 0) return syntax(lineNo, "settle takes seconds");
    seconds = *s;
  }
  World& w = game_.world();
  // Counts as nothing in flight when the world has no services, so settle then returns without
  // running a frame.
  auto inFlight = [&] { return w.services ? w.services->http().inFlight() : std::size_t{0}; };
  if (inFlight() == 0) return 0;
  // The network answers in real time: frames keep their fixed step, with a
  // little real time between them for the answers to arrive.
  using Clock = std::chrono::steady_clock;
  // The cap of 1e9 seconds keeps the conversion to the clock's ticks in range: in nanoseconds that
  // is 1e18, which still fits in 64 bits.
  const auto end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, 1e9)));
  while (inFlight() > 0) {
    // Measured on the real clock, unlike wait and until, which count frames of game time.
    if (Clock::now() >= end) {
      out_ << "FAIL line " << lineNo << ": " << inFlight() << " network request(s) still in flight after " << seconds
           << " s\n";
      return 1;
    }
    // A halt ends the wait without a failure here; a failed scene change is turned into one by
    // runLine().
    if (!step()) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more frame: what the answers started runs from the next frame.
  step();
  return 0;
}

int Console::cmdNoScreenshot(const Args&, int lineNo) {
  // Status 1 and not 2, so a script that asks for a picture still runs to its end but finishes as
  // failed.
  return error(lineNo, "screenshots need the window front end, which is not built in");
}

}  // namespace hd
