#pragma once
// A simple player that plays whole days through the game's own buttons and
// harbour taps: the soak tests, the crash test and the year benchmark drive
// the game with it, and `autoplay DAYS` runs it from the console.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace hd {

class Game;
class GameObject;
class Controller;

struct DaySummary {
  int day = 0, season = 0, year = 0, money = 0, score = 0, food = 0, trash = 0, fish = 0;
};
std::string formatSummary(const DaySummary& s);

// Points where a watcher (the soak test) may look at the game.
struct AutoplayHooks {
  // The home scene has started and settled, before the bot touches anything.
  std::function<void(Game&)> homeStart;
  // The home save has just run; the hub controller is still live.
  std::function<void(Game&, Controller& home)> homeSaved;
  // A day has ended and the bot is back home.
  std::function<void(Game&, const DaySummary&)> dayEnd;
};

class Autoplay {
 public:
  explicit Autoplay(Game& game, AutoplayHooks hooks = {});

  // Plays `days` in-game days, printing one summary line per day and a final
  // line to `out`. Returns the days completed (fewer when the bot got stuck).
  int run(int days, std::ostream& out);
  // Plays one day from wherever the game stands. False when it could not get
  // back home within its frame budget.
  bool playDay();
  DaySummary summary() const;
  // What the bot got done, for the final line and the tests.
  struct Tally {
    int trips = 0, sleeps = 0, festivals = 0, plantings = 0, harvests = 0, dishes = 0, deliveries = 0, exchanges = 0,
        surveys = 0, pickups = 0, spins = 0, purchases = 0;
  };
  const Tally& tally() const { return tally_; }
  int daysPlayed() const { return daysPlayed_; }
  int stuckSteps() const { return stuckSteps_; }

 private:
  // --- hands
  GameObject* live(std::string_view name) const;
  bool canPress(std::string_view name) const;
  bool press(std::string_view name, int settleFrames = 1);
  // A press that counts when the button took it.
  bool pressCounting(std::string_view name, int& count, int settleFrames = 1);
  bool tap(std::string_view name);
  void hold(GameObject& obj, bool down);
  template <class Pred>
  bool waitFor(Pred pred, int maxFrames);
  void frames(int n);
  bool inScene(std::string_view name) const;

  // --- the day
  bool reachHome();
  void welcome();
  void closePopups();
  bool festival();
  void equipment();
  void farm();
  void seedShop();
  void kitchenShop();
  void cook();
  void deliver();
  void exchange();
  void dive();
  void lottery();
  bool openPanel(std::string_view figure, std::string_view icon, std::string_view panel);
  bool trip();
  void fish();
  bool endOfDay();
  bool sleep();
  void afterHomeSave();

  Game& game_;
  AutoplayHooks hooks_;
  int daysPlayed_ = 0;
  int stuckSteps_ = 0;
  Tally tally_;
};

// Registers `autoplay DAYS` with a console.
class Console;
void addAutoplayCommand(Console& console, Game& game);

}  // namespace hd
