#pragma once
// The game's sound effects and music: what each cue and each loop is made
// of, as synthesizer tables.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "services/synth.h"

namespace hd {

#define HD_CUES(X)                                                                                             \
  X(Tap, "tap")                                                                                                \
  X(PanelOpen, "panel_open") X(PanelClose, "panel_close") X(Coins, "coins") X(Purchase, "purchase")            \
      X(NotEnough, "not_enough") X(CastWhoosh, "cast") X(Splash, "splash") X(Bite, "bite") X(Strike, "strike") \
          X(ReelClick, "reel") X(Strain, "strain") X(LineBreak, "line_break") X(Fanfare, "catch_fanfare")      \
              X(ReleaseSplash, "release_splash") X(TrashClunk, "trash") X(CookingDone, "cooking_done")         \
                  X(Harvest, "harvest") X(SurveyDone, "survey_done") X(LotteryStep, "lottery_step")            \
                      X(LotteryPrize, "lottery_prize") X(Fireworks, "fireworks") X(DayJingle, "day_jingle")    \
                          X(Stars, "stars") X(Cat, "cat") X(Reward, "reward")

enum class Cue : std::uint8_t {
#define HD_CUE_ENUM(e, n) e,
  HD_CUES(HD_CUE_ENUM)
#undef HD_CUE_ENUM
      Count
};
inline constexpr std::size_t kCueCount = static_cast<std::size_t>(Cue::Count);

// The name `cues` prints.
std::string_view cueName(Cue c);
// How many renderings a cue has (the line strain rises in pitch with the
// tension, the rating stars count up); at least 1.
int cueVariants(Cue c);
// Mono samples at synth::kRate.
std::vector<float> renderCue(Cue c, int variant);
// The same, a few layers at a time.
synth::LayerRenderer cueRenderer(Cue c, int variant);

enum class Track : std::uint8_t {
  None,
  Title,
  HarbourSpring,
  HarbourSummer,
  HarbourRainy,
  Trip,
  Festival,
  EndOfDay,
  Count
};
inline constexpr std::size_t kTrackCount = static_cast<std::size_t>(Track::Count);
std::string_view trackName(Track t);
// One seamless loop (empty for None).
std::vector<float> renderTrack(Track t);
synth::LayerRenderer trackRenderer(Track t);

// The loop of a place: the scene's name, the season (1..3) and whether the
// festival show is on. The loading screen keeps what plays (nullopt).
std::optional<Track> trackForPlace(std::string_view scene, int season, bool festival);

}  // namespace hd
