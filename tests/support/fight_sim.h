#pragma once
// Simulated players in the real trip scene: whole reel fights played
// through the reel button on the fixed step, for the fight table (the
// balance test and the fight-table program share it).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "state/world.h"
#include "support/fight_start.h"
#include "trip/outcome.h"
#include "trip/reel.h"

namespace hd::fightsim {

enum class Style {
  Track,   // holds while the fish it saw is above the zone it saw, both a reaction late
  Rhythm,  // holds and lets go on a steady beat, whatever the fish does
  Hold,    // holds Reel the whole fight
};

struct SimPlayer {
  std::string_view name;
  Style style = Style::Track;
  double reaction = 0.25;  // seconds between the fish moving and the thumb answering
  double aimNoise = 0.03;  // spread of where on the zone the player aims, in track lengths
};

// The players of the table: three reaction times and the two casual habits.
inline constexpr std::array<SimPlayer, 5> kPlayers{{
    {"0.15 s", Style::Track, 0.15},
    {"0.25 s", Style::Track, 0.25},
    {"0.35 s", Style::Track, 0.35},
    {"rhythm", Style::Rhythm, 0},
    {"hold", Style::Hold, 0},
}};

// Catch zone and fish marker heights in pixels; 0 keeps the scene's own.
struct Sizes {
  float zone = 0;
  float marker = 0;
};

struct Cell {
  int fights = 0, landed = 0, broke = 0, escaped = 0, unfinished = 0;
  std::vector<double> landedSeconds;
  double median() const {
    if (landedSeconds.empty()) return 0;
    std::vector<double> s = landedSeconds;
    std::sort(s.begin(), s.end());
    const std::size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  }
  double share() const { return fights ? static_cast<double>(landed) / fights : 0; }
};

// The grades a cast can give on each ground.
inline int gradesOn(int ground) { return ground == 0 ? 6 : 8; }

class FightBench {
 public:
  FightBench(int ground, Sizes sizes, std::uint64_t seed) : game_(options(seed)) {
    World& w = game_.world();
    w.DataSave.PlayGameRange = ground;
    w.prefs.setInt("FirstGame", 1);
    Engine& e = game_.engine();
    e.loadScene("Game");
    e.frame();
    resize(e.find("CatchZone"), sizes.zone);
    resize(e.find("FishMarker"), sizes.marker);
    reel_ = e.find("ReelButton");
    spin_ = e.findObjectOfType<SpinClick>();
    timer_ = e.findObjectOfType<Timer>();
  }
  bool ready() const { return reel_ && spin_ && timer_; }
  World& world() { return game_.world(); }
  // The heights the fights are played with.
  Sizes sizes() {
    Engine& e = game_.engine();
    const GameObject* zone = e.find("CatchZone");
    const GameObject* marker = e.find("FishMarker");
    return {zone ? zone->size.y : 0, marker ? marker->size.y : 0};
  }
  // The length of the markers' travel along the reel track.
  float travel() {
    const GameObject* bar = game_.engine().find("HookBar");
    return bar ? bar->size.y : 0;
  }

  // Plays `fights` fights of one grade, each from a distance of 5..10 metres
  // as casts give them, one after another in one trip.
  Cell play(const SimPlayer& p, int grade, int fights, std::uint64_t seed) {
    Cell cell;
    // Distances and the player's hand draw apart, so every player meets the same fish.
    std::mt19937_64 fish(seed), hand(seed ^ 0x9e3779b97f4a7c15ull);
    for (int i = 0; i < fights; ++i) one(p, grade, fish, hand, cell);
    return cell;
  }

 private:
  static GameOptions options(std::uint64_t seed) {
    GameOptions o;
    o.seed = seed;
    return o;
  }
  static void resize(GameObject* o, float h) {
    if (!o || h <= 0) return;
    o->size.y = h;
    if (o->collider) o->collider->size.y = h;
  }

  void one(const SimPlayer& p, int grade, std::mt19937_64& fish, std::mt19937_64& rng, Cell& cell) {
    Engine& e = game_.engine();
    World& w = game_.world();
    std::uniform_real_distribution<double> unit(0, 1);
    std::normal_distribution<double> aim(0, p.aimNoise);
    const double frame = e.config().frameDt;
    // The trip's clock is not what is measured here.
    timer_->timeValue = 300;
    // The strike, as the hook button prepares every fight.
    testing::prepareFight(w, grade, static_cast<float>(5 + 5 * unit(fish)));
    e.frame();

    const int delayFrames = static_cast<int>(p.reaction / frame + 0.5);
    struct Sight {
      float fish, zone;
    };
    std::deque<Sight> seen;  // the bar as the eye saw it, oldest first
    double offset = aim(rng), nextAim = 0.3 + 0.4 * unit(rng);
    const double on = 0.3 + 0.5 * unit(rng), off = 0.3 + 0.5 * unit(rng);
    double lastChange = -1;
    bool held = false;
    ++cell.fights;
    const long most = static_cast<long>(90 / frame);
    for (long f = 0;; ++f) {
      const double t = static_cast<double>(f) * frame;
      if (w.GameController.ChangeRodButton == 3) {
        ++cell.landed;
        cell.landedSeconds.push_back(t);
        break;
      }
      if (w.Player.PlayerMovement == 7) {
        ++(w.SpinClick.Meter >= 15 ? cell.escaped : cell.broke);
        break;
      }
      if (f >= most) {
        ++cell.unfinished;
        break;
      }
      bool want = held;
      switch (p.style) {
        case Style::Hold:
          want = true;
          break;
        case Style::Rhythm:
          want = std::fmod(t, on + off) < on;
          break;
        case Style::Track: {
          seen.push_back({w.SpinClick.fishTime, w.SpinClick.hookTime});
          if (static_cast<int>(seen.size()) <= delayFrames) break;
          const Sight late = seen.front();
          seen.pop_front();
          if (t >= nextAim) {
            offset = aim(rng);
            nextAim = t + 0.3 + 0.4 * unit(rng);
          }
          // A thumb changes its mind at most every 50 ms.
          if (t - lastChange < 0.05) break;
          want = late.fish + offset > late.zone;
          break;
        }
      }
      if (want != held) {
        if (want)
          e.pointerDownOn(*reel_.get());
        else
          e.pointerUpOn(*reel_.get(), false);
        held = want;
        lastChange = t;
      }
      e.frame();
    }
    if (held) e.pointerUpOn(*reel_.get(), false);
    // Back to the cast before the next fight: the landed catch is cleared
    // and the failed angler's pause runs out.
    spin_->DestroyFishPrefab();
    if (w.Player.PlayerMovement != 7) w.Player.PlayerMovement = 0;
    for (int k = 0; k < 90 && w.Player.PlayerMovement != 0; ++k) e.frame();
    e.frame();
  }

  Game game_;
  ObjectRef reel_;
  Ref<SpinClick> spin_;
  Ref<Timer> timer_;
};

// One cell of the table: a player, a ground and a grade.
inline Cell playCell(const SimPlayer& p, int ground, int grade, int fights, Sizes sizes = {}, std::uint64_t seed = 1) {
  FightBench bench(ground, sizes, seed);
  if (!bench.ready()) return {};
  return bench.play(p, grade, fights, seed * 1000003 + static_cast<std::uint64_t>(ground * 100 + grade));
}

}  // namespace hd::fightsim
