#pragma once
// The window front end: draws the current scene and feeds mouse and touch
// input to the engine.
#include <memory>

namespace hd {
class Engine;
class Game;
class GameObject;
// Runs the game in a window until the player quits. Returns the exit status.
int runWindow(Game& game, bool fullscreen);

// The window without its frame loop, for a platform that calls back once per
// display frame instead (the browser).
class GameWindow {
 public:
  explicit GameWindow(Game& game);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  // 0 when the window is open; else the exit status (the reason is printed).
  int open(bool fullscreen);
  // Handles the input that arrived; false once the player closed the window.
  bool pumpEvents();
  // After each engine frame.
  void frameDone();
  // The next frame is drawn even if nothing in it changed.
  void redraw();
  // Whether the coming engine frames draw: a page catching up on late
  // frames runs several steps and draws only the last.
  void setDrawing(bool on);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  friend int runWindow(Game&, bool);
};
// What Esc presses: the first shown button with the close role inside the
// top-most shown panel that has one (a panel: an object with the panel role,
// or a group whose backdrop takes the pointer); nullptr when none is open.
GameObject* topCloseButton(Engine& engine);
}  // namespace hd
