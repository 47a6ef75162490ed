// The game event bus: every listener hears each event, and one can leave
// without taking the others with it.
#include <gtest/gtest.h>

#include <string>

#include "engine/game_events.h"

namespace hd {
namespace {

TEST(GameEvents, EveryListenerHearsUntilItLeaves) {
  GameEvents bus;
  std::string heard;
  const auto sound = bus.listen([&](GameEvent e, float) { heard += e == GameEvent::Bite ? "s" : "?"; });
  bus.listen([&](GameEvent e, float v) { heard += e == GameEvent::Bite && v == 0.5f ? "m" : "?"; });
  bus.emit(GameEvent::Bite, 0.5f);
  EXPECT_EQ(heard, "sm");  // both, in the order they joined

  bus.unlisten(sound);
  bus.emit(GameEvent::Bite, 0.5f);
  EXPECT_EQ(heard, "smm");
  bus.unlisten(sound);  // leaving twice is harmless
  EXPECT_EQ(bus.listenerCount(), 1u);
}

}  // namespace
}  // namespace hd
