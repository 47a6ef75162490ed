// The console's line parser. Every input goes through the tokenizer; then,
// on a fresh headless game with a scene loaded, up to a few lines run as
// commands. Lines that would run many frames are left out so that one input
// stays quick: frame counts, waits and time-outs are capped here.
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/console.h"
#include "app/core/game.h"

namespace {

// The home scene takes a hundred times longer to build than the others, so
// only a first byte of 'H' picks it; the other values share the rest.
const char* sceneFor(std::uint8_t b) {
  constexpr const char* kQuick[] = {"Main", "Load", "Game", "Endday", "Sleep", "EndFestival"};
  return b == 'H' ? "Home" : kQuick[b % std::size(kQuick)];
}

std::optional<double> number(const std::string& s) {
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

// True when the line cannot run for long.
bool bounded(const std::vector<hd::ConsoleToken>& t) {
  if (t.empty() || t[0].quoted) return true;
  const std::string& cmd = t[0].text;
  if (cmd == "frames") return t.size() == 2 && number(t[1].text).value_or(0) <= 30;
  if (cmd == "wait") return t.size() == 2 && number(t[1].text).value_or(0) <= 0.5;
  if (cmd == "settle") return t.size() == 2 && number(t[1].text).value_or(1) <= 0.5;
  if (cmd == "until") {  // only with a short explicit time-out
    if (t.size() < 4) return false;
    auto timeout = number(t.back().text);
    return timeout && *timeout <= 0.5 && t[t.size() - 2].text != "==";
  }
  return cmd != "autoplay" && cmd != "screenshot";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long enough for a line far past any echo or message limit.
  if (size == 0 || size > 64 * 1024) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from <= input.size();) {
    std::size_t nl = input.find('\n', from);
    if (nl == std::string_view::npos) nl = input.size();
    lines.push_back(input.substr(from, nl - from));
    from = nl + 1;
  }
  for (auto line : lines) {
    std::string error;
    auto toks = hd::tokenizeConsoleLine(line, &error);
    if (!toks && error.empty()) std::abort();
  }
  if (lines.size() > 4) return 0;
  for (auto line : lines) {
    auto toks = hd::tokenizeConsoleLine(line, nullptr);
    if (toks && !bounded(*toks)) return 0;
  }

  hd::Game game;
  if (!game.engine().loadScene(sceneFor(data[0]))) std::abort();
  game.engine().frame();
  std::ostringstream out;
  hd::Console console(game, out);
  int lineNo = 0;
  for (auto line : lines) {
    const int status = console.runLine(line, ++lineNo);
    if (status < 0 || status > 2) std::abort();
    if (console.quitRequested()) break;
  }
  return 0;
}
