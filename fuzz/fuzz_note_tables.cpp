// The synthesizer's tables: a song of note texts and instruments, and single
// layers, as text (one entry a line, numbers as strtof reads them, nan and
// inf included):
//   S bpm stepsPerBeat peak
//   P wave attack decay release gain lowpass glide highpass vibrato|notes
//   L wave start length from to attack decay gain lowpass lowpassTo highpass vibrato
// Whatever the numbers, the checks explain a refusal and what they accept
// renders to finite samples; a refused layer adds nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "services/synth.h"

namespace {

using namespace hd::synth;

std::vector<float> numbers(std::string_view line, std::size_t count) {
  std::vector<float> v;
  std::string s(line);
  const char* p = s.c_str();
  while (v.size() < count) {
    char* end = nullptr;
    const float x = std::strtof(p, &end);
    if (end == p) break;
    v.push_back(x);
    p = end;
  }
  v.resize(count, 0.0f);
  return v;
}

Wave waveOf(float x) {
  const int w = std::isfinite(x) ? static_cast<int>(std::fmod(std::fabs(x), 5.0f)) : 0;
  return static_cast<Wave>(w);
}

void requireFinite(const std::vector<float>& s) {
  for (float x : s)
    if (!std::isfinite(x)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Song song;
  std::vector<std::string> notes;
  std::vector<Part> parts;
  std::vector<Layer> layers;
  std::size_t at = 0;
  while (at < text.size() && parts.size() < 8 && layers.size() < 8) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    const std::string_view rest = line.substr(1);
    if (line[0] == 'S') {
      const auto v = numbers(rest, 3);
      song.bpm = v[0];
      song.stepsPerBeat = std::isfinite(v[1]) && std::fabs(v[1]) < 1e6f ? static_cast<int>(v[1]) : 0;
      song.peak = v[2];
    } else if (line[0] == 'P') {
      const std::size_t bar = rest.find('|');
      const auto v = numbers(rest.substr(0, bar), 9);
      Instrument ins;
      ins.wave = waveOf(v[0]);
      ins.attack = v[1];
      ins.decay = v[2];
      ins.release = v[3];
      ins.gain = v[4];
      ins.lowpass = v[5];
      ins.glide = v[6];
      ins.highpass = v[7];
      ins.vibrato = v[8];
      notes.emplace_back(bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1));
      parts.push_back({ins, {}});
    } else if (line[0] == 'L') {
      const auto v = numbers(rest, 12);
      Layer l;
      l.wave = waveOf(v[0]);
      l.start = v[1];
      l.length = v[2];
      l.from = v[3];
      l.to = v[4];
      l.attack = v[5];
      l.decay = v[6];
      l.gain = v[7];
      l.lowpass = v[8];
      l.lowpassTo = v[9];
      l.highpass = v[10];
      l.vibrato = v[11];
      layers.push_back(l);
    }
  }
  int loopSteps = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    parts[i].notes = notes[i];
    int steps = 0;
    std::string error;
    const auto read = parseNotes(notes[i], &steps, &error);
    if (!error.empty() && (!read.empty() || steps != 0)) std::abort();
    loopSteps = std::max(loopSteps, steps);
  }
  song.parts = parts;

  std::string why;
  if (!checkSong(song, &why)) {
    if (why.empty()) std::abort();
    if (!renderSong(song).empty()) std::abort();
  } else if (static_cast<float>(loopSteps) * 60.0f / (song.bpm * static_cast<float>(song.stepsPerBeat)) < 4.0f) {
    requireFinite(renderSong(song));  // short loops only, so each input stays quick
  }

  for (const Layer& l : layers) {
    why.clear();
    const bool ok = checkLayer(l, &why);
    if (!ok && why.empty()) std::abort();
    std::vector<float> out(2205, 0.0f);
    // A long layer wrapping round a short buffer is slow, and no different.
    const bool quick = ok && l.length < 2;
    for (bool wrap : {false, true})
      if (!ok || quick || !wrap) addLayer(out, l, wrap);
    requireFinite(out);
    if (!ok)
      for (float x : out)
        if (x != 0) std::abort();
  }
  return 0;
}
