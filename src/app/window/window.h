#pragma once
// The window front end: draws the current scene and feeds mouse and touch
// input to the engine.
namespace hd {
class Game;
// Runs the game in a window until the player quits. Returns the exit status.
int runWindow(Game& game, bool fullscreen);
}  // namespace hd
