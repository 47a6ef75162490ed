/*
 * Builds each sound effect as a short list of synth layers and each music loop as note strings
 * played by a few fixed instruments. A cue goes through one large switch that returns its layers
 * and a peak level. The cue functions hand both to the synth, either for a finished sample buffer
 * or for a renderer that works in steps. Music takes the same two routes from a table of songs
 * looked up by track. The file keeps no mutable state, so calls need no set order; what must stay
 * in step is the order of the name and song tables with their enums.
 */
#include "services/sounds.h"

#include <array>

#include "services/synth.h"

namespace hd {

using synth::Instrument;
using synth::Layer;
using synth::Part;
using synth::Song;
using synth::Wave;

// The names come from the same HD_CUES list that generates the enum, so a cue added there gets its
// name at the matching index without an edit here. Count, or a number cast from beyond it, gives
// "?" instead of reading past the array.
std::string_view cueName(Cue c) {
  static constexpr std::string_view kNames[] = {
#define HD_CUE_NAME(e, n) n,
      HD_CUES(HD_CUE_NAME)
#undef HD_CUE_NAME
  };
  const auto i = static_cast<std::size_t>(c);
  return i < kCueCount ? kNames[i] : std::string_view("?");
}

// Valid variants run from 0 to one less than this result. The 4 must agree with what recipe does:
// Strain scales its pitch by the variant, and Stars has four notes to ring. Recipes for the other
// cues ignore the variant, so 1 is right for them.
int cueVariants(Cue c) {
  switch (c) {
    case Cue::Strain:
      return 4;
    case Cue::Stars:
      return 4;
    default:
      return 1;
  }
}

namespace {

// Shortens the recipes below, which mix named notes with plain frequencies.
float hz(std::string_view note) { return synth::noteHz(note); }

// A pitched layer; `decay` 0 holds the level to the end.
Layer tone(Wave w, float start, float length, float from, float to, float attack, float decay, float gain,
           float lowpass = 0) {
  // Nearly all parameters are floats in a row, so two swapped arguments still compile; check the
  // order when editing a recipe. Fields without a parameter, such as vibrato and lowpassTo, keep
  // the defaults of Layer, and callers that need them set them on the returned value.
  Layer l;
  l.wave = w;
  l.start = start;
  l.length = length;
  l.from = from;
  l.to = to;
  l.attack = attack;
  l.decay = decay;
  l.gain = gain;
  l.lowpass = lowpass;
  return l;
}

// Noise has no pitch, so from and to keep their defaults. Unlike tone, this takes the filter's end
// value and a highpass directly, because the noise recipes get their character from the band they
// leave open.
Layer noise(float start, float length, float attack, float decay, float gain, float lowpass, float lowpassTo = 0,
            float highpass = 0) {
  Layer l;
  l.wave = Wave::Noise;
  l.start = start;
  l.length = length;
  l.attack = attack;
  l.decay = decay;
  l.gain = gain;
  l.lowpass = lowpass;
  l.lowpassTo = lowpassTo;
  l.highpass = highpass;
  return l;
}

// A soft bell: a sine and a quieter inharmonic partial, ringing out.
void bell(std::vector<Layer>& v, float start, std::string_view note, float ring, float gain) {
  // The ring argument is the decay of the main sine, and both lengths are derived from it. With
  // ring 0.25 the sine lasts 0.75, three of its decays, and the partial lasts 0.5, five of its own
  // shorter decay of 0.1. The partial thus colours the strike and is gone before the note is. The
  // factor 2.76 is no whole multiple, which makes it sound like metal and not like an overtone of
  // a string.
  const float f = hz(note);
  v.push_back(tone(Wave::Sine, start, ring * 3, f, 0, 0.004f, ring, gain));
  v.push_back(tone(Wave::Sine, start, ring * 2, f * 2.76f, 0, 0.002f, ring * 0.4f, gain * 0.25f));
}

// A rounded pluck: a triangle through a closing filter.
void pluck(std::vector<Layer>& v, float start, std::string_view note, float length, float gain) {
  // The decay follows the length, so a longer note also rings longer: 0.2 gives a decay of 0.09,
  // and 0.35 gives about 0.16.
  Layer l = tone(Wave::Triangle, start, length, hz(note), 0, 0.004f, length * 0.45f, gain, 4200);
  l.lowpassTo = 1500;
  v.push_back(l);
}

// Layers of one cue with the level they are rendered at; the gains inside the layers set the
// balance between them.
struct CueRecipe {
  std::vector<Layer> layers;
  float peak;
};

// Builds the layers afresh on each call. Coins, Purchase, Harvest and Reward leave the peak at the
// 0.35 set here, while the other real cues choose their own. The switch has no default label, so a
// compiler that warns about unhandled enum values can point out a new cue without a recipe.
CueRecipe recipe(Cue c, int variant) {
  std::vector<Layer> v;
  float peak = 0.35f;
  switch (c) {
    case Cue::Tap:
      v.push_back(tone(Wave::Sine, 0, 0.05f, 1300, 900, 0.002f, 0.015f, 1));
      v.push_back(tone(Wave::Triangle, 0, 0.03f, 2600, 0, 0.001f, 0.008f, 0.2f, 5000));
      peak = 0.22f;
      break;
    case Cue::PanelOpen:
      // Opening glides up and closing glides down over nearly the same range, so the two are heard
      // as a pair. In both, the quieter triangle runs an octave above the sine.
      v.push_back(tone(Wave::Sine, 0, 0.14f, 520, 820, 0.01f, 0.06f, 1));
      v.push_back(tone(Wave::Triangle, 0.02f, 0.12f, 1040, 1640, 0.01f, 0.04f, 0.25f, 4000));
      peak = 0.22f;
      break;
    case Cue::PanelClose:
      v.push_back(tone(Wave::Sine, 0, 0.14f, 820, 500, 0.01f, 0.06f, 1));
      v.push_back(tone(Wave::Triangle, 0, 0.1f, 1640, 1000, 0.01f, 0.04f, 0.2f, 4000));
      peak = 0.2f;
      break;
    case Cue::Coins:
      // Two notes, the second higher and starting at 0.09 while the first still sounds.
      for (float t : {0.0f, 0.09f}) {
        // The exact comparison with 0 is sound because t is copied from the literals in the list
        // and never computed.
        const float f = t == 0 ? hz("B5") : hz("E6");
        v.push_back(tone(Wave::Square, t, 0.22f, f, 0, 0.002f, 0.07f, 0.5f, 3500));
        v.push_back(tone(Wave::Sine, t, 0.3f, f * 2, 0, 0.002f, 0.06f, 0.3f));
      }
      break;
    case Cue::Purchase:
      v.push_back(noise(0, 0.05f, 0.001f, 0.012f, 0.5f, 9000, 0, 2500));
      pluck(v, 0.04f, "C6", 0.2f, 0.7f);
      pluck(v, 0.11f, "E6", 0.2f, 0.7f);
      pluck(v, 0.18f, "G6", 0.35f, 0.8f);
      break;
    case Cue::NotEnough:
      v.push_back(tone(Wave::Square, 0, 0.16f, hz("E4"), 0, 0.01f, 0.1f, 0.6f, 1300));
      v.push_back(tone(Wave::Square, 0.17f, 0.26f, hz("B3"), hz("A3"), 0.01f, 0.15f, 0.6f, 1100));
      peak = 0.22f;  // a held tone: as loud as the others at a lower peak
      break;
    case Cue::CastWhoosh: {
      // The lowpass opens from 500 to 3500 while the slow attack swells, so the noise grows
      // brighter as it grows louder. Splash below does the reverse: an instant start and a filter
      // that closes.
      Layer w = noise(0, 0.42f, 0.16f, 0.12f, 1, 500, 3500, 300);
      v.push_back(w);
      v.push_back(tone(Wave::Sine, 0, 0.4f, 320, 640, 0.15f, 0.12f, 0.15f));
      peak = 0.28f;
      break;
    }
    case Cue::Splash:
      v.push_back(noise(0, 0.55f, 0.004f, 0.14f, 1, 3200, 500, 150));
      v.push_back(tone(Wave::Sine, 0, 0.14f, 320, 110, 0.003f, 0.05f, 0.6f));
      peak = 0.33f;
      break;
    case Cue::Bite:
      // Each chirp lasts 0.09 and the second starts at 0.13, which leaves a gap of 0.04, so two
      // separate tugs are heard.
      for (float t : {0.0f, 0.13f}) v.push_back(tone(Wave::Sine, t, 0.09f, 600, 1500, 0.003f, 0.035f, 1));
      peak = 0.3f;
      break;
    case Cue::Strike:
      v.push_back(noise(0, 0.14f, 0.002f, 0.04f, 1, 7000, 0, 1500));
      v.push_back(tone(Wave::Triangle, 0, 0.2f, 240, 100, 0.003f, 0.06f, 0.8f, 1500));
      peak = 0.38f;
      break;
    case Cue::ReelClick:
      v.push_back(noise(0, 0.014f, 0.0005f, 0.004f, 1, 9000, 0, 2200));
      v.push_back(tone(Wave::Sine, 0, 0.012f, 2400, 0, 0.0005f, 0.004f, 0.5f));
      peak = 0.14f;
      break;
    case Cue::Strain: {
      // Higher and louder as the line tightens.
      const float k = static_cast<float>(variant);
      // Variant 0 glides from 170 to 185; variant 3 multiplies both by 1.75 and glides from 297.5
      // to about 324. The peak climbs from 0.12 to 0.24 over the same steps. The variant is not
      // clamped here, so callers should stay below cueVariants.
      Layer l = tone(Wave::Triangle, 0, 0.38f, 170 * (1 + 0.25f * k), 185 * (1 + 0.25f * k), 0.08f, 0.2f, 1, 1400);
      l.vibrato = 0.4f + 0.2f * k;
      v.push_back(l);
      v.push_back(noise(0, 0.38f, 0.08f, 0.2f, 0.15f, 2500, 0, 900));
      peak = 0.12f + 0.04f * k;
      break;
    }
    case Cue::LineBreak:
      v.push_back(noise(0, 0.06f, 0.001f, 0.015f, 1, 10000, 0, 2500));
      v.push_back(tone(Wave::Saw, 0.01f, 0.35f, 900, 120, 0.002f, 0.1f, 0.7f, 2500));
      peak = 0.36f;
      break;
    case Cue::Fanfare: {
      const std::array<std::string_view, 4> notes{"C5", "E5", "G5", "C6"};
      for (std::size_t i = 0; i < notes.size(); ++i) {
        const float t = 0.1f * static_cast<float>(i);
        // The first three notes last 0.16 but start 0.1 apart, so they overlap slightly and leave
        // no holes. The last is held for 0.75, and the bell after the loop starts with it at 0.3.
        const float len = i + 1 == notes.size() ? 0.75f : 0.16f;
        v.push_back(tone(Wave::Triangle, t, len, hz(notes[i]), 0, 0.01f, len * 0.6f, 0.8f, 5000));
        v.push_back(tone(Wave::Square, t, len, hz(notes[i]), 0, 0.01f, len * 0.5f, 0.2f, 2200));
      }
      bell(v, 0.3f, "G6", 0.3f, 0.25f);
      peak = 0.4f;
      break;
    }
    case Cue::ReleaseSplash:
      v.push_back(noise(0, 0.5f, 0.01f, 0.13f, 0.8f, 1600, 400, 120));
      v.push_back(tone(Wave::Sine, 0.02f, 0.16f, 420, 200, 0.005f, 0.06f, 0.5f));
      // A second, higher and quieter drop that begins just before the first one ends at 0.18.
      v.push_back(tone(Wave::Sine, 0.16f, 0.12f, 520, 260, 0.005f, 0.04f, 0.3f));
      peak = 0.28f;
      break;
    case Cue::TrashClunk:
      v.push_back(tone(Wave::Sine, 0, 0.22f, 150, 70, 0.002f, 0.06f, 1));
      v.push_back(tone(Wave::Square, 0, 0.1f, 95, 80, 0.002f, 0.03f, 0.5f, 600));
      v.push_back(noise(0, 0.09f, 0.001f, 0.02f, 0.5f, 900));
      peak = 0.34f;
      break;
    case Cue::CookingDone:
      bell(v, 0, "G6", 0.25f, 1);
      bell(v, 0.18f, "E6", 0.35f, 1);
      peak = 0.32f;
      break;
    case Cue::Harvest:
      v.push_back(tone(Wave::Sine, 0, 0.06f, 300, 900, 0.002f, 0.02f, 0.7f));
      pluck(v, 0.05f, "G5", 0.14f, 0.8f);
      pluck(v, 0.12f, "B5", 0.14f, 0.8f);
      pluck(v, 0.19f, "D6", 0.3f, 0.9f);
      break;
    case Cue::SurveyDone:
      bell(v, 0, "E5", 0.3f, 0.8f);
      bell(v, 0.14f, "G#5", 0.3f, 0.8f);
      bell(v, 0.28f, "B5", 0.45f, 0.9f);
      peak = 0.32f;
      break;
    case Cue::LotteryStep:
      v.push_back(tone(Wave::Triangle, 0, 0.035f, 1100, 0, 0.001f, 0.01f, 1, 5000));
      peak = 0.13f;
      break;
    case Cue::LotteryPrize: {
      const std::array<std::string_view, 5> notes{"C6", "E6", "G6", "C7", "G6"};
      for (std::size_t i = 0; i < notes.size(); ++i) pluck(v, 0.07f * static_cast<float>(i), notes[i], 0.25f, 0.8f);
      v.push_back(noise(0.2f, 0.5f, 0.05f, 0.15f, 0.2f, 12000, 0, 5000));
      bell(v, 0.35f, "C7", 0.35f, 0.4f);
      peak = 0.38f;
      break;
    }
    case Cue::Fireworks:
      // Two rockets, the second 0.7 after the first. Each whistle lasts 0.45 with decay 0, so it
      // holds its level right up to the burst at t + 0.45. The second rocket therefore bursts at
      // 1.15, and its noise ends at 2.05.
      for (float t : {0.0f, 0.7f}) {
        v.push_back(tone(Wave::Sine, t, 0.45f, 700, 1900, 0.1f, 0, 0.12f));
        v.push_back(noise(t + 0.45f, 0.9f, 0.004f, 0.25f, 1, 1400, 180, 40));
        v.push_back(tone(Wave::Sine, t + 0.45f, 0.4f, 90, 40, 0.003f, 0.12f, 0.8f));
        // Six crackles of very short noise, 0.07 apart, laid over the tail of the burst. For the
        // first rocket they start from 0.6 to 0.95.
        for (int k = 0; k < 6; ++k)
          v.push_back(noise(t + 0.6f + 0.07f * static_cast<float>(k), 0.03f, 0.001f, 0.008f, 0.35f, 9000, 0, 3000));
      }
      peak = 0.42f;
      break;
    case Cue::DayJingle: {
      const std::array<std::string_view, 5> notes{"F5", "A5", "C6", "A5", "F6"};
      for (std::size_t i = 0; i < notes.size(); ++i) {
        const float len = i + 1 == notes.size() ? 0.9f : 0.2f;
        v.push_back(
            tone(Wave::Triangle, 0.16f * static_cast<float>(i), len, hz(notes[i]), 0, 0.015f, len * 0.6f, 0.8f, 4000));
      }
      // A low F held under the whole tune, to tie the separate notes together.
      v.push_back(tone(Wave::Sine, 0, 1.4f, hz("F3"), 0, 0.1f, 0.6f, 0.35f));
      peak = 0.34f;
      break;
    }
    case Cue::Stars: {
      const std::array<std::string_view, 4> notes{"E6", "G6", "B6", "E7"};
      // Variant 0 rings one bell and variant 3 all four. Clamping keeps the index inside notes:
      // variant 7 still gives 4 and a negative one gives 1.
      const int n = std::min(std::max(variant, 0), 3) + 1;
      for (int i = 0; i < n; ++i)
        bell(v, 0.16f * static_cast<float>(i), notes[static_cast<std::size_t>(i)], 0.25f, 0.8f);
      // The shimmer grows with the number of bells, from 0.46 for one to 0.94 for four, so it
      // outlasts the start of the last bell at 0.48.
      v.push_back(noise(0, 0.16f * static_cast<float>(n) + 0.3f, 0.05f, 0.2f, 0.08f, 14000, 0, 6000));
      peak = 0.3f;
      break;
    }
    case Cue::Cat: {
      // A short meow: up, then down, through a mouth-like filter.
      Layer up = tone(Wave::Saw, 0, 0.2f, 480, 720, 0.04f, 0, 0.8f, 1200);
      up.lowpassTo = 2600;
      up.vibrato = 0.3f;
      // Starts at 0.17, before the rising part ends at 0.2. The overlap of 0.03 equals this
      // attack, and both pitch and filter begin where the rise stops, at 720 and 2600, so the two
      // layers join as one voice.
      Layer down = tone(Wave::Saw, 0.17f, 0.32f, 720, 430, 0.03f, 0.18f, 0.8f, 2600);
      down.lowpassTo = 900;
      down.vibrato = 0.3f;
      v.push_back(up);
      v.push_back(down);
      peak = 0.26f;
      break;
    }
    case Cue::Reward:
      pluck(v, 0, "G5", 0.16f, 0.8f);
      pluck(v, 0.08f, "C6", 0.16f, 0.8f);
      pluck(v, 0.16f, "E6", 0.16f, 0.8f);
      bell(v, 0.24f, "G6", 0.35f, 0.6f);
      break;
    // Count is no real cue; it ends with no layers.
    case Cue::Count:
      break;
  }
  return {std::move(v), peak};
}

// ---- music

// Instruments of the loops.
constexpr Instrument kPad{Wave::Saw, 0.25f, 0, 0.3f, 0.12f, 900};
constexpr Instrument kBass{Wave::Triangle, 0.01f, 0.45f, 0.08f, 0.55f, 700};
constexpr Instrument kPluck{Wave::Triangle, 0.006f, 0.3f, 0.12f, 0.42f, 3200};
constexpr Instrument kSoftLead{Wave::Triangle, 0.03f, 0, 0.1f, 0.34f, 2400, 0, 0, 0.15f};
constexpr Instrument kBell{Wave::Sine, 0.004f, 0.45f, 0.5f, 0.4f};
// Being noise, the hat has no pitch, so its patterns mark hits with x where the other parts name
// notes.
constexpr Instrument kHat{Wave::Noise, 0.001f, 0.025f, 0.02f, 0.06f, 12000, 0, 6000};
constexpr Instrument kKick{Wave::Sine, 0.002f, 0.09f, 0.08f, 0.5f, 0, 0.45f};

// In all the songs here a bar has eight steps separated by spaces, bars are split by |, and +
// stacks notes into a chord. Melodies run eight bars, pads and basses four, and drums two, so the
// lengths divide evenly; keep that when editing. Each bass bar opens on the root of the pad's
// chord. Long melodies are adjacent literals that the compiler joins, so the first must end in "|
// " or the bars on either side would run together.
constexpr Part kTitleParts[] = {
    {kPad, "C4+E4+G4 . . . . . . . | A3+C4+E4 . . . . . . . | F3+A3+C4 . . . . . . . | G3+B3+D4 . . . . . . ."},
    {kBass, "C3 . . . G2 . . . | A2 . . . E2 . . . | F2 . . . C3 . . . | G2 . . . D3 . . ."},
    {kPluck,
     "E5 . G5 . C6 . . . | B5 . A5 . E5 . . . | F5 . A5 . C6 . A5 . | G5 . . . . . - - | "
     "E5 . G5 . C6 . E6 . | D6 . C6 . A5 . . . | A5 . F5 . A5 . C6 . | B5 . D6 . G5 . . ."},
};
constexpr Part kSpringParts[] = {
    {kPad, "F3+A3+C4 . . . . . . . | D3+F3+A3 . . . . . . . | Bb3+D4+F4 . . . . . . . | C4+E4+G4 . . . . . . ."},
    {kBass, "F2 . C3 . F2 . C3 . | D2 . A2 . D2 . A2 . | Bb2 . F2 . Bb2 . F2 . | C3 . G2 . C3 . E2 ."},
    {kPluck,
     "C5 . F5 . A5 . G5 F5 | A5 . . . F5 . D5 . | D5 . F5 . Bb5 . A5 G5 | G5 . . . E5 . C5 . | "
     "C5 . F5 . A5 . C6 . | D6 . C6 . A5 . F5 . | G5 . Bb5 . A5 . F5 . | G5 . E5 . F5 . . ."},
};
constexpr Part kSummerParts[] = {
    {kPad, "G3+B3+D4 . . . . . . . | E3+G3+B3 . . . . . . . | C4+E4+G4 . . . . . . . | D4+F#4+A4 . . . . . . ."},
    {kBass, "G2 . G2 D3 G2 . D3 . | E2 . E2 B2 E2 . B2 . | C3 . C3 G2 C3 . G2 . | D3 . D3 A2 D3 . F#2 ."},
    {kHat, "- - x - - - x - | - - x - - - x x"},
    {kPluck,
     "D5 G5 B5 . A5 G5 . - | G5 . E5 . B4 . - - | E5 G5 C6 . B5 A5 . - | A5 . F#5 . D5 . - - | "
     "D5 G5 B5 . D6 . B5 . | C6 . B5 . G5 . E5 . | E5 . G5 C6 . B5 A5 . | A5 . B5 . G5 . . ."},
};
constexpr Part kRainyParts[] = {
    {kPad, "A3+C4+E4 . . . . . . . | F3+A3+C4 . . . . . . . | C4+E4+G4 . . . . . . . | E3+G#3+B3 . . . . . . ."},
    {kBass, "A2 . . . . . E2 . | F2 . . . . . C3 . | C3 . . . . . G2 . | E2 . . . . . B2 ."},
    {kBell,
     "E5 . . . C5 . . . | A4 . . . C5 . . . | G5 . . . E5 . . . | B4 . . . - - - - | "
     "E5 . . . A5 . . . | C6 . . . A5 . . . | G5 . . . E5 . C5 . | B4 . . . . . - -"},
};
constexpr Part kTripParts[] = {
    {kBass,
     "D3 D3 A2 D3 F3 D3 A2 D3 | C3 C3 G2 C3 E3 C3 G2 C3 | Bb2 Bb2 F2 Bb2 D3 Bb2 F2 Bb2 | C3 C3 G2 C3 E3 C3 G2 C3"},
    {kPad, "D4+F4+A4 . . . . . . . | C4+E4+G4 . . . . . . . | Bb3+D4+F4 . . . . . . . | C4+E4+G4 . . . . . . ."},
    {kHat, "- - x - - - x - | - - x - - - x -"},
    {kSoftLead,
     "A4 . . . D5 . E5 . | G5 . E5 . C5 . . . | D5 . F5 . Bb5 . A5 . | G5 . . . E5 . . . | "
     "A4 . . . D5 . F5 . | E5 . G5 . C6 . . . | Bb5 . A5 . F5 . D5 . | E5 . . . - - - -"},
};
constexpr Part kFestivalParts[] = {
    {kKick, "C2 - - - C2 - - - | C2 - - - C2 - C2 -"},
    {kHat, "- - x - - - x - | - - x - - x x -"},
    {kBass, "C3 . G2 . C3 . G2 . | F2 . C3 . F2 . C3 . | G2 . D3 . G2 . D3 . | C3 . G2 . C3 . E3 ."},
    {kPad, "C4+E4+G4 . . . . . . . | F3+A3+C4 . . . . . . . | G3+B3+D4 . . . . . . . | C4+E4+G4 . . . . . . ."},
    {kPluck,
     "G5 . E5 G5 C6 . G5 . | A5 . F5 A5 C6 . A5 . | B5 . G5 B5 D6 . B5 . | C6 . G5 . E5 . G5 . | "
     "E6 . D6 C6 D6 . C6 . | A5 . C6 . F6 . . . | D6 . B5 . G5 . B5 . | C6 . . . . . - -"},
};
constexpr Part kEndOfDayParts[] = {
    {kPad, "F3+A3+C4 . . . . . . . | A3+C4+E4 . . . . . . . | Bb3+D4+F4 . . . . . . . | C4+E4+G4 . . . . . . ."},
    {kBass, "F2 . . . . . . . | A2 . . . . . . . | Bb2 . . . . . . . | C3 . . . . . . ."},
    {kBell,
     "A5 . . . C6 . . . | E5 . . . G5 . . . | F5 . . . D5 . F5 . | E5 . . . . . . . | "
     "A5 . . . G5 . F5 . | E5 . . . C5 . . . | D5 . F5 . Bb5 . A5 . | G5 . . . . . - -"},
};

// Entries follow the Track order without None, hence i - 1: Title is 1 and takes entry 0, EndOfDay
// is 7 and takes entry 6. None and out-of-range values get the empty song. Both objects are
// static, so the returned reference stays valid.
const Song& songFor(Track t) {
  static const Song kNone{};
  static const Song kSongs[] = {
      {92, 2, kTitleParts, 0.45f},    {100, 2, kSpringParts, 0.45f}, {112, 2, kSummerParts, 0.45f},
      {80, 2, kRainyParts, 0.42f},    {112, 2, kTripParts, 0.42f},   {128, 2, kFestivalParts, 0.45f},
      {72, 2, kEndOfDayParts, 0.42f},
  };
  const auto i = static_cast<std::size_t>(t);
  return i >= 1 && i < kTrackCount ? kSongs[i - 1] : kNone;
}

}  // namespace

std::vector<float> renderCue(Cue c, int variant) {
  CueRecipe r = recipe(c, variant);
  return synth::render(r.layers, r.peak);
}

synth::LayerRenderer cueRenderer(Cue c, int variant) {
  CueRecipe r = recipe(c, variant);
  return synth::LayerRenderer::sound(r.layers, r.peak);
}

std::string_view trackName(Track t) {
  // This list is typed by hand, unlike the cue names, and must be kept in the order of the enum.
  static constexpr std::string_view kNames[] = {"none",          "title", "harbour_spring", "harbour_summer",
                                                "harbour_rainy", "trip",  "festival",       "end_of_day"};
  const auto i = static_cast<std::size_t>(t);
  return i < kTrackCount ? kNames[i] : std::string_view("?");
}

std::vector<float> renderTrack(Track t) {
  const Song& s = songFor(t);
  // Track None has no parts, so it yields no samples and never reaches the synth.
  if (s.parts.empty()) return {};
  return synth::renderSong(s);
}

synth::LayerRenderer trackRenderer(Track t) { return synth::LayerRenderer::song(songFor(t)); }

// Scene names are matched exactly and with case, except that any name starting with "Home" counts
// as the harbour. An unknown scene gives Track::None, a real answer meaning no music, which
// callers must tell apart from nullopt.
std::optional<Track> trackForPlace(std::string_view scene, int season, bool festival) {
  if (scene == "Load") return std::nullopt;
  if (scene == "Main") return Track::Title;
  if (scene == "Game") return Track::Trip;
  if (scene == "EndFestival") return Track::Festival;
  if (scene == "Endday" || scene == "Sleep") return Track::EndOfDay;
  if (scene.starts_with("Home")) {
    // The festival outranks the season, but only in the harbour: "Game" with festival set still
    // gives Trip. Any season other than 2 or 3, including 0, falls back to spring.
    if (festival) return Track::Festival;
    if (season == 2) return Track::HarbourSummer;
    if (season == 3) return Track::HarbourRainy;
    return Track::HarbourSpring;
  }
  return Track::None;
}

}  // namespace hd
