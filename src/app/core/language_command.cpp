/*
 * Registers a console command that reports on the console's own output and returns 0 when done, 1
 * when the language can't be chosen and 2 for a wrong argument count.
 */
#include "app/core/language_command.h"

#include "app/core/console.h"
#include "app/core/game.h"
#include "engine/engine.h"
#include "engine/lang.h"
#include "engine/log.h"
#include "state/language_choice.h"

namespace hd {

void addLanguageCommand(Console& console, Game& game) {
  console.addCommand("language", [&console, &game](const std::vector<ConsoleToken>& args, int lineNo) {
    Catalogue& texts = game.engine().texts();
    // The command word counts as args[0], so a bare `language` has size 1.
    if (args.size() == 1) {
      console.out() << "language " << texts.language() << " of";
      for (const LanguageInfo& l : texts.languages()) console.out() << " " << l.code;
      console.out() << "\n";
      return 0;
    }
    if (args.size() != 2) {
      console.out() << "error: line " << lineNo << ": language [CODE]\n";
      return 2;
    }
    if (!chooseLanguage(game.world(), game.engine(), args[1].text)) {
      console.out() << "error: line " << lineNo << ": language: no catalogue for \"" << escapeControl(args[1].text)
                    << "\"\n";
      return 1;
    }
    // Read back from the catalogue, not echoed from the argument.
    console.out() << "language " << texts.language() << "\n";
    return 0;
  });
}

}  // namespace hd
