#include "app/window/frame_pacer.h"

#include <algorithm>

namespace hd {

FramePacer::FramePacer(std::uint64_t step, int batch, int stillFrames)
    : step_(std::max<std::uint64_t>(step, 1)), batch_(std::max(batch, 1)), stillFrames_(std::max(stillFrames, 1)) {}

void FramePacer::start(std::uint64_t now) {
  due_ = now;
  still_ = 0;
  waitedStill_ = false;
}

int FramePacer::framesDue(std::uint64_t now) const {
  if (now < due_) return 0;
  // After a still wait the frames owed meanwhile run even when input cut the
  // wait short, so game time does not fall behind; otherwise one frame, and
  // a loop running late does not catch up in bursts.
  const int cap = waitedStill_ ? batch_ : 1;
  const std::uint64_t owed = (now - due_) / step_ + 1;
  return static_cast<int>(std::min<std::uint64_t>(owed, static_cast<std::uint64_t>(cap)));
}

void FramePacer::ran(int n, bool changed, std::uint64_t now) {
  if (n <= 0) return;
  due_ += static_cast<std::uint64_t>(n) * step_;
  if (due_ < now) due_ = now;  // behind: the next frame at once, no debt kept
  still_ = changed ? 0 : std::min(still_ + n, stillFrames_);
  waitedStill_ = still();
}

std::uint64_t FramePacer::wakeAt() const {
  return still() ? due_ + static_cast<std::uint64_t>(batch_ - 1) * step_ : due_;
}

}  // namespace hd
