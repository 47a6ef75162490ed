#pragma once
// The Settings panel's language row: one button naming the current language
// in its own words; a tap moves to the next. The choice takes effect on the
// next frame and is kept in the store. The pseudo-language joins the round
// only with the debug overlay allowed (testers, never players).
#include "engine/controller.h"

namespace hd {

class LanguageSettings : public ControllerOf<LanguageSettings> {
 public:
  static constexpr const char* kClassName = "LanguageSettings";
  static void Describe(ClassBuilder<LanguageSettings>& b);

  void OnEnable() override;
  void NextLanguage();

  ObjectRef LanguageText;

 private:
  void show();
};

}  // namespace hd
