#pragma once
// The console's `language [CODE]`: switches the game's language as the
// Settings choice does (kept in the store); alone, names the current one and
// every language there is, the pseudo-language `qps` included.
namespace hd {
class Console;
class Game;
void addLanguageCommand(Console& console, Game& game);
}  // namespace hd
