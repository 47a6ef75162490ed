#pragma once
// The automation console: the game's QA and replay language. One command per
// line; see the README for the commands. Exit status: 0 all good, 1 an
// expectation failed or a command was refused, 2 unknown command or syntax.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

class Game;
class GameObject;

struct ConsoleToken {
  std::string text;
  bool quoted = false;
};

// Splits a console line into arguments; nullopt (with `error` set) on an
// unterminated quote.
std::optional<std::vector<ConsoleToken>> tokenizeConsoleLine(std::string_view line, std::string* error);

// Formats values the way the console prints them.
std::string formatFloat(float v);
std::string quoteText(std::string_view s);

class Console {
 public:
  Console(Game& game, std::ostream& out);

  // Runs every line of a script; returns the exit status.
  int run(std::istream& in);
  // Runs one line (lineNo for messages). Returns 0, 1 or 2 as the exit status would.
  int runLine(std::string_view line, int lineNo);
  bool quitRequested() const { return quit_; }

  // Extra commands from later subsystems (autoplay, screenshots).
  using Command = std::function<int(const std::vector<ConsoleToken>& args, int lineNo)>;
  void addCommand(std::string name, Command fn);
  std::ostream& out() { return out_; }

  // Queries and object lookup, shared with tests.
  struct QueryResult {
    bool ok = false;
    std::string value;  // formatted as printed
    std::string error;
  };
  QueryResult query(const std::vector<ConsoleToken>& q);
  GameObject* resolveObject(std::string_view name, std::string* error);

 private:
  int error(int lineNo, const std::string& msg);
  int syntax(int lineNo, const std::string& msg);
  int runFramesFor(double seconds);
  int setField(std::string_view path, const ConsoleToken& value, int lineNo);
  int expectCmd(const std::vector<ConsoleToken>& args, int lineNo, bool until);

  Game& game_;
  std::ostream& out_;
  bool quit_ = false;
  int rigErrors_ = 0;
  std::vector<std::pair<std::string, Command>> extra_;
};

}  // namespace hd
