#pragma once
// Game events that something outside the game logic may want to hear about
// (the sound service plays a cue for each). Logic emits them where they
// happen; a World holds the bus, so nothing here is global.
#include <cstdint>
#include <functional>
#include <vector>

namespace hd {

enum class GameEvent : std::uint8_t {
  ButtonTap,
  PanelOpen,
  PanelClose,
  CoinsGained,
  Purchase,
  NotEnough,
  Cast,
  Splash,
  Bite,
  Strike,
  Reel,
  Strain,
  LineBreak,
  CatchKept,
  CatchReleased,
  CatchTrash,
  CookingDone,
  Harvest,
  SurveyDone,
  LotteryStep,
  LotteryPrize,
  Fireworks,
  DayEnd,
  RatingStars,
  Cat,
  RewardCollected,
  Count
};

inline constexpr std::size_t kGameEventCount = static_cast<std::size_t>(GameEvent::Count);

class GameEvents {
 public:
  // `value` carries an amount where one matters (the line's tension 0..1,
  // the number of rating stars); 0 otherwise.
  using Listener = std::function<void(GameEvent, float value)>;
  // Names one listener so that it can leave again; 0 is none.
  using ListenerId = std::uint32_t;

  // Adds a listener beside the others; they hear events in the order they joined.
  ListenerId listen(Listener l) {
    listeners_.push_back({++lastId_, std::move(l)});
    return lastId_;
  }
  void unlisten(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  void emit(GameEvent e, float value = 0) const {
    for (const Entry& entry : listeners_) entry.fn(e, value);
  }
  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  struct Entry {
    ListenerId id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace hd
