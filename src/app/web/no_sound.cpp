// The browser build plays silently for now: no SDL_mixer is built for it, so
// the window's sound opener reports no device and the game goes on without.
#include "app/window/sound_output.h"

namespace hd {

std::unique_ptr<MixerOutput> MixerOutput::open(std::string* why) {
  if (why) *why = "the browser build has no sound";
  return nullptr;
}

MixerOutput::~MixerOutput() = default;
MixerOutput::Api::~Api() = default;
void MixerOutput::play(Cue, int, float) {}
void MixerOutput::music(Track, float) {}
void MixerOutput::update() {}

}  // namespace hd
