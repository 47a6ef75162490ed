/*
 * Opens the sound device, has a worker thread turn rendered cues and loops into 16-bit stereo, and
 * plays them through functions looked up in the mixer library at run time. Finished samples pass
 * to the calling thread through atomic flags, and `update` wraps them as chunks and starts a
 * waiting loop. `play` and `music` call it too, but a loop waiting for its samples needs further
 * `update` calls to begin. The plain fields have no lock, so these three belong on one thread.
 */
#include "app/window/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "services/synth.h"

namespace hd {

namespace {
constexpr int kMusicChannels = 2;  // two, so one loop can fade in while the other fades out
constexpr int kChannels = 16;
constexpr int kFadeMs = 700;

// Rounds, then clamps to the mixer's 0 to 128: 0.5 gives 64, and 1.5 gives 192, cut to 128.
int mixVolume(float v) { return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME); }

// The sound libraries SDL tries print their own complaints on stderr when a
// machine has no sound card; the game says it once in its log instead.
class QuietStderr {
 public:
  // Descriptor 2 belongs to the whole process, so other threads' messages are dropped too while
  // this lives. If either descriptor cannot be had, stderr stays as it was.
  QuietStderr() : saved_(::dup(2)) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};
}  // namespace

// SDL_mixer pulls in every codec it knows; loaded only when a window wants
// sound, so that headless runs start without them.
bool MixerOutput::Api::load(std::string* why) {
  // `dlsym` returns an untyped pointer, so these compare the hand-written signatures with
  // SDL_mixer's header at compile time.
  static_assert(std::is_same_v<decltype(OpenAudioDevice), decltype(&::Mix_OpenAudioDevice)>);
  static_assert(std::is_same_v<decltype(QuickLoad_RAW), decltype(&::Mix_QuickLoad_RAW)>);
  static_assert(std::is_same_v<decltype(FadeInChannel), decltype(&::Mix_FadeInChannel)>);
  static_assert(std::is_same_v<decltype(VolumeChunk), decltype(&::Mix_VolumeChunk)>);
  handle = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (why) *why = std::string("cannot load SDL_mixer: ") + ::dlerror();
    return false;
  }
  bool ok = true;
  auto get = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(handle, name));
    if (!fn) {
      // Only the first missing name is reported; later ones leave `why` alone.
      if (ok && why) *why = std::string("SDL_mixer has no ") + name;
      ok = false;
    }
  };
  get(OpenAudioDevice, "Mix_OpenAudioDevice");
  get(CloseAudio, "Mix_CloseAudio");
  get(AllocateChannels, "Mix_AllocateChannels");
  get(ReserveChannels, "Mix_ReserveChannels");
  get(QuickLoad_RAW, "Mix_QuickLoad_RAW");
  get(FreeChunk, "Mix_FreeChunk");
  get(VolumeChunk, "Mix_VolumeChunk");
  get(PlayChannel, "Mix_PlayChannel");
  get(FadeInChannel, "Mix_FadeInChannel");
  get(FadeOutChannel, "Mix_FadeOutChannel");
  get(HaltChannel, "Mix_HaltChannel");
  return ok;
}

MixerOutput::Api::~Api() {
  if (handle) ::dlclose(handle);
}

std::unique_ptr<AudioOutput> openSoundOutput(std::string* why) { return MixerOutput::open(why); }

std::unique_ptr<MixerOutput> MixerOutput::open(std::string* why) {
  std::unique_ptr<MixerOutput> out(new MixerOutput());
  Api& api = out->mix_;
  if (!api.load(why)) return nullptr;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why) *why = SDL_GetError();
      return nullptr;
    }
    // No changes allowed: SDL converts if the device differs, so the chunks
    // can be rendered in exactly this format.
    if (api.OpenAudioDevice(synth::kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
      if (why) *why = SDL_GetError();
      // `deviceOpen_` is still false here, so the destructor will not undo the subsystem's start.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
  }
  out->deviceOpen_ = true;
  api.AllocateChannels(kChannels);
  // Keeps channels 0 and 1 out of the search for a free channel, leaving 2 to 15 to the effects.
  api.ReserveChannels(kMusicChannels);
  out->cues_.resize(kCueCount);
  for (std::size_t c = 0; c < kCueCount; ++c)
    out->cues_[c].resize(static_cast<std::size_t>(cueVariants(static_cast<Cue>(c))));
  MixerOutput* self = out.get();
  // The vectors have their final sizes before the thread starts. The raw pointer stays good
  // because the object lives on the heap and its destructor joins the thread.
  out->worker_ = std::thread([self] { self->render(); });
  return out;
}

void MixerOutput::convert(Sample& s, const std::vector<float>& mono) {
  s.pcm.resize(mono.size() * 2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    const float v = std::clamp(mono[i], -1.0f, 1.0f) * 32767.0f;
    // Both sides get the same value: 0.5 becomes 16384 and -1 becomes -32767.
    s.pcm[2 * i] = s.pcm[2 * i + 1] = static_cast<short>(std::lround(v));
  }
}

void MixerOutput::makeChunk(Sample& s) {
  // The chunk points into `pcm` without copying it, so `pcm` must not be resized while the chunk
  // exists.
  if (!s.pcm.empty() && !s.chunk)
    s.chunk =
        mix_.QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()), static_cast<Uint32>(s.pcm.size() * sizeof(short)));
}

// The effects first, then the loops, the title's first: the first one wanted.
void MixerOutput::render() {
  for (std::size_t c = 0; c < kCueCount && !stop_; ++c)
    for (std::size_t v = 0; v < cues_[c].size(); ++v)
      convert(cues_[c][v], renderCue(static_cast<Cue>(c), static_cast<int>(v)));
  cuesReady_ = true;
  // `stop_` is looked at only between renders, so the destructor may wait for one whole loop to
  // finish.
  for (std::size_t t = 1; t < kTrackCount && !stop_; ++t) {
    convert(tracks_[t], renderTrack(static_cast<Track>(t)));
    ready_[t] = true;
  }
}

MixerOutput::~MixerOutput() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
  if (!deviceOpen_) return;
  // Silence comes first, since the mixer reads the samples on its own thread; chunks are freed
  // before the device closes.
  mix_.HaltChannel(-1);
  for (auto& variants : cues_)
    for (Sample& s : variants)
      if (s.chunk) mix_.FreeChunk(s.chunk);
  for (Sample& s : tracks_)
    if (s.chunk) mix_.FreeChunk(s.chunk);
  mix_.CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerOutput::play(Cue cue, int variant, float volume) {
  update();
  if (!cueChunks_) return;  // the first moments after the device opened
  const auto c = static_cast<std::size_t>(cue);
  if (c >= cues_.size() || cues_[c].empty()) return;
  // An out-of-range variant plays the nearest one: of three, 7 plays index 2 and -1 plays index 0.
  Sample& s = cues_[c][static_cast<std::size_t>(std::clamp(variant, 0, static_cast<int>(cues_[c].size()) - 1))];
  if (!s.chunk) return;
  // The volume belongs to the chunk, so copies of this sample still sounding change with it.
  mix_.VolumeChunk(s.chunk, mixVolume(volume));
  mix_.PlayChannel(-1, s.chunk, 0);
}

void MixerOutput::music(Track track, float volume) {
  musicVolume_ = volume;
  if (track == playing_) {
    Sample& s = tracks_[static_cast<std::size_t>(track)];
    if (s.chunk) mix_.VolumeChunk(s.chunk, mixVolume(volume));
    return;
  }
  // While a loop is pending, `channel_` still names the earlier loop's channel, whose fade-out was
  // already asked for.
  if (playing_ != Track::None && !pending_) mix_.FadeOutChannel(channel_, kFadeMs);
  playing_ = track;
  pending_ = track != Track::None;
  update();
}

void MixerOutput::update() {
  if (!cueChunks_ && cuesReady_) {
    for (auto& variants : cues_)
      for (Sample& s : variants) makeChunk(s);
    cueChunks_ = true;
  }
  if (!pending_ || !ready_[static_cast<std::size_t>(playing_)]) return;
  pending_ = false;
  start(playing_);
}

void MixerOutput::start(Track track) {
  Sample& s = tracks_[static_cast<std::size_t>(track)];
  makeChunk(s);
  if (!s.chunk) return;
  // Swaps 0 and 1, so the old loop fades out undisturbed. After two quick changes the channel
  // taken may still be fading, hence the halt.
  channel_ = 1 - channel_;
  mix_.HaltChannel(channel_);
  mix_.VolumeChunk(s.chunk, mixVolume(musicVolume_));
  mix_.FadeInChannel(channel_, s.chunk, -1, kFadeMs);
}

}  // namespace hd
