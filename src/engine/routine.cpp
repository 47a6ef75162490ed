/*
 * Runs coroutines on a frame clock and recycles the memory of their frames. Starting a routine
 * resumes it at once up to its first wait; each awaiter then writes a wake condition into the
 * promise, and the two resume passes wake the entries whose condition is met. Stopping marks an
 * entry dead and destroys its frame, unless the routine is executing, when that is left until it
 * suspends. Dead entries are erased only at depth zero, when no pass or resume is walking the
 * list.
 */
#include "engine/routine.h"

#include <algorithm>
#include <new>

namespace hd {

namespace {
constexpr double kTimeEpsilon = 1e-9;

// In front of each frame: where its memory goes back to, and its size class.
struct alignas(std::max_align_t) FrameHeader {
  // Null when the block came straight from the heap and belongs to no pool.
  RoutineFrames* pool;
  std::size_t cls;
};
}  // namespace

void* RoutineFrames::allocate(RoutineFrames* pool, std::size_t n) {
  const std::size_t total = n + sizeof(FrameHeader);
  // Rounds up to whole units: if a unit were 64 bytes, a total of 130 would give (130 + 63) / 64 =
  // class 3.
  const std::size_t cls = (total + kUnit - 1) / kUnit;
  if (pool && (cls >= kClasses || pool->orphaned_)) pool = nullptr;
  void* block = nullptr;
  if (pool && pool->free_[cls]) {
    FreeBlock* b = pool->free_[cls];
    pool->free_[cls] = b->next;
    b->~FreeBlock();
    block = b;
  } else {
    // A kept block is a whole number of units, so it fits any frame of its class.
    block = ::operator new(pool ? cls * kUnit : total);
  }
  // Counts blocks still out, so an orphaned pool knows when the last one has come back.
  if (pool) ++pool->live_;
  auto* h = ::new (block) FrameHeader{pool, cls};
  return h + 1;
}

void RoutineFrames::release(void* p) noexcept {
  if (!p) return;
  FrameHeader* h = static_cast<FrameHeader*>(p) - 1;
  RoutineFrames* pool = h->pool;
  // Both fields are read before the header ends, since the same bytes may become a FreeBlock.
  const std::size_t cls = h->cls;
  h->~FrameHeader();
  if (!pool) {
    ::operator delete(static_cast<void*>(h));
    return;
  }
  --pool->live_;
  if (pool->orphaned_) {
    ::operator delete(static_cast<void*>(h));
    if (pool->live_ == 0) delete pool;
    return;
  }
  pool->free_[cls] = ::new (static_cast<void*>(h)) FreeBlock{pool->free_[cls]};
}

void RoutineFrames::orphan() noexcept {
  for (FreeBlock*& head : free_)
    while (head) {
      FreeBlock* b = head;
      head = b->next;
      b->~FreeBlock();
      ::operator delete(static_cast<void*>(b));
    }
  orphaned_ = true;
  // With frames still out, the last release() deletes the pool instead. Either way the caller must
  // not touch the pool after this call.
  if (live_ == 0) delete this;
}

RoutineFrames::RoutineFrames() {
  // A couple of frames of each common size from the start: a routine that
  // first runs in the middle of a scene (a fight's first strength run)
  // finds its memory kept already.
  for (std::size_t cls = 1; cls <= kWarmClasses; ++cls)
    for (int k = 0; k < kWarmFrames; ++k) free_[cls] = ::new (::operator new(cls * kUnit)) FreeBlock{free_[cls]};
}

RoutineFrames::~RoutineFrames() = default;

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Seconds;
  p.wakeTime = p.sched->now() + seconds;
  // Even a wait of zero seconds lasts until the next frame.
  p.wakeFrame = p.sched->frame() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Frame;
  p.wakeFrame = p.sched->frame() + 1;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::EndOfFrame;
  // Asked for during the end-of-frame pass of frame 10, this wakes in frame 11; asked for earlier
  // in frame 10, it wakes in that same frame.
  p.wakeFrame = p.sched->inEndOfFrame() ? p.sched->frame() + 1 : p.sched->frame();
}

Scheduler::~Scheduler() { stopEverything(); }

// Returns 0 for an empty routine and for one that finished or was stopped during its first run.
RoutineId Scheduler::start(Controller* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  h.promise().sched = this;
  const RoutineId id = nextId_++;
  entries_.push_back(Entry{id, h, owner});
  resumeEntry(entries_.size() - 1);
  // The entry may have moved while the routine ran (it may start others).
  for (auto& e : entries_)
    if (e.id == id) return e.h ? id : 0;
  return 0;
}

void Scheduler::resumeEntry(std::size_t i) {
  // Handle and id are copied because a routine that starts another can make entries_ reallocate.
  Routine::Handle h = entries_[i].h;
  const RoutineId id = entries_[i].id;
  // While this is set, the stop methods only mark the entry dead: destroying a coroutine that is
  // executing is undefined behaviour.
  entries_[i].running = true;
  h.promise().wait = WaitKind::None;
  ++depth_;
  h.resume();
  --depth_;
  // Find the entry again: the routine may have started routines of its own.
  for (auto& e : entries_) {
    if (e.id != id) continue;
    e.running = false;
    if (e.dead || h.done()) {
      h.destroy();
      e.h = {};
      e.dead = true;
    }
    break;
  }
  if (depth_ == 0) compact();
}

void Scheduler::stop(RoutineId id) {
  for (auto& e : entries_) {
    if (e.id != id || e.dead) continue;
    e.dead = true;
    if (!e.running && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
  if (depth_ == 0) compact();
}

void Scheduler::stopAll(const Controller* owner) {
  for (auto& e : entries_) {
    if (e.owner != owner || e.dead) continue;
    e.dead = true;
    if (!e.running && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
  if (depth_ == 0) compact();
}

void Scheduler::stopEverything() {
  for (auto& e : entries_) {
    e.dead = true;
    if (!e.running && e.h) {
      e.h.destroy();
      e.h = {};
    }
  }
  if (depth_ == 0) compact();
}

void Scheduler::resumeWhere(bool endOfFrame) {
  // Routines started during this pass wait for the next one.
  const std::size_t n = entries_.size();
  // Ids are collected first and resumed afterwards, since resuming can add entries or kill others.
  std::vector<RoutineId>& due = due_;
  due.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& e = entries_[i];
    if (e.dead || !e.h) continue;
    const auto& p = e.h.promise();
    bool wake = false;
    if (endOfFrame) {
      wake = p.wait == WaitKind::EndOfFrame && frame_ >= p.wakeFrame;
    } else if (p.wait == WaitKind::Frame) {
      wake = frame_ >= p.wakeFrame;
    } else if (p.wait == WaitKind::Seconds) {
      // The epsilon absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0 in
      // doubles, which would cost a one-second wait an extra frame.
      wake = frame_ >= p.wakeFrame && now_ + kTimeEpsilon >= p.wakeTime;
    }
    if (wake) due.push_back(e.id);
  }
  ++depth_;
  for (RoutineId id : due) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id != id) continue;
      // A routine resumed earlier in this pass may have stopped this one.
      if (!entries_[i].dead && entries_[i].h) resumeEntry(i);
      break;
    }
  }
  --depth_;
  if (depth_ == 0) compact();
}

void Scheduler::resumeFrame() { resumeWhere(false); }

void Scheduler::resumeEndOfFrame() {
  inEndOfFrame_ = true;
  resumeWhere(true);
}

void Scheduler::compact() {
  // A dead entry still running stays, as resumeEntry() must find it to destroy its frame.
  std::erase_if(entries_, [](const Entry& e) { return e.dead && !e.running; });
}

std::size_t Scheduler::running() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

std::size_t Scheduler::runningFor(const Controller* owner) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.dead && e.owner == owner; }));
}

}  // namespace hd
