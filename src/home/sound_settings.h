#pragma once
// The Settings panel's sound rows: music and effects levels in steps of a
// tenth, and the mute toggle. The player's choice is kept in the store.
#include "engine/controller.h"

namespace hd {

class SoundSettings : public ControllerOf<SoundSettings> {
 public:
  static constexpr const char* kClassName = "SoundSettings";
  static void Describe(ClassBuilder<SoundSettings>& b);

  void OnEnable() override;
  void MusicDown() { stepMusic(-1); }
  void MusicUp() { stepMusic(+1); }
  void EffectsDown() { stepEffects(-1); }
  void EffectsUp() { stepEffects(+1); }
  void ToggleMute();

  ObjectRef MusicSlider, EffectsSlider, MuteText;
  ObjectRef NoSoundNote;  // shown while nothing can be heard (no sound device)

 private:
  void stepMusic(int tenths);
  void stepEffects(int tenths);
  void show();

  Color barColor_{};  // the bars' own colour, greyed while the sound is off
  bool barColorKept_ = false;
};

}  // namespace hd
