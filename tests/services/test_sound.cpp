// The synthesizer, the game's cues and loops as heard by numbers, and the
// sound service's levels and event table.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/prefs_store.h"
#include "services/audio.h"
#include "services/sounds.h"
#include "services/synth.h"
#include "state/settings.h"

namespace hd {
namespace {

// In the note text each entry takes one step: "." lengthens what sounds before it, "-" is a rest,
// "+" joins notes into a chord and "x" is a hit without a pitch. The bar sign takes no step. In
// "C4 - . E4 | G4 ." the entries fall on steps 0 to 5: C4 lasts one step, the hold after the rest
// adds nothing, E4 starts at 3 and G4 at 4 for two steps.
TEST(Synth, NoteTablesReadStepsHoldsRestsAndChords) {
  struct Case {
    const char* text;
    int steps;
    std::vector<std::pair<int, int>> notes;  // start step, length in steps
  } cases[] = {
      {"C4 . . D4", 4, {{0, 3}, {3, 1}}},
      {"C4 - . E4 | G4 .", 6, {{0, 1}, {3, 1}, {4, 2}}},  // a hold after a rest holds nothing
      {"C4+E4+G4 . x", 3, {{0, 2}, {0, 2}, {0, 2}, {2, 1}}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at -1 so that a result that was never written differs from the 0 steps of an empty
    // text.
    int steps = -1;
    std::string error;
    const auto notes = synth::parseNotes(c.text, &steps, &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(steps, c.steps);
    ASSERT_EQ(notes.size(), c.notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].step, c.notes[i].first);
      EXPECT_EQ(notes[i].steps, c.notes[i].second);
    }
  }
  // One bad note spoils the whole text: no notes, 0 steps and a message. The cases are an unknown
  // letter, a missing octave, an open chord, a sharp without an octave, a two-digit octave and a
  // small letter.
  for (const char* bad : {"H4", "C", "C4+", "C#", "Cb10", "c4"}) {
    std::string error;
    int steps = -1;
    EXPECT_TRUE(synth::parseNotes(bad, &steps, &error).empty()) << bad;
    EXPECT_EQ(steps, 0) << bad;
    EXPECT_NE(error.find("bad note"), std::string::npos) << bad;
  }
  EXPECT_FLOAT_EQ(synth::noteHz("A4"), 440.0f);
  EXPECT_NEAR(synth::noteHz("C4"), 261.63f, 0.01f);
  // B flat and A sharp are the same key, so two spellings must give one pitch.
  EXPECT_NEAR(synth::noteHz("Bb3"), synth::noteHz("A#3"), 1e-3f);
}

// A square wave jumps straight between its two levels, so without the attack its first samples
// would already be loud. The second sample and the last but one are checked because a sudden step
// at either end is heard as a click.
TEST(Synth, ALayerRisesAndEndsWithoutClicks) {
  synth::Layer l;
  l.wave = synth::Wave::Square;
  l.length = 0.2f;
  l.from = 300;
  l.attack = 0.01f;
  const auto s = synth::render({&l, 1}, 0.5f);
  ASSERT_GT(s.size(), 8000u);
  // The second argument of render is the peak the result is scaled to.
  EXPECT_FLOAT_EQ(synth::peakOf(s), 0.5f);
  EXPECT_LT(std::fabs(s[1]), 0.01f);
  EXPECT_LT(std::fabs(s[s.size() - 2]), 0.01f);
  // Half-way through the attack the level is still well below the peak.
  float early = 0;
  for (std::size_t i = 0; i < 220; ++i) early = std::max(early, std::fabs(s[i]));
  EXPECT_LT(early, 0.3f);
}

// A table entry the synthesizer cannot render (a slip in a later edit) is
// refused by name and adds nothing, instead of reading past the sine table,
// writing before the buffer, hanging or throwing.
TEST(Synth, BadLayersAreRefusedAndAddNothing) {
  const float nan = std::nanf("");
  struct Case {
    const char* field;
    void (*spoil)(synth::Layer&, float);
  };
  const Case cases[] = {
      {"start", [](synth::Layer& l, float) { l.start = -0.5f; }},
      {"start", [](synth::Layer& l, float n) { l.start = n; }},
      {"length", [](synth::Layer& l, float) { l.length = 1e9f; }},
      {"from", [](synth::Layer& l, float) { l.from = 3 * synth::kRate; }},
      {"to", [](synth::Layer& l, float) { l.to = 50000; }},
      {"gain", [](synth::Layer& l, float) { l.gain = INFINITY; }},
      {"attack", [](synth::Layer& l, float n) { l.attack = n; }},
      {"lowpass", [](synth::Layer& l, float) { l.lowpass = -1; }},
      {"vibrato", [](synth::Layer& l, float) { l.vibrato = 400; }},
  };
  for (const Case& c : cases) {
    for (synth::Wave w : {synth::Wave::Sine, synth::Wave::Noise}) {
      synth::Layer l;
      l.wave = w;
      c.spoil(l, nan);
      SCOPED_TRACE(c.field);
      std::string why;
      EXPECT_FALSE(synth::checkLayer(l, &why));
      EXPECT_NE(why.find(c.field), std::string::npos) << why;
      std::vector<float> out(4410, 0.0f);
      for (bool wrap : {false, true}) synth::addLayer(out, l, wrap);
      EXPECT_EQ(synth::peakOf(out), 0.0f);
      EXPECT_TRUE(synth::render({&l, 1}, 0.5f).size() <= 1);
    }
  }
  // The highest pitch allowed, with the deepest vibrato, still reads inside the table.
  synth::Layer high;
  high.from = synth::kRate / 2;
  high.vibrato = 12;
  ASSERT_TRUE(synth::checkLayer(high));
  const auto s = synth::render({&high, 1}, 0.5f);
  for (float x : s) ASSERT_TRUE(std::isfinite(x));
}

TEST(Synth, BadSongsAreRefusedByPartAndRenderNothing) {
  const synth::Part good[] = {{{}, "C4 . E4 -"}};
  const synth::Part badNote[] = {{{}, "C4 . E4 -"}, {{}, "C4 H9"}};
  synth::Instrument screech;
  screech.glide = 1000;  // the end pitch far above the sample rate
  const synth::Part badInstrument[] = {{screech, "C4"}};
  const std::string longLoop = [] {
    std::string t;
    for (int i = 0; i < 2000; ++i) t += "C4 ";
    return t;
  }();
  const synth::Part longPart[] = {{{}, longLoop}};
  struct Case {
    synth::Song song;
    const char* why;
  };
  const Case cases[] = {
      {{0, 2, good, 0.5f}, "bpm"},
      {{std::nanf(""), 2, good, 0.5f}, "bpm"},
      {{-100, 2, good, 0.5f}, "bpm"},
      {{100, 0, good, 0.5f}, "steps per beat"},
      {{100, 2, good, 0}, "peak"},
      {{100, 2, badNote, 0.5f}, "part 1: bad note \"H9\""},
      {{100, 2, badInstrument, 0.5f}, "part 0 step 0: to"},
      {{20, 1, longPart, 0.5f}, "loop is longer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string why;
    EXPECT_FALSE(synth::checkSong(c.song, &why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    EXPECT_TRUE(synth::renderSong(c.song).empty());
  }
  EXPECT_TRUE(synth::checkSong({100, 2, good, 0.5f}));
}

TEST(Sounds, TheCompiledInTablesAreAllSound) {
  const auto problems = soundTableProblems();
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
}

// Listening by numbers: every cue is audible, moderate, never near full
// scale, and starts and ends in silence.
TEST(Sounds, EveryCueIsModerateAndClickFree) {
  // Walks the whole enum by number, and the variants of each cue, so a newly added cue is checked
  // without a change here.
  for (std::size_t c = 0; c < kCueCount; ++c) {
    const Cue cue = static_cast<Cue>(c);
    for (int v = 0; v < cueVariants(cue); ++v) {
      SCOPED_TRACE(std::string(cueName(cue)) + " " + std::to_string(v));
      const auto s = renderCue(cue, v);
      ASSERT_GT(s.size(), 200u);
      // A cue lasts less than 2.5 seconds.
      EXPECT_LT(s.size(), static_cast<std::size_t>(2.5 * synth::kRate));
      const float peak = synth::peakOf(s), rms = synth::rmsOf(s);
      EXPECT_GT(peak, 0.1f);
      EXPECT_LE(peak, 0.45f);
      EXPECT_GT(rms, 0.004f);
      // Comparisons with NaN are false, so a search for the peak can pass over one; checking each
      // sample can't.
      for (float x : s) ASSERT_TRUE(std::isfinite(x));
      EXPECT_LT(std::fabs(s.front()), 0.02f);
      EXPECT_LT(std::fabs(s.back()), 0.02f);
    }
  }
}

TEST(Sounds, EveryLoopIsSeamlessAndQuieterThanTheEffects) {
  // Starts at 1 because Track::None is number 0 and has no samples, which the last line of the
  // test checks.
  for (std::size_t t = 1; t < kTrackCount; ++t) {
    const Track track = static_cast<Track>(t);
    SCOPED_TRACE(std::string(trackName(track)));
    const auto s = renderTrack(track);
    ASSERT_GT(s.size(), static_cast<std::size_t>(8 * synth::kRate));
    const float peak = synth::peakOf(s), rms = synth::rmsOf(s);
    EXPECT_LE(peak, 0.46f);
    EXPECT_GT(rms, 0.03f);
    // The average level is bounded on both sides: loud enough to be heard, and low enough to stay
    // behind the effects.
    EXPECT_LT(rms, 0.2f);
    // The end runs into the start: no step at the join.
    EXPECT_LT(std::fabs(s.back() - s.front()), 0.05f);
  }
  EXPECT_TRUE(renderTrack(Track::None).empty());
}

// std::nullopt and Track::None are different answers: the first, given for the loading screen,
// means keep what is playing, and the second names the empty track. In the home scene the season
// picks the loop, and a festival overrides the season.
TEST(Sounds, EachPlaceHasItsLoop) {
  struct Case {
    const char* scene;
    int season;
    bool festival;
    std::optional<Track> track;
  } cases[] = {
      {"Main", 1, false, Track::Title},
      {"Load", 2, false, std::nullopt},
      {"Home", 1, false, Track::HarbourSpring},
      {"Home", 2, false, Track::HarbourSummer},
      {"Home", 3, false, Track::HarbourRainy},
      {"Home", 3, true, Track::Festival},
      {"Game", 2, false, Track::Trip},
      {"EndFestival", 1, false, Track::Festival},
      {"Endday", 1, false, Track::EndOfDay},
      {"Sleep", 1, false, Track::EndOfDay},
      {"", 1, false, Track::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(trackForPlace(c.scene, c.season, c.festival), c.track) << c.scene << " " << c.season;
  // The loading screen between two places keeps the loop that plays.
  Settings settings;
  PrefsStore prefs;
  Audio audio(settings, prefs);
  // Home in season 2 starts HarbourSummer, Load leaves it playing, and Game changes to Trip.
  audio.endFrame("Home", 2, false);
  audio.endFrame("Load", 2, false);
  EXPECT_EQ(audio.track(), Track::HarbourSummer);
  audio.endFrame("Game", 2, false);
  EXPECT_EQ(audio.track(), Track::Trip);
}

// Records what the service asks the mixer for.
struct FakeOutput : AudioOutput {
  std::vector<std::pair<Cue, float>> played;
  std::vector<std::pair<Track, float>> tracks;
  // -1 until the first play call, a value that can't be taken for a variant.
  int lastVariant = -1;
  void play(Cue cue, int variant, float volume) override {
    played.emplace_back(cue, volume);
    lastVariant = variant;
  }
  void music(Track track, float volume) override { tracks.emplace_back(track, volume); }
};

TEST(AudioService, LevelsComeFromTheSettingsUntilThePlayerChooses) {
  Settings settings;
  settings.audio.master = 0.5;
  PrefsStore prefs;
  Audio audio(settings, prefs);
  FakeOutput out;
  audio.setOutput(&out);
  audio.endFrame("Game", 1, false);
  ASSERT_FALSE(out.tracks.empty());
  EXPECT_EQ(out.tracks.back().first, Track::Trip);
  // The volume sent out is the master level times the group's level: 0.5 * 0.6 = 0.3 for music
  // with its default, and 0.5 * 0.8 = 0.4 for the effect below.
  EXPECT_FLOAT_EQ(out.tracks.back().second, 0.5f * 0.6f);
  audio.onEvent(GameEvent::Bite, 0);
  ASSERT_EQ(out.played.size(), 1u);
  EXPECT_FLOAT_EQ(out.played[0].second, 0.5f * 0.8f);

  // The player's choice is kept in the store and wins over the file.
  audio.setMusic(0.25f);
  audio.setEffects(0.1f);
  // The choice is stored as a whole percentage, so 0.25 becomes 25.
  EXPECT_EQ(prefs.getInt(keys::kAudioMusic, -1), 25);
  EXPECT_FLOAT_EQ(out.tracks.back().second, 0.5f * 0.25f);
  // The service looks at the settings object as it is now, not at a copy from its construction, so
  // this change would be heard if the player hadn't chosen.
  settings.audio.music = 1;
  EXPECT_FLOAT_EQ(audio.levels().music, 0.25f);
  // Ends the frame so that a second Bite may fire; a cue sounds once per frame.
  audio.endFrame("Game", 1, false);
  audio.onEvent(GameEvent::Bite, 0);
  EXPECT_FLOAT_EQ(out.played.back().second, 0.5f * 0.1f);

  // Muted (or switched off in the settings): no effect is played, the music goes silent, cues are still recorded.
  audio.setMuted(true);
  // Muting reaches the output at once, without waiting for the end of the frame.
  EXPECT_FLOAT_EQ(out.tracks.back().second, 0);
  audio.endFrame("Game", 1, false);
  const std::size_t before = out.played.size();
  audio.onEvent(GameEvent::Strike, 0);
  EXPECT_EQ(out.played.size(), before);
  audio.setMuted(false);
  settings.audio.enabled = false;
  EXPECT_FLOAT_EQ(audio.levels().effectsVolume(), 0);
  EXPECT_FLOAT_EQ(audio.levels().musicVolume(), 0);
  const auto cues = audio.takeCues();
  // Strike is listed although it was muted, and the list holds the cues since the start. Taking it
  // empties it.
  EXPECT_EQ(cues, (std::vector<std::string>{"bite", "bite", "strike"}));
  EXPECT_TRUE(audio.takeCues().empty());
}

// The second Reel in the same frame is dropped, so Reel and ButtonTap make two sounds out of three
// events.
TEST(AudioService, ACueFiresOncePerFrameAndCarriesItsAmount) {
  Settings settings;
  PrefsStore prefs;
  Audio audio(settings, prefs);
  FakeOutput out;
  audio.setOutput(&out);
  audio.onEvent(GameEvent::Reel, 0);
  audio.onEvent(GameEvent::Reel, 0);
  audio.onEvent(GameEvent::ButtonTap, 0);
  EXPECT_EQ(out.played.size(), 2u);
  audio.endFrame("Game", 1, false);
  audio.onEvent(GameEvent::Strain, 0.9f);
  // The amount picks the variant: a strain of 0.9 gives the last one, and two stars give variant
  // 1, as variants count from 0.
  EXPECT_EQ(out.lastVariant, cueVariants(Cue::Strain) - 1);
  audio.onEvent(GameEvent::RatingStars, 2);
  EXPECT_EQ(out.lastVariant, 1);
  EXPECT_EQ(audio.takeCues(), (std::vector<std::string>{"reel", "tap", "strain", "stars"}));

  // A run that never asks keeps only the latest cues.
  for (std::size_t i = 0; i < 3 * Audio::kKeptCues; ++i) {
    // A frame ends after each event, so none is dropped as a repeat. Three times the kept number
    // is sent, to go well over the limit.
    audio.onEvent(i % 2 ? GameEvent::Bite : GameEvent::Reel, 0);
    audio.endFrame("Game", 1, false);
  }
  const auto kept = audio.takeCues();
  EXPECT_LE(kept.size(), Audio::kKeptCues);
  // The lower bound allows older cues to be dropped in bulk, down to half the limit; the newest
  // must survive.
  EXPECT_GE(kept.size(), Audio::kKeptCues / 2);
  EXPECT_EQ(kept.back(), "bite");

  // Every event has its own cue.
  std::vector<bool> used(kCueCount, false);
  for (const EventCue& e : eventCueTable()) {
    // Fails when two events in the table share a cue, as the second finds its cue already marked.
    EXPECT_FALSE(used[static_cast<std::size_t>(e.cue)]) << cueName(e.cue);
    used[static_cast<std::size_t>(e.cue)] = true;
  }
}

}  // namespace
}  // namespace hd
