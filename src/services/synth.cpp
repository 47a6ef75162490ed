/*
 * Turns tone and noise layers, or songs written as note text, into mono float samples at kRate.
 * Both inputs become a list of seeded layers in a LayerRenderer: sound() copies them from a span,
 * while song() parses the text and lays one layer per note on a looping buffer. step() mixes
 * layers into the shared output through addLayer and scales the sum to the wanted peak once the
 * list is used up; take() then hands the samples over. render() and renderSong() drive those same
 * steps to the end in one go.
 */
#include "services/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace hd::synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kTableSize = 4096;
constexpr int kBlock = 128;

// One period of a sine, read with linear interpolation: much cheaper than
// std::sin per sample and far below hearing in error.
const std::array<float, kTableSize + 1>& sineTable() {
  // Built on the first call and shared afterwards. The extra entry at index 4096 lets the
  // interpolation read one past index 4095.
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
      t[static_cast<std::size_t>(i)] = std::sin(kTwoPi * static_cast<float>(i) / kTableSize);
    return t;
  }();
  return table;
}

// The phase is in cycles, from 0 up to but not including 1: at 1 the index would be 4096 and the
// read after it would leave the table. Phase 0.25 gives x = 1024, the top of the sine.
float sineAt(const std::array<float, kTableSize + 1>& t, float phase) {
  const float x = phase * static_cast<float>(kTableSize);
  const int i = static_cast<int>(x);
  const float f = x - static_cast<float>(i);
  const float a = t[static_cast<std::size_t>(i)];
  return a + (t[static_cast<std::size_t>(i) + 1] - a) * f;
}

// Cut-off to the one-pole coefficient.
float onePole(float hz) {
  // Cut-offs above 0.45 of the rate (19845 Hz) are held there. 1000 Hz gives 1 - exp(-0.1425),
  // about 0.133.
  return 1.0f - std::exp(-kTwoPi * std::min(hz, static_cast<float>(kRate) * 0.45f) / static_cast<float>(kRate));
}

}  // namespace

void addLayer(std::vector<float>& out, const Layer& L, bool wrap, std::uint32_t seed) {
  if (out.empty() || L.length <= 0) return;
  const auto& table = sineTable();
  // At least one sample, because the glide ratios divide by n.
  const long n = std::max(1L, static_cast<long>(L.length * kRate));
  const long first = static_cast<long>(L.start * kRate);
  const long size = static_cast<long>(out.size());
  if (!wrap && first >= size) return;
  // Frequency and filter glides as per-sample ratios.
  const float from = std::max(L.from, 1.0f);
  // Applied n times, the ratio leads from `from` to `to`: a drop from 440 to 220 Hz passes 311 Hz
  // halfway.
  const float glide = L.to > 0 ? std::pow(L.to / from, 1.0f / static_cast<float>(n)) : 1.0f;
  const float lpGlideBlock = (L.lowpass > 0 && L.lowpassTo > 0)
                                 ? std::pow(L.lowpassTo / L.lowpass, static_cast<float>(kBlock) / static_cast<float>(n))
                                 : 1.0f;
  // After `decay` seconds the envelope stands at 1/e, about 0.37. It falls from the first sample
  // on, so also under the attack.
  const float fall = L.decay > 0 ? std::exp(-1.0f / (L.decay * kRate)) : 1.0f;
  const long attackN = std::max(1L, static_cast<long>(L.attack * kRate));
  // Every layer fades out over its last few milliseconds: no clicks.
  const long releaseN = std::clamp(n / 4, 1L, static_cast<long>(0.012f * kRate));
  const float hpA = L.highpass > 0 ? onePole(L.highpass) : 0;

  float hz = from, phase = 0, env = 1, lpHz = L.lowpass, vibPhase = 0;
  float lp1 = 0, lp2 = 0, hp = 0;
  // The multiplier spreads neighbouring seeds apart, and the added constant keeps seed 0 from
  // giving state 0, which the xorshift below could not leave.
  std::uint32_t noise = seed * 2654435761u + 12345u;
  float buf[kBlock];
  // Block by block: each pass is a tight loop; the vibrato and the filter's
  // glide change slowly enough to step once a block.
  for (long b = 0; b < n; b += kBlock) {
    const int m = static_cast<int>(std::min<long>(kBlock, n - b));
    float vib = 1;
    if (L.vibrato > 0) {
      // A depth of 1 moves the pitch about 5.8 % up and down, close to a semitone.
      vib = 1.0f + 0.0578f * L.vibrato * sineAt(table, vibPhase);
      vibPhase += 5.5f * kBlock / kRate;
      vibPhase -= std::floor(vibPhase);
    }
    switch (L.wave) {
      case Wave::Sine:
        for (int k = 0; k < m; ++k) {
          buf[k] = sineAt(table, phase);
          phase += hz * vib * (1.0f / kRate);
          // One subtraction is enough while a step stays below a full cycle, that is, hz * vib
          // below kRate; sineAt relies on the result being under 1.
          if (phase >= 1) phase -= 1;
          hz *= glide;
        }
        break;
      case Wave::Triangle:
        for (int k = 0; k < m; ++k) {
          // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back to -1.
          buf[k] = phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
          phase += hz * vib * (1.0f / kRate);
          if (phase >= 1) phase -= 1;
          hz *= glide;
        }
        break;
      case Wave::Square:
        for (int k = 0; k < m; ++k) {
          buf[k] = phase < 0.5f ? 0.7f : -0.7f;
          phase += hz * vib * (1.0f / kRate);
          if (phase >= 1) phase -= 1;
          hz *= glide;
        }
        break;
      case Wave::Saw:
        for (int k = 0; k < m; ++k) {
          buf[k] = 0.8f * (2 * phase - 1);
          phase += hz * vib * (1.0f / kRate);
          if (phase >= 1) phase -= 1;
          hz *= glide;
        }
        break;
      case Wave::Noise:
        for (int k = 0; k < m; ++k) {
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          buf[k] = static_cast<float>(noise) * (1.0f / 2147483648.0f) - 1.0f;
        }
        break;
    }
    // Two one-pole stages: a gentle 12 dB slope.
    if (lpHz > 0) {
      // The coefficient is worked out again per block because the cut-off may glide; lp1 and lp2
      // carry over, so the signal does not jump at block borders.
      const float a = onePole(lpHz), keep = 1 - a;
      for (int k = 0; k < m; ++k) {
        lp1 = keep * lp1 + a * buf[k];
        lp2 = keep * lp2 + a * lp1;
        buf[k] = lp2;
      }
      lpHz *= lpGlideBlock;
    }
    if (hpA > 0)
      for (int k = 0; k < m; ++k) {
        // hp follows the slow part of the signal; taking it away leaves the fast part.
        hp = (1 - hpA) * hp + hpA * buf[k];
        buf[k] -= hp;
      }
    for (int k = 0; k < m; ++k) {
      buf[k] *= L.gain * env;
      env *= fall;
    }
    if (b < attackN)
      for (int k = 0; k < m && b + k < attackN; ++k) {
        // The table phase runs from 0.25 towards 0.75, so the factor is 0 at x = 0, 0.5 at x = 0.5
        // and close to 1 at the end.
        const float x = static_cast<float>(b + k) / static_cast<float>(attackN);
        buf[k] *= 0.5f - 0.5f * sineAt(table, 0.25f + 0.5f * x);  // raised cosine
      }
    // With n = 4410 and releaseN = 529 the fade begins at sample 3881 with factor 1 and ends at
    // 1/529. In earlier blocks the start index is m or more and the loop does nothing.
    for (int k = std::max(0, static_cast<int>(n - releaseN - b)); k < m; ++k)
      buf[k] *= static_cast<float>(n - b - k) / static_cast<float>(releaseN);
    // Add into the output, wrapping at the end for a loop.
    long at = first + b;
    int k = 0;
    while (k < m) {
      if (at >= size) {
        // Later blocks lie even further past the end, so the whole layer is finished.
        if (!wrap) return;
        at %= size;
      }
      // The longest stretch that fits before the buffer's end; a layer longer than the loop comes
      // round more than once.
      const int run = static_cast<int>(std::min<long>(m - k, size - at));
      float* dst = out.data() + at;
      for (int r = 0; r < run; ++r) dst[r] += buf[k + r];
      k += run;
      at += run;
    }
    // A decayed layer has nothing left to add.
    if (L.decay > 0 && b + m >= attackN && env < 1e-4f) return;
  }
}

float peakOf(std::span<const float> s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

float rmsOf(std::span<const float> s) {
  if (s.empty()) return 0;
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

namespace {
void normalise(std::vector<float>& s, float peak) {
  const float p = peakOf(s);
  // Silence stays silence; scaling it would divide by zero.
  if (p <= 0) return;
  const float k = peak / p;
  for (float& v : s) v *= k;
}
}  // namespace

LayerRenderer LayerRenderer::sound(std::span<const Layer> layers, float peak) {
  LayerRenderer r;
  r.peak_ = peak;
  float end = 0;
  for (const Layer& l : layers) end = std::max(end, l.start + l.length);
  // Sized to the layer that ends last; the extra sample keeps the buffer from being empty.
  r.out_.assign(static_cast<std::size_t>(end * kRate) + 1, 0.0f);
  std::uint32_t seed = 1;
  // Layers get seeds 1, 2, 3 and so on, so two noise layers in one sound differ while a repeated
  // render stays the same.
  for (const Layer& l : layers) r.layers_.push_back({l, seed++});
  return r;
}

std::vector<float> render(std::span<const Layer> layers, float peak) {
  LayerRenderer r = LayerRenderer::sound(layers, peak);
  while (!r.step(1 << 20)) {
  }
  return r.take();
}

float noteHz(std::string_view name) {
  if (name.size() < 2) return 0;
  static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name[0] < 'A' || name[0] > 'G') return 0;
  int semi = kSemis[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semi;
    ++i;
  } else if (name[i] == 'b') {
    --semi;
    ++i;
  }
  // Exactly one octave digit must be left. The size test comes first, so "C#" is refused before
  // name[2] is read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0;
  // A4 gives 12 * 5 + 9 = 69, which is 440 Hz; C4 gives 60, about 261.6 Hz.
  const int midi = 12 * (name[i] - '0' + 1) + semi;
  return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// "C4+E4 . - C4" gives C4 and E4 at step 0 lasting 2 steps, then C4 at step 3, with a step count
// of 4. A '.' after a rest lengthens nothing but still takes its step.
std::vector<Note> parseNotes(std::string_view text, int* stepCount, std::string* error) {
  std::vector<Note> notes;
  std::vector<std::size_t> sounding;  // the notes a '.' lengthens
  int step = 0;
  std::size_t i = 0;
  auto fail = [&](std::string_view tok) {
    if (error) *error = "bad note \"" + std::string(tok) + "\"";
    notes.clear();
    if (stepCount) *stepCount = 0;
    return notes;
  };
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\n')) ++i;
    if (i >= text.size()) break;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\n') ++j;
    const std::string_view tok = text.substr(i, j - i);
    i = j;
    if (tok == "|") continue;
    if (tok == ".") {
      for (std::size_t k : sounding) notes[k].steps += 1;
    } else if (tok == "-") {
      sounding.clear();
    } else if (tok == "x") {
      // Indices are kept rather than pointers, since notes may move in memory as it grows.
      sounding.assign(1, notes.size());
      notes.push_back({step, 1, 0});
    } else {
      sounding.clear();
      std::size_t a = 0;
      // `<=` lets the empty piece after a trailing '+' reach noteHz, so "C4+" is refused.
      while (a <= tok.size()) {
        std::size_t b = tok.find('+', a);
        if (b == std::string_view::npos) b = tok.size();
        const float hz = noteHz(tok.substr(a, b - a));
        if (hz <= 0) return fail(tok);
        sounding.push_back(notes.size());
        notes.push_back({step, 1, hz});
        a = b + 1;
      }
    }
    ++step;
  }
  if (stepCount) *stepCount = step;
  return notes;
}

LayerRenderer LayerRenderer::song(const Song& song) {
  LayerRenderer r;
  r.peak_ = song.peak;
  r.wrap_ = true;
  // 100 beats a minute with 2 steps a beat gives 0.3 seconds a step.
  const float stepSeconds = 60.0f / (song.bpm * static_cast<float>(song.stepsPerBeat));
  int loopSteps = 0;
  std::vector<std::vector<Note>> parts;
  std::vector<int> lengths;
  for (const Part& p : song.parts) {
    int n = 0;
    parts.push_back(parseNotes(p.notes, &n));
    lengths.push_back(n);
    loopSteps = std::max(loopSteps, n);
  }
  r.out_.assign(static_cast<std::size_t>(static_cast<float>(loopSteps) * stepSeconds * kRate), 0.0f);
  std::uint32_t seed = 7;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    // An empty or unreadable part has length 0, and the loop below would not advance.
    if (lengths[p] == 0) continue;
    const Instrument& ins = song.parts[p].instrument;
    for (int offset = 0; offset < loopSteps; offset += lengths[p]) {
      for (const Note& note : parts[p]) {
        Layer l;
        l.wave = ins.wave;
        l.start = static_cast<float>(offset + note.step) * stepSeconds;
        // The release rings into the following steps; past the loop's end it wraps to the start.
        l.length = static_cast<float>(note.steps) * stepSeconds + ins.release;
        l.from = note.hz > 0 ? note.hz : 1000;
        l.to = ins.glide > 0 ? l.from * ins.glide : 0;
        l.attack = ins.attack;
        l.decay = ins.decay;
        l.gain = ins.gain;
        l.lowpass = ins.lowpass;
        l.highpass = ins.highpass;
        l.vibrato = ins.vibrato;
        r.layers_.push_back({l, seed++});
      }
    }
  }
  return r;
}

// The call that adds the last layer also scales the result. Moving next_ one past the list marks
// that as done, so further calls change nothing; an empty list finishes on the first call.
bool LayerRenderer::step(int notes) {
  for (; notes > 0 && next_ < layers_.size(); --notes, ++next_)
    addLayer(out_, layers_[next_].layer, wrap_, layers_[next_].seed);
  if (next_ == layers_.size()) {
    normalise(out_, peak_);
    ++next_;
  }
  return done();
}

std::vector<float> LayerRenderer::take() {
  if (!done()) return {};
  // next_ stays above the emptied list's size, so done() remains true.
  layers_.clear();
  return std::move(out_);
}

std::vector<float> renderSong(const Song& song) {
  LayerRenderer r = LayerRenderer::song(song);
  while (!r.step(1 << 20)) {
  }
  return r.take();
}

}  // namespace hd::synth
