/*
 * Turns game events into cues and the current place into a music loop, for an output that may be
 * absent. onEvent looks up the cue, drops repeats within the frame, records it, and plays it if an
 * output is attached and the volume is above zero. endFrame has to run once a frame, since it
 * advances the counter the repeat check compares. Volumes are worked out afresh from settings and
 * stored preferences at each use.
 */
#include "services/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs_store.h"
#include "state/settings.h"
#include "state/world.h"

namespace hd {

const std::array<EventCue, kGameEventCount>& eventCueTable() {
  using E = GameEvent;
  // In the order of GameEvent: checked below.
  static constexpr std::array<EventCue, kGameEventCount> kTable{{
      {E::ButtonTap, Cue::Tap},
      {E::PanelOpen, Cue::PanelOpen},
      {E::PanelClose, Cue::PanelClose},
      {E::CoinsGained, Cue::Coins},
      {E::Purchase, Cue::Purchase},
      {E::NotEnough, Cue::NotEnough},
      {E::Cast, Cue::CastWhoosh},
      {E::Splash, Cue::Splash},
      {E::Bite, Cue::Bite},
      {E::Strike, Cue::Strike},
      {E::Reel, Cue::ReelClick},
      {E::Strain, Cue::Strain},
      {E::LineBreak, Cue::LineBreak},
      {E::CatchKept, Cue::Fanfare},
      {E::CatchReleased, Cue::ReleaseSplash},
      {E::CatchTrash, Cue::TrashClunk},
      {E::CookingDone, Cue::CookingDone},
      {E::Harvest, Cue::Harvest},
      {E::SurveyDone, Cue::SurveyDone},
      {E::LotteryStep, Cue::LotteryStep},
      {E::LotteryPrize, Cue::LotteryPrize},
      {E::Fireworks, Cue::Fireworks},
      {E::DayEnd, Cue::DayJingle},
      {E::RatingStars, Cue::Stars},
      {E::Cat, Cue::Cat},
      {E::RewardCollected, Cue::Reward},
  }};
  // onEvent indexes the table by the event's number, so a row out of place would play the wrong
  // cue; this stops the build instead.
  static_assert([] {
    for (std::size_t i = 0; i < kTable.size(); ++i)
      if (static_cast<std::size_t>(kTable[i].event) != i) return false;
    return true;
  }());
  return kTable;
}

int cueVariant(Cue cue, float value) {
  const int n = cueVariants(cue);
  if (n <= 1) return 0;
  // Stars count from 1: a value of 3 gives variant 2, and 0 is clamped up to variant 0.
  if (cue == Cue::Stars) return std::clamp(static_cast<int>(std::lround(value)) - 1, 0, n - 1);
  // Splits 0..1 into n equal bands: with n = 4, 0.5 gives 2, and 1.0 gives 4, which the clamp
  // brings back to 3.
  return std::clamp(static_cast<int>(value * static_cast<float>(n)), 0, n - 1);
}

Audio::Audio(const Settings& settings, PrefsStore& prefs) : settings_(settings), prefs_(prefs) {
  recorded_.reserve(kKeptCues);  // a cue played on a frame allocates nothing
}

void Audio::attachTo(World& world) {
  world.events.listen([this](GameEvent e, float value) { onEvent(e, value); });
}

bool Audio::audible() const { return out_ != nullptr && settings_.audio.enabled; }

void Audio::setOutput(AudioOutput* out) {
  out_ = out;
  // The track may have been chosen while no output was attached, so a new one is told at once.
  if (out_) refreshMusic();
}

void Audio::onEvent(GameEvent e, float value) {
  const auto i = static_cast<std::size_t>(e);
  if (i >= kGameEventCount) return;
  const Cue cue = eventCueTable()[i].cue;
  const auto c = static_cast<std::size_t>(cue);
  // Compared per cue, not per event, and the first event of the frame supplies the value. frame_
  // starts at 1 and the array at 0, so cues on the first frame pass.
  if (lastFrame_[c] == frame_) return;
  lastFrame_[c] = frame_;
  // Nobody may ever ask (a long bot run): only the latest are kept.
  if (recorded_.size() >= kKeptCues) recorded_.erase(recorded_.begin(), recorded_.begin() + kKeptCues / 2);
  recorded_.push_back(cue);
  if (!out_) return;
  const float v = levels().effectsVolume();
  if (v > 0) out_->play(cue, cueVariant(cue, value), v);
}

void Audio::endFrame(std::string_view scene, int season, bool festival) {
  ++frame_;
  if (out_) out_->update();
  const std::optional<Track> t = trackForPlace(scene, season, festival);
  // A place without a track keeps the current loop playing.
  if (!t || *t == track_) return;
  track_ = *t;
  refreshMusic();
}

void Audio::refreshMusic() {
  if (out_) out_->music(track_, levels().musicVolume());
}

std::vector<std::string> Audio::takeCues() {
  std::vector<std::string> out;
  out.reserve(recorded_.size());
  for (Cue c : recorded_) out.emplace_back(cueName(c));
  recorded_.clear();
  return out;
}

AudioLevels Audio::levels() const {
  AudioLevels l;
  l.enabled = settings_.audio.enabled;
  l.master = static_cast<float>(settings_.audio.master);
  l.music = static_cast<float>(settings_.audio.music);
  l.effects = static_cast<float>(settings_.audio.effects);
  // Once the player has chosen, the choice wins over the settings file.
  auto percent = [&](std::string_view key, float& v) {
    // has() tells a stored 0, which silences the channel, from no choice at all, which keeps the
    // settings' level.
    if (prefs_.has(key)) v = static_cast<float>(std::clamp(prefs_.getInt(key, 0), 0, 100)) / 100.0f;
  };
  percent(keys::kAudioMusic, l.music);
  percent(keys::kAudioEffects, l.effects);
  l.muted = prefs_.getInt(keys::kAudioMute, 0) != 0;
  return l;
}

void Audio::setMusic(float v) {
  // Stored as a whole percent: 0.554 becomes 55 and is read back as 0.55.
  prefs_.setInt(keys::kAudioMusic, static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)));
  refreshMusic();
}

void Audio::setEffects(float v) {
  // Needs no refresh, because onEvent reads the level again for each cue.
  prefs_.setInt(keys::kAudioEffects, static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 100)));
}

void Audio::setMuted(bool m) {
  prefs_.setInt(keys::kAudioMute, m ? 1 : 0);
  refreshMusic();
}

}  // namespace hd
