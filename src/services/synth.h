#pragma once
// A small synthesizer: oscillators, noise, envelopes and a gentle filter,
// rendering mono float samples. Sound effects are lists of layers; music is
// note tables written as text, one token per step, rendered by the same layers.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hd::synth {

inline constexpr int kRate = 44100;

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise };

// One tone or noise burst. Frequencies glide exponentially over the length;
// the filter cut-off glides the same way.
struct Layer {
  Wave wave = Wave::Sine;
  float start = 0;  // seconds from the start of the sound
  float length = 0.1f;
  float from = 440, to = 0;  // Hz; `to` 0: no glide
  float attack = 0.005f;     // seconds of soft rise
  float decay = 0;           // time constant of the exponential fall; 0: held
  float gain = 1;
  float lowpass = 0, lowpassTo = 0;  // Hz; 0: open
  float highpass = 0;                // Hz; 0: none
  float vibrato = 0;                 // depth in semitones at 5.5 Hz
};

// Adds one layer into `out` (mono, kRate). With `wrap` a layer running past the
// end continues at the start, so a loop joins without a gap.
void addLayer(std::vector<float>& out, const Layer& layer, bool wrap = false, std::uint32_t seed = 1);

// Renders the layers and scales the result so its loudest sample is `peak`.
std::vector<float> render(std::span<const Layer> layers, float peak);

// ---- music

// How a part sounds; each note becomes one Layer.
struct Instrument {
  Wave wave = Wave::Triangle;
  float attack = 0.01f, decay = 0, release = 0.06f;  // release: how long a note rings past its steps
  float gain = 0.5f;
  float lowpass = 0;
  float glide = 0;  // a note's end pitch as a share of its start (0: none); a kick drum drops
  float highpass = 0;
  float vibrato = 0;
};

// Notes as text: one token per step, "C4", "F#3", "Bb5", chords joined with
// '+' ("C4+E4+G4"), '.' holds the previous note, '-' is a rest, 'x' a hit of
// an unpitched part; '|' between bars is only for reading.
struct Part {
  Instrument instrument;
  std::string_view notes;
};

struct Song {
  float bpm = 100;
  int stepsPerBeat = 2;
  std::span<const Part> parts;  // a shorter part repeats to the longest one's length
  float peak = 0.5f;
};

struct Note {
  int step = 0, steps = 1;
  float hz = 0;  // 0: an unpitched hit
};
// The notes of a part; `error` names the first bad token (and the result is empty).
std::vector<Note> parseNotes(std::string_view text, int* stepCount, std::string* error = nullptr);
float noteHz(std::string_view name);  // 0 when not a note name

// Renders one seamless loop of the song.
std::vector<float> renderSong(const Song& song);

// Renders a sound or a song a few layers (notes) at a time, for a caller
// with one thread that must not stall (the browser); the finished samples
// equal render()'s and renderSong()'s.
class LayerRenderer {
 public:
  static LayerRenderer sound(std::span<const Layer> layers, float peak);
  static LayerRenderer song(const Song& song);
  // Adds up to `layers` more layers; true once the samples are complete (and scaled).
  bool step(int layers);
  bool done() const { return next_ > layers_.size(); }
  // The finished samples (empty before done()).
  std::vector<float> take();

 private:
  struct Seeded {
    Layer layer;
    std::uint32_t seed;
  };
  LayerRenderer() = default;
  std::vector<Seeded> layers_;
  std::vector<float> out_;
  float peak_ = 0.5f;
  bool wrap_ = false;
  std::size_t next_ = 0;  // layers_.size() + 1 once scaled
};

// Loudest absolute sample and the root-mean-square level.
float peakOf(std::span<const float> s);
float rmsOf(std::span<const float> s);

}  // namespace hd::synth
