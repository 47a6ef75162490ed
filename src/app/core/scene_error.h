#pragma once
// What the window shows when the game could not change scenes (a scene file
// is missing or invalid): the message, which names the file, over whatever
// was on screen, and a button back to the title.
#include <string>

namespace hd {

class Engine;
class GameObject;

// Builds the error screen on top of the current scene and returns its root.
// The button loads the title scene; that scene change goes through the same
// checks, so a broken title shows this screen again.
GameObject& showSceneChangeError(Engine& engine, const std::string& message);

}  // namespace hd
