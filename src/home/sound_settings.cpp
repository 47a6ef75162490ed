/*
 * Steps, mutes and redraws the two sound rows. Each handler reads the current levels from the
 * world's audio service, writes back the changed one and calls show, which reads the service
 * again, so nothing but the bars' colour is kept here.
 */
#include "home/sound_settings.h"

#include <algorithm>
#include <cmath>

#include "services/audio.h"
#include "state/world.h"

namespace hd {

namespace {
// Rounding lands the result on a whole tenth: 0.7 with -1 gives 0.6, and an off-grid 0.75 with +1
// goes through 8.5 to 0.9.
float stepped(float v, int tenths) {
  return std::clamp(std::round(v * 10 + static_cast<float>(tenths)) / 10, 0.0f, 1.0f);
}
}  // namespace

void SoundSettings::Describe(ClassBuilder<SoundSettings>& b) {
  HD_FIELDS(b, SoundSettings, MusicSlider, EffectsSlider, MuteText, NoSoundNote)
  HD_OPS(b, SoundSettings, MusicDown, MusicUp, EffectsDown, EffectsUp, ToggleMute)
}

void SoundSettings::OnEnable() { show(); }

void SoundSettings::stepMusic(int tenths) {
  Audio& a = *world().audio;
  a.setMusic(stepped(a.levels().music, tenths));
  show();
}

void SoundSettings::stepEffects(int tenths) {
  Audio& a = *world().audio;
  a.setEffects(stepped(a.levels().effects, tenths));
  show();
}

void SoundSettings::ToggleMute() {
  Audio& a = *world().audio;
  a.setMuted(!a.levels().muted);
  show();
}

void SoundSettings::show() {
  const AudioLevels l = world().audio->levels();
  if (MusicSlider && MusicSlider->slider) MusicSlider->slider->setValue(l.music);
  if (EffectsSlider && EffectsSlider->slider) EffectsSlider->slider->setValue(l.effects);
  SetTextId(MuteText, l.muted ? "settings.sound_off" : "settings.sound_on");
  // Taken once, before the first greying; a later read while muted would keep the grey.
  if (!barColorKept_ && MusicSlider && MusicSlider->image) {
    barColor_ = MusicSlider->image->color;
    barColorKept_ = true;
  }
  constexpr Color kGrey{150, 150, 150, 255};
  for (GameObject* bar : {MusicSlider.get(), EffectsSlider.get()})
    if (bar && bar->image && barColorKept_) bar->image->color = l.muted ? kGrey : barColor_;
  SetActive(NoSoundNote, !world().audio->audible());
}

}  // namespace hd
