#pragma once
// Timed routines as C++20 coroutines. A routine belongs to a controller and
// ends when that controller's object is hidden or destroyed, or its scene
// unloads. Write them as member functions taking parameters by value:
//
//   Routine HomeController::DelayMoney() { co_await WaitForSeconds{0.5}; ... }
#include <array>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace hd {

class Controller;
class Scheduler;
class RoutineFrames;

// Where a controller's routines keep their frames: its engine's scheduler
// (none while the controller belongs to no engine).
RoutineFrames* routineFramesOf(const Controller& c);

// Memory for routine frames, kept for the next routine of about the same
// size: a routine started every few frames (a reel's strength run, a timer)
// allocates only the first time. The scheduler owns it; a frame still out
// when the scheduler goes gives its memory back to the system.
class RoutineFrames {
 public:
  static void* allocate(RoutineFrames* pool, std::size_t n);
  static void release(void* p) noexcept;
  // The scheduler is going: the kept memory goes now, the frames still out
  // as they end.
  void orphan() noexcept;

 private:
  RoutineFrames();
  ~RoutineFrames();
  friend class Scheduler;
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kUnit = 64, kClasses = 32;  // frames up to 2 KB are kept
  static constexpr std::size_t kWarmClasses = 8;          // up to 512 bytes...
  static constexpr int kWarmFrames = 2;                   // ...two of each, made with the scheduler
  std::array<FreeBlock*, kClasses> free_{};
  std::size_t live_ = 0;
  bool orphaned_ = false;
};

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

    // A controller's member routine without parameters (and any routine
    // whose only parameter is a controller) keeps its frame in that
    // controller's scheduler; any other routine gets plain memory. Neither
    // is a template: the compiler's new/delete matching takes a templated
    // allocation for a mismatch with the one deallocation.
    static void* operator new(std::size_t n, Controller& owner) {
      return RoutineFrames::allocate(routineFramesOf(owner), n);
    }
    static void* operator new(std::size_t n) { return RoutineFrames::allocate(nullptr, n); }
    static void operator delete(void* p, std::size_t) noexcept { RoutineFrames::release(p); }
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
  struct Orphan {
    void operator()(RoutineFrames* f) const noexcept { f->orphan(); }
  };
  // Declared first: gone after every routine's frame.
  std::unique_ptr<RoutineFrames, Orphan> frames_{new RoutineFrames()};
  friend RoutineFrames* routineFramesOf(const Controller& c);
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
