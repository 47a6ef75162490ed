#pragma once
// The automation console: the game's QA and replay language. One command per
// line; see the README for the commands. Exit status: 0 all good, 1 an
// expectation failed or a command was refused, 2 unknown command or syntax.
#include <cstdint>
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
// unterminated quote. An unquoted `#` at the start of an argument begins a
// comment that runs to the end of the line.
std::optional<std::vector<ConsoleToken>> tokenizeConsoleLine(std::string_view line, std::string* error);

// Formats values the way the console prints them: texts quoted, with quotes,
// backslashes and control bytes escaped.
std::string formatFloat(float v);
std::string quoteText(std::string_view s);
// Script text shown in a message: control bytes escaped, cut to 200 characters.
std::string echoText(std::string_view s);

// Frames of `dt` seconds that cover `seconds`, saturating instead of
// overflowing (a time-out is an upper bound).
std::uint64_t framesFor(double seconds, double dt);

class Console {
 public:
  Console(Game& game, std::ostream& out);

  // Runs every line of a script; returns the exit status. The script ends
  // early when the game quits (its status so far) or a scene change fails (1).
  int run(std::istream& in);
  // Runs one line (lineNo for messages). Returns 0, 1 or 2 as the exit status would.
  int runLine(std::string_view line, int lineNo);
  // `quit`, the game's own quit, or a failed scene change: no further lines run.
  bool quitRequested() const;

  // Commands of later subsystems (autoplay, screenshots, sounds); a name
  // given again replaces the earlier command.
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
  using Args = std::vector<ConsoleToken>;
  // One command: its name, how many arguments it takes, its usage for the
  // syntax message, and what it does.
  struct Entry {
    std::string name;
    std::size_t minArgs = 0, maxArgs = 0;
    std::string usage;
    Command run;
  };
  void addBuiltin(std::string name, std::size_t minArgs, std::size_t maxArgs, std::string usage,
                  int (Console::*fn)(const Args&, int));
  const Entry* findCommand(std::string_view name) const;

  int error(int lineNo, const std::string& msg);
  int syntax(int lineNo, const std::string& msg);
  // Runs one frame; false when the script must stop (quit, failed scene change).
  bool step();
  bool halted() const;
  // Runs frames until the scene switched to has run its start pass.
  void finishSceneStart();
  int setField(std::string_view path, const ConsoleToken& value, int lineNo);

  int cmdLoad(const Args& a, int lineNo);
  int cmdFrames(const Args& a, int lineNo);
  int cmdWait(const Args& a, int lineNo);
  int cmdUntil(const Args& a, int lineNo);
  int cmdExpect(const Args& a, int lineNo);
  int expectOrUntil(const Args& a, int lineNo, bool until);
  int cmdPointer(const Args& a, int lineNo);
  int cmdTap(const Args& a, int lineNo);
  int cmdKey(const Args& a, int lineNo);
  int cmdCall(const Args& a, int lineNo);
  int cmdSet(const Args& a, int lineNo);
  int cmdGet(const Args& a, int lineNo);
  int cmdQuery(const Args& a, int lineNo);
  int cmdPrefs(const Args& a, int lineNo);
  int cmdScene(const Args& a, int lineNo);
  int cmdRig(const Args& a, int lineNo);
  int cmdLog(const Args& a, int lineNo);
  int cmdQuit(const Args& a, int lineNo);
  int cmdSaved(const Args& a, int lineNo);
  int cmdSettle(const Args& a, int lineNo);
  int cmdNoScreenshot(const Args& a, int lineNo);

  Game& game_;
  std::ostream& out_;
  bool quit_ = false;
  bool stopped_ = false;  // a scene change failed
  std::uint64_t sceneFailuresSeen_ = 0;
  int rigErrors_ = 0;
  std::vector<Entry> commands_;
};

}  // namespace hd
