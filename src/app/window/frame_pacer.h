#pragma once
// When the window's frame loop runs its frames. While the picture changes,
// each frame is its own wake-up at the frame rate. Once the picture has stayed
// the same for a while, the loop wakes a few times a second instead and runs
// the frames owed since back to back, drawing only the last: game time keeps
// its fixed step and its pace, and a still screen costs a few wake-ups a
// second. Input ends the still spell at once (the loop waits for events).
// Times are in ticks of any clock.
#include <cstdint>

namespace hd {

class FramePacer {
 public:
  // `step`: one frame in ticks; `batch`: frames per wake-up on a still screen;
  // `stillFrames`: frames without a change before the screen counts as still.
  explicit FramePacer(std::uint64_t step, int batch = 4, int stillFrames = 30);

  // The first frame is due at `now`.
  void start(std::uint64_t now);
  // How many frames to run at `now` (0 when the next is not due yet); only
  // the last of them needs drawing.
  int framesDue(std::uint64_t now) const;
  // `n` frames ran, finishing at `now`; `changed`: the last put up a new picture.
  void ran(int n, bool changed, std::uint64_t now);
  // Input arrived: frames run one a wake-up again.
  void input() { still_ = 0; }
  // When to wake for the next frames.
  std::uint64_t wakeAt() const;
  bool still() const { return still_ >= stillFrames_; }

 private:
  std::uint64_t step_;
  int batch_, stillFrames_;
  std::uint64_t due_ = 0;  // when the next frame is due
  int still_ = 0;          // frames in a row without a change
  bool waitedStill_ = false;  // the wait before the next frames is a still one
};

}  // namespace hd
