#pragma once
// What every test harness does the same way: find objects and controllers,
// read texts, press buttons, call operations and run frames. Whatever the
// harness is missing (an object, a label, a controller) fails the test with
// its name and stops it there.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/controller.h"
#include "engine/engine.h"

namespace hd::testing {

// Thrown once the failure is recorded, so a test never goes on with a
// stand-in object; the test framework reports it as the test's end.
class Missing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void failMissing(const std::string& what);

class Driver {
 public:
  virtual ~Driver() = default;
  virtual Engine& engine() = 0;
  World& world() { return engine().world(); }

  // A live object (or template) by name.
  GameObject& object(std::string_view name);
  // Null when there is none: for tests that an object is absent.
  GameObject* find(std::string_view name) { return engine().find(name); }
  // The first live controller of a class.
  template <class T>
  T& controller() {
    T* c = engine().findObjectOfType<T>();
    if (!c) failMissing(std::string("no live controller ") + T::kClassName);
    return *c;
  }
  // Shown in the hierarchy (every parent shown too).
  bool shown(std::string_view name) { return object(name).activeInHierarchy(); }
  // Has a button that takes presses.
  bool enabled(std::string_view name);
  // The object's label text.
  std::string text(std::string_view name);
  // A player's press (down, up, click); fails when the button is hidden or
  // not interactable.
  void press(std::string_view name);
  // An operation by name, the way a button's wiring calls it.
  static void call(Controller& c, std::string_view op);

  // Loads a scene and runs its first frame.
  void enterScene(std::string_view scene);
  void frames(int n) { engine().frames(n); }
  // Frames covering that much game time.
  void seconds(double s);
  // Frames until `done` holds (checked before each frame); false once
  // `seconds` of game time went by without it.
  bool runUntil(const std::function<bool()>& done, double seconds = 10);
};

}  // namespace hd::testing
