#pragma once
// The window front end: draws the current scene and feeds mouse and touch
// input to the engine.
namespace hd {
class Engine;
class Game;
class GameObject;
// Runs the game in a window until the player quits. Returns the exit status.
int runWindow(Game& game, bool fullscreen);
// What Esc presses: the first shown button with "Close" in its name inside
// the top-most shown panel that has one (a panel: an object named "...UI",
// or a group whose backdrop takes the pointer); nullptr when none is open.
GameObject* topCloseButton(Engine& engine);
}  // namespace hd
