#pragma once
// Timed routines as C++20 coroutines. A routine belongs to a controller and
// ends when that controller's object is hidden or destroyed, or its scene
// unloads. Write them as member functions taking parameters by value:
//
//   Routine HomeController::DelayMoney() { co_await WaitForSeconds{0.5}; ... }
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace hd {

class Controller;
class Scheduler;

enum class WaitKind : std::uint8_t { None, Frame, Seconds, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    Scheduler* sched = nullptr;
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    std::uint64_t wakeFrame = 0;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// Resumes on the first frame at which at least `seconds` of game time passed
// (never in the frame that started the wait).
struct WaitForSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after the controllers' updates.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (after drawing).
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

using RoutineId = std::uint64_t;

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait. Returns 0 if it finished
  // without waiting.
  RoutineId start(Controller* owner, Routine r);
  void stop(RoutineId id);
  void stopAll(const Controller* owner);
  void stopEverything();

  // Called by the frame loop.
  void beginFrame(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
    inEndOfFrame_ = false;
  }
  void resumeFrame();
  void resumeEndOfFrame();

  double now() const { return now_; }
  std::uint64_t frame() const { return frame_; }
  bool inEndOfFrame() const { return inEndOfFrame_; }
  std::size_t running() const;
  std::size_t runningFor(const Controller* owner) const;

 private:
  struct Entry {
    RoutineId id;
    Routine::Handle h;
    const Controller* owner;
    bool running = false;
    bool dead = false;
  };
  void resumeWhere(bool endOfFrame);
  void resumeEntry(std::size_t i);
  void compact();

  std::vector<Entry> entries_;
  std::vector<RoutineId> due_;
  RoutineId nextId_ = 1;
  double now_ = 0;
  std::uint64_t frame_ = 0;
  bool inEndOfFrame_ = false;
  int depth_ = 0;
};

}  // namespace hd
