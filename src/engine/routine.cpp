/*
 * Drives coroutines from the frame loop. Awaiting one of the wait types records in the routine's
 * promise what it waits for and the earliest frame it may wake; resumeFrame() and
 * resumeEndOfFrame() then pick the entries that are due and resume them. The scheduler owns each
 * handle from start() on and destroys it when the routine finishes or is stopped. Since a routine
 * may start or stop others while it runs, entries are looked up by id and dead ones are removed
 * only when no resume is in progress.
 */
#include "engine/routine.h"

#include <algorithm>

namespace hd {

namespace {
// Lets a wait end on the intended frame when summed frame times fall a rounding error short.
constexpr double kTimeEpsilon = 1e-9;
}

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
  // Awaited during the end pass of frame 10, this wakes in frame 11; awaited earlier in frame 10,
  // it wakes in that frame's own end pass.
  p.wakeFrame = p.sched->inEndOfFrame() ? p.sched->frame() + 1 : p.sched->frame();
}

Scheduler::~Scheduler() { stopEverything(); }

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
  Routine::Handle h = entries_[i].h;
  const RoutineId id = entries_[i].id;
  entries_[i].running = true;
  h.promise().wait = WaitKind::None;
  // While depth_ is above zero compact() is held back, so indices into entries_ stay valid in
  // nested calls.
  ++depth_;
  h.resume();
  --depth_;
  // Find the entry again: the routine may have started routines of its own.
  for (auto& e : entries_) {
    if (e.id != id) continue;
    e.running = false;
    // A routine stopped during its own run was only marked dead; its frame can be destroyed now
    // that it has suspended.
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
    // A running coroutine must not be destroyed under itself, so resumeEntry() does it after
    // control returns.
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
  // Ids are collected first because resuming can grow entries_ and invalidate references into it.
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
  // Stays set until beginFrame(), so waits begun after this pass also target the next frame.
  inEndOfFrame_ = true;
  resumeWhere(true);
}

void Scheduler::compact() {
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
