#pragma once
// Sound: game events become cues through one table; the place decides the
// music. Headless the cues are only recorded (the console's `cues`); the
// window front end attaches an output that plays them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_events.h"
#include "services/sounds.h"

namespace hd {

class PrefsStore;
struct Settings;
struct World;

// What plays the sounds (the window's mixer); volumes are 0..1.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void play(Cue cue, int variant, float volume) = 0;
  // Cross-fades to the loop (None: fades out); also called when only the volume changed.
  virtual void music(Track track, float volume) = 0;
  // Once a frame (a loop still being rendered starts when it is ready).
  virtual void update() {}
};

// The levels in force: settings.json's, then the player's own choice kept in the store.
struct AudioLevels {
  bool enabled = true;  // settings: false keeps the game silent
  bool muted = false;   // the Settings panel's toggle
  float master = 1, music = 0.6f, effects = 0.8f;
  float musicVolume() const { return enabled && !muted ? master * music : 0; }
  float effectsVolume() const { return enabled && !muted ? master * effects : 0; }
};

// The cue of each game event (None: silent).
struct EventCue {
  GameEvent event;
  Cue cue;
};
const std::array<EventCue, kGameEventCount>& eventCueTable();
// The cue's variant for the event's value (the strain's tension, the number of stars).
int cueVariant(Cue cue, float value);

namespace keys {
// The player's choice in the store: percent and 0/1.
inline constexpr std::string_view kAudioMusic = "AudioMusic";
inline constexpr std::string_view kAudioEffects = "AudioEffects";
inline constexpr std::string_view kAudioMute = "AudioMute";
}  // namespace keys

class Audio {
 public:
  Audio(const Settings& settings, PrefsStore& prefs);

  // Listens to the world's events.
  void attachTo(World& world);
  void setOutput(AudioOutput* out);

  void onEvent(GameEvent e, float value);
  // Once per frame: picks the place's loop and starts a new frame for the
  // cue de-duplication (one cue plays once per frame however often it fires).
  void endFrame(std::string_view scene, int season, bool festival);

  // Cues since the last call, oldest first (at most the latest kKeptCues).
  static constexpr std::size_t kKeptCues = 4096;
  std::vector<std::string> takeCues();
  Track track() const { return track_; }

  AudioLevels levels() const;
  // Whether anything is heard: a sound device is open and settings allow sound.
  bool audible() const;
  // The player's choice, kept in the store.
  void setMusic(float v);
  void setEffects(float v);
  void setMuted(bool m);

 private:
  void refreshMusic();

  const Settings& settings_;
  PrefsStore& prefs_;
  AudioOutput* out_ = nullptr;
  std::vector<Cue> recorded_;
  std::array<std::uint64_t, kCueCount> lastFrame_{};
  std::uint64_t frame_ = 1;
  Track track_ = Track::None;
};

}  // namespace hd
