/*
 * Adds one console command whose handler keeps references, so the console and the game must
 * outlive its use.
 */
#include "app/core/cues_command.h"

#include <ostream>

#include "app/core/console.h"
#include "app/core/game.h"
#include "services/audio.h"

namespace hd {

void addCuesCommand(Console& console, Game& game) {
  console.addCommand("cues", [&console, &game](const std::vector<ConsoleToken>& args, int lineNo) {
    // The command word itself is args[0], so a size of 1 means no arguments.
    if (args.size() != 1) {
      console.out() << "error: line " << lineNo << ": cues takes no arguments\n";
      return 2;
    }
    for (const std::string& c : game.world().audio->takeCues()) console.out() << "cue " << c << "\n";
    return 0;
  });
}

}  // namespace hd
