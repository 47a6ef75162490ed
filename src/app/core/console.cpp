#include "app/core/console.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

#include "app/core/game.h"

namespace hd {

namespace {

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
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string tokenAsValue(const ConsoleToken& t) { return t.quoted ? quoteText(t.text) : t.text; }

bool valuesEqual(const std::string& actual, const std::string& expected) {
  if (actual == expected) return true;
  auto a = parseNumber(actual), e = parseNumber(expected);
  return a && e && static_cast<float>(*a) == static_cast<float>(*e);
}

const char* boolText(bool b) { return b ? "true" : "false"; }

std::string join(const std::vector<ConsoleToken>& t, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to && i < t.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += tokenAsValue(t[i]);
  }
  return s;
}

}  // namespace

std::optional<std::vector<ConsoleToken>> tokenizeConsoleLine(std::string_view line, std::string* error) {
  std::vector<ConsoleToken> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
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
      if (!closed) {
        if (error) *error = "unterminated quoted text";
        return std::nullopt;
      }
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
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (ec != std::errc()) return "nan";
  return std::string(buf, end);
}

std::string quoteText(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

Console::Console(Game& game, std::ostream& out) : game_(game), out_(out) {}

void Console::addCommand(std::string name, Command fn) { extra_.emplace_back(std::move(name), std::move(fn)); }

int Console::error(int lineNo, const std::string& msg) {
  out_ << "error: line " << lineNo << ": " << msg << "\n";
  return 1;
}

int Console::syntax(int lineNo, const std::string& msg) {
  out_ << "error: line " << lineNo << ": " << msg << "\n";
  return 2;
}

int Console::run(std::istream& in) {
  std::string line;
  int lineNo = 0, status = 0;
  while (!quit_ && std::getline(in, line)) {
    ++lineNo;
    int s = runLine(line, lineNo);
    if (s == 2) return 2;
    if (s == 1) status = 1;
  }
  return status;
}

GameObject* Console::resolveObject(std::string_view name, std::string* err) {
  Engine& e = game_.engine();
  if (GameObject* o = e.find(name)) return o;
  if (Controller* c = e.findController(name)) return &c->gameObject();
  // Controller.field or Controller.field[i]
  const auto dot = name.find('.');
  if (dot != std::string_view::npos) {
    std::string_view cls = name.substr(0, dot), field = name.substr(dot + 1);
    std::optional<std::size_t> index;
    if (auto br = field.find('['); br != std::string_view::npos && field.back() == ']') {
      auto n = parseInt(field.substr(br + 1, field.size() - br - 2));
      if (!n || *n < 0) {
        if (err) *err = "bad index in \"" + std::string(name) + "\"";
        return nullptr;
      }
      index = static_cast<std::size_t>(*n);
      field = field.substr(0, br);
    }
    Controller* c = e.findController(cls);
    if (!c) {
      if (err) *err = "no object \"" + std::string(name) + "\" (no live " + std::string(cls) + ")";
      return nullptr;
    }
    const FieldInfo* f = c->classInfo().field(field);
    if (!f) {
      if (err) *err = std::string(cls) + " has no field \"" + std::string(field) + "\"";
      return nullptr;
    }
    GameObject* o = nullptr;
    if (f->kind == FieldKind::Object && !index) {
      o = *static_cast<ObjectRef*>(f->addr(*c));
    } else if (f->kind == FieldKind::ObjectArray && index) {
      auto& arr = *static_cast<ObjectList*>(f->addr(*c));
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
  if (err) *err = "no object \"" + std::string(name) + "\" in scene \"" + e.sceneName() + "\"";
  return nullptr;
}

namespace {

std::string formatWorld(World& w, const WorldField& f) {
  void* p = f.addr(w);
  switch (f.kind) {
    case ValueKind::Int: return std::to_string(*static_cast<int*>(p));
    case ValueKind::Float: return formatFloat(*static_cast<float*>(p));
    case ValueKind::Bool: return boolText(*static_cast<bool*>(p));
    case ValueKind::String: return quoteText(*static_cast<std::string*>(p));
  }
  return "";
}

std::string formatField(Controller& c, const FieldInfo& f) {
  void* p = f.addr(c);
  switch (f.kind) {
    case FieldKind::Int: return std::to_string(*static_cast<int*>(p));
    case FieldKind::Float: return formatFloat(*static_cast<float*>(p));
    case FieldKind::Bool: return boolText(*static_cast<bool*>(p));
    case FieldKind::String: return quoteText(*static_cast<std::string*>(p));
    case FieldKind::Object: {
      GameObject* o = *static_cast<ObjectRef*>(p);
      return o ? quoteText(o->name) : "null";
    }
    case FieldKind::ObjectArray: {
      std::string s = "[";
      for (GameObject* o : *static_cast<ObjectList*>(p)) {
        if (s.size() > 1) s += ", ";
        s += o ? quoteText(o->name) : "null";
      }
      return s + "]";
    }
    case FieldKind::ControllerRef: {
      Controller* r = f.readRef(c);
      return r ? quoteText(r->gameObject().name) : "null";
    }
  }
  return "";
}

}  // namespace

Console::QueryResult Console::query(const std::vector<ConsoleToken>& q) {
  QueryResult r;
  if (q.empty()) {
    r.error = "empty query";
    return r;
  }
  Engine& e = game_.engine();
  World& w = game_.world();
  const std::string& head = q[0].text;
  auto needArgs = [&](std::size_t n) {
    if (q.size() == n) return true;
    r.error = "\"" + head + "\" takes " + std::to_string(n - 1) + " argument(s)";
    return false;
  };
  if (head == "scene" && !q[0].quoted) {
    if (!needArgs(1)) return r;
    r.ok = true;
    r.value = e.sceneName();
    return r;
  }
  if (head == "prefs" && !q[0].quoted) {
    if (!needArgs(2)) return r;
    r.ok = true;
    r.value = w.prefs.has(q[1].text) ? std::to_string(w.prefs.getInt(q[1].text, 0)) : "missing";
    return r;
  }
  if (head == "active" || head == "interactable" || head == "text" || head == "slider" || head == "fill" ||
      head == "flag") {
    if (!needArgs(head == "flag" ? 3 : 2)) return r;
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
      r.value = boolText(o->animator->GetBool(q[2].text) || o->animator->triggerCount(q[2].text) > 0);
    }
    r.ok = true;
    return r;
  }
  // Owner.Field
  if (q.size() != 1) {
    r.error = "unknown query \"" + join(q, 0, q.size()) + "\"";
    return r;
  }
  const auto dot = head.find('.');
  if (dot == std::string::npos) {
    r.error = "unknown query \"" + head + "\"";
    return r;
  }
  const std::string owner = head.substr(0, dot), name = head.substr(dot + 1);
  if (const WorldField* f = World::field(owner, name)) {
    r.ok = true;
    r.value = formatWorld(w, *f);
    return r;
  }
  Controller* c = e.findController(owner);
  if (!c) {
    const ClassInfo* info = e.registry().find(owner);
    r.error = info ? "no live " + owner + " in scene \"" + e.sceneName() + "\"" : "unknown owner \"" + owner + "\"";
    return r;
  }
  const FieldInfo* f = c->classInfo().field(name);
  if (!f) {
    r.error = owner + " has no field \"" + name + "\"";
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
  auto assign = [&](auto kind, void* p) -> int {
    using K = decltype(kind);
    const std::string& t = value.text;
    if constexpr (std::is_same_v<K, int>) {
      auto v = value.quoted ? std::nullopt : parseInt(t);
      if (!v || *v < INT32_MIN || *v > INT32_MAX) return error(lineNo, "\"" + t + "\" is not a 32-bit integer");
      *static_cast<int*>(p) = static_cast<int>(*v);
    } else if constexpr (std::is_same_v<K, float>) {
      auto v = value.quoted ? std::nullopt : parseNumber(t);
      if (!v) return error(lineNo, "\"" + t + "\" is not a number");
      *static_cast<float*>(p) = static_cast<float>(*v);
    } else if constexpr (std::is_same_v<K, bool>) {
      if (value.quoted || (t != "true" && t != "false")) return error(lineNo, "\"" + t + "\" is not true or false");
      *static_cast<bool*>(p) = t == "true";
    } else {
      if (!value.quoted) return error(lineNo, "a text value is written in quotes");
      *static_cast<std::string*>(p) = t;
    }
    return 0;
  };
  if (const WorldField* f = World::field(owner, name)) {
    void* p = f->addr(game_.world());
    switch (f->kind) {
      case ValueKind::Int: return assign(int{}, p);
      case ValueKind::Float: return assign(float{}, p);
      case ValueKind::Bool: return assign(bool{}, p);
      case ValueKind::String: return assign(std::string{}, p);
    }
  }
  Controller* c = game_.engine().findController(owner);
  if (!c) return error(lineNo, "unknown field " + std::string(path) + " (no world field, no live " + owner + ")");
  const FieldInfo* f = c->classInfo().field(name);
  if (!f) return error(lineNo, owner + " has no field \"" + name + "\"");
  void* p = f->addr(*c);
  switch (f->kind) {
    case FieldKind::Int: return assign(int{}, p);
    case FieldKind::Float: return assign(float{}, p);
    case FieldKind::Bool: return assign(bool{}, p);
    case FieldKind::String: return assign(std::string{}, p);
    case FieldKind::Object: {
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
    default: return error(lineNo, std::string(path) + " cannot be set from the console");
  }
}

int Console::runFramesFor(double seconds) {
  Engine& e = game_.engine();
  const double dt = e.config().frameDt;
  const long frames = static_cast<long>(std::ceil(seconds / dt - 1e-9));
  for (long i = 0; i < frames && !e.quitRequested(); ++i) e.frame();
  return 0;
}

int Console::expectCmd(const std::vector<ConsoleToken>& args, int lineNo, bool until) {
  // args: QUERY... (==|!=) VALUE [TIMEOUT]
  std::size_t op = 0;
  for (std::size_t i = 1; i < args.size(); ++i)
    if (!args[i].quoted && (args[i].text == "==" || args[i].text == "!=")) op = i;
  const char* cmd = until ? "until" : "expect";
  if (op == 0 || op + 1 >= args.size()) return syntax(lineNo, std::string(cmd) + " needs QUERY == VALUE");
  const bool equal = args[op].text == "==";
  if (until && !equal) return syntax(lineNo, "until takes ==");
  const std::size_t extra = args.size() - op - 2;
  if (extra > (until ? 1u : 0u)) return syntax(lineNo, std::string("too many arguments to ") + cmd);
  std::vector<ConsoleToken> q(args.begin() + 1, args.begin() + static_cast<std::ptrdiff_t>(op));
  const std::string expected = tokenAsValue(args[op + 1]);
  const std::string qtext = join(args, 1, op);
  double timeout = 60;
  if (until && extra == 1) {
    auto t = parseNumber(args[op + 2].text);
    if (!t || *t < 0) return syntax(lineNo, "bad time-out \"" + args[op + 2].text + "\"");
    timeout = *t;
  }
  Engine& e = game_.engine();
  auto check = [&](QueryResult& r) {
    r = query(q);
    return r.ok && (valuesEqual(r.value, expected) == equal);
  };
  QueryResult r;
  if (until) {
    const double dt = e.config().frameDt;
    const long maxFrames = static_cast<long>(std::ceil(timeout / dt - 1e-9));
    long n = 0;
    while (!check(r)) {
      if (!r.ok) return error(lineNo, r.error);
      if (n++ >= maxFrames || e.quitRequested()) {
        out_ << "FAIL line " << lineNo << ": " << qtext << " = " << r.value << ", expected " << expected << "\n";
        return 1;
      }
      e.frame();
    }
    return 0;
  }
  if (check(r)) return 0;
  if (!r.ok) return error(lineNo, r.error);
  out_ << "FAIL line " << lineNo << ": " << qtext << " = " << r.value << ", expected " << (equal ? "" : "not ")
       << expected << "\n";
  return 1;
}

int Console::runLine(std::string_view raw, int lineNo) {
  std::string terr;
  auto toks = tokenizeConsoleLine(raw, &terr);
  if (!toks) return syntax(lineNo, terr);
  auto& a = *toks;
  if (a.empty() || (!a[0].quoted && !a[0].text.empty() && a[0].text[0] == '#')) return 0;
  if (a[0].quoted) return syntax(lineNo, "a command cannot be quoted");
  const std::string cmd = a[0].text;
  Engine& e = game_.engine();
  World& w = game_.world();
  auto argc = [&](std::size_t n) { return a.size() == n + 1; };
  const int rigBefore = rigErrors_;
  auto finish = [&](int s) { return (s == 0 && rigErrors_ != rigBefore) ? 1 : s; };
  w.random.onBadRig = [this, lineNo](const std::string& m) {
    ++rigErrors_;
    out_ << "error: line " << lineNo << ": " << m << "\n";
  };

  if (cmd == "load") {
    if (!argc(1)) return syntax(lineNo, "load SCENE");
    if (!e.loadScene(a[1].text)) return error(lineNo, e.lastError());
    e.frame();
    return finish(0);
  }
  if (cmd == "frames") {
    if (!argc(1)) return syntax(lineNo, "frames N");
    auto n = parseInt(a[1].text);
    if (!n || *n < 0) return syntax(lineNo, "frames takes a count");
    for (long long i = 0; i < *n && !e.quitRequested(); ++i) e.frame();
    return finish(0);
  }
  if (cmd == "wait") {
    if (!argc(1)) return syntax(lineNo, "wait SECONDS");
    auto s = parseNumber(a[1].text);
    if (!s || *s < 0) return syntax(lineNo, "wait takes seconds");
    return finish(runFramesFor(*s));
  }
  if (cmd == "until" || cmd == "expect") return finish(expectCmd(a, lineNo, cmd == "until"));
  if (cmd == "press" || cmd == "down" || cmd == "up") {
    if (!argc(1)) return syntax(lineNo, cmd + " OBJECT");
    std::string err;
    GameObject* o = resolveObject(a[1].text, &err);
    if (!o) return error(lineNo, err);
    if (!o->activeInHierarchy()) return error(lineNo, "object \"" + o->name + "\" is not active");
    if (!o->button) return error(lineNo, "object \"" + o->name + "\" has no button");
    if (!o->button->interactable) return error(lineNo, "object \"" + o->name + "\" is not interactable");
    if (cmd == "press")
      e.press(*o);
    else if (cmd == "down")
      e.dispatch([&] { e.pointerDownOn(*o); });
    else
      e.dispatch([&] { e.pointerUpOn(*o, false); });
    return finish(0);
  }
  if (cmd == "tap" || cmd == "click") {
    if (!argc(2)) return syntax(lineNo, cmd + " X Y");
    auto x = parseNumber(a[1].text), y = parseNumber(a[2].text);
    if (!x || !y) return syntax(lineNo, cmd + " takes two numbers");
    const Vec2 p{static_cast<float>(*x), static_cast<float>(*y)};
    // The press lands in one frame and the release in the next.
    if (cmd == "tap") {
      e.touchBegin(p);
      e.touchEnd(p);
    } else {
      e.mouseDown(p);
      e.mouseUp(p);
    }
    e.frames(2);
    return finish(0);
  }
  if (cmd == "call") {
    if (!argc(1)) return syntax(lineNo, "call Owner.Operation");
    const auto dot = a[1].text.find('.');
    if (dot == std::string::npos) return syntax(lineNo, "call Owner.Operation");
    const std::string owner = a[1].text.substr(0, dot), opName = a[1].text.substr(dot + 1);
    Controller* c = e.findController(owner);
    if (!c) return error(lineNo, "no live " + owner + " in scene \"" + e.sceneName() + "\"");
    const OpInfo* op = c->classInfo().op(opName);
    if (!op) return error(lineNo, owner + " has no operation \"" + opName + "\"");
    e.dispatch([&] { op->call(*c); });
    return finish(0);
  }
  if (cmd == "set") {
    if (!argc(2)) return syntax(lineNo, "set Owner.Field VALUE");
    return finish(setField(a[1].text, a[2], lineNo));
  }
  if (cmd == "get") {
    if (!argc(1)) return syntax(lineNo, "get Owner.Field");
    auto r = query({a[1]});
    if (!r.ok) return error(lineNo, r.error);
    out_ << a[1].text << " = " << r.value << "\n";
    return 0;
  }
  if (cmd == "active" || cmd == "interactable" || cmd == "text" || cmd == "slider" || cmd == "fill" ||
      cmd == "flag") {
    auto r = query(a);
    if (!r.ok) return error(lineNo, r.error);
    out_ << a[1].text << " " << cmd;
    if (cmd == "flag") out_ << " " << a[2].text;
    out_ << " = " << r.value << "\n";
    return 0;
  }
  if (cmd == "prefs") {
    if (a.size() == 2) {
      auto r = query(a);
      out_ << "prefs " << a[1].text << " = " << r.value << "\n";
      return 0;
    }
    if (!argc(2)) return syntax(lineNo, "prefs KEY [VALUE]");
    auto v = a[2].quoted ? std::nullopt : parseInt(a[2].text);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return error(lineNo, "\"" + a[2].text + "\" is not a 32-bit integer");
    w.prefs.setInt(a[1].text, static_cast<int>(*v));
    return 0;
  }
  if (cmd == "scene") {
    if (!argc(0)) return syntax(lineNo, "scene takes no arguments");
    out_ << "scene = " << e.sceneName() << "\n";
    return 0;
  }
  if (cmd == "rig") {
    if (a.size() < 2) return syntax(lineNo, "rig N1 N2 ...");
    for (std::size_t i = 1; i < a.size(); ++i) {
      auto v = a[i].quoted ? std::nullopt : parseInt(a[i].text);
      if (!v || *v < INT32_MIN || *v > INT32_MAX) return syntax(lineNo, "rig takes integers");
      w.random.rig(static_cast<int>(*v));
    }
    return 0;
  }
  if (cmd == "log") {
    if (!argc(0)) return syntax(lineNo, "log takes no arguments");
    for (auto& l : w.log.takeRecent()) out_ << l << "\n";
    return 0;
  }
  if (cmd == "quit") {
    quit_ = true;
    return 0;
  }
  for (auto& [name, fn] : extra_)
    if (name == cmd) return finish(fn(a, lineNo));
  if (cmd == "screenshot") return error(lineNo, "screenshots need the window front end, which is not built in");
  return syntax(lineNo, "unknown command \"" + cmd + "\"");
}

}  // namespace hd
