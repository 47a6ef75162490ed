/*
 * Steps through the available languages on each tap and keeps the label naming the current one.
 */
#include "home/language_settings.h"

#include "engine/engine.h"
#include "engine/lang.h"
#include "state/language_choice.h"
#include "state/world.h"

namespace hd {

void LanguageSettings::Describe(ClassBuilder<LanguageSettings>& b) {
  HD_FIELDS(b, LanguageSettings, LanguageText)
  HD_OPS(b, LanguageSettings, NextLanguage)
}

void LanguageSettings::OnEnable() { show(); }

void LanguageSettings::NextLanguage() {
  const Catalogue& texts = engine().texts();
  std::vector<LanguageInfo> round;
  for (const LanguageInfo& l : texts.languages())
    if (!l.pseudo || world().settings.debug_overlay) round.push_back(l);
  if (round.empty()) return;
  // Starts one past the current language; the modulo wraps the last back to the first. A current
  // language outside the round leaves 0, so the first is chosen.
  std::size_t at = 0;
  for (std::size_t i = 0; i < round.size(); ++i)
    if (round[i].code == texts.language()) at = i + 1;
  chooseLanguage(world(), engine(), round[at % round.size()].code);
  show();
}

void LanguageSettings::show() {
  const Catalogue& texts = engine().texts();
  // No matching language leaves the label unchanged.
  for (const LanguageInfo& l : texts.languages())
    if (l.code == texts.language()) SetTextId(LanguageText, "settings.language", {TextArgOf("name", l.name)});
}

}  // namespace hd
