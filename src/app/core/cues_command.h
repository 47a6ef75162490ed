#pragma once
// The console's `cues`: the sound cues played since the last `cues`, one
// `cue NAME` line each.
namespace hd {
class Console;
class Game;
void addCuesCommand(Console& console, Game& game);
}  // namespace hd
