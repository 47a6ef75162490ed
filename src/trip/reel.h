#pragma once
// The reel fight on the fixed physics step: the player's marker against a
// scripted fish marker, the line strength, the distance and the landing.
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "trip/trip_text.h"

namespace hd {

class GameController;

// One fish-strength routine: the marker jumps to `start` (or to the saved
// marker) and moves at 1 unit per second towards `limit`; once past it, it
// is set to `end`.
struct StrengthRoutine {
  std::string_view name;
  bool fromMemo;  // starts at fishMemo instead of `start`
  float start;
  bool up;
  float limit;
  float end;
};

constexpr int kStrengthSteps = 12;  // steps 0..10 and the reset step
constexpr int kResetStep = 11;

// The routines of one family and how long each of their waits is, as a
// share of the frame time.
struct StrengthFamily {
  float waitFactor;
  std::array<StrengthRoutine, 12> steps;
};

// A routine with its family's wait factor.
struct StrengthRef {
  const StrengthRoutine* routine = nullptr;
  float waitFactor = 0;
  explicit operator bool() const { return routine != nullptr; }
};

struct SchedulePoint {
  float time;  // timeAmount
  int step;
};

// The routine a bite grade 0..7 runs at a routine step 0..11.
StrengthRef strengthFor(int grade, int step);
StrengthRef strengthNamed(std::string_view name);
// The schedule of a bite grade 0..7.
std::span<const SchedulePoint> scheduleFor(int grade);

class SpinClick : public ControllerOf<SpinClick> {
 public:
  static constexpr const char* kClassName = "SpinClick";
  static void Describe(ClassBuilder<SpinClick>& b);

  float fishMemo = 0;
  ObjectRef sliderhookBar, sliderFishBar, LineBar, SpinImage, ClickButton;
  ObjectList c;
  ObjectRef d;
  ObjectRef PointerDownText, testTimeDemoText, hookText, MeterText, lineText, fishText, CaseText, timeAmountText,
      currentTimeText;

  void Start() override;
  void FixedUpdate() override;
  void OnPointerDown() override;
  void OnPointerUp() override;

  void BackClickButton();
  void SpinClickButton();
  void DestroyFishPrefab();
  void Reset();

  // Runs one strength routine on the fish marker (a timed routine of this
  // controller); start it at once, as the routine reads `r` when it starts.
  Routine RunStrength(StrengthRef r);
  // Draws the catch kind of a landing at a bite grade; false when the grade spawns nothing.
  static bool DrawCatch(World& w, int grade);

 private:
  void failureReset(int cause);
  void spawnCatch();
  void setFishBar(float v);
  void soundTheLine(World& w, float dt);
  // Without parameters, so its frame comes from the memory the scheduler keeps.
  Routine runStrength();
  StrengthRef nextStrength_;
  RoutineId strength_ = 0;
  float reelClock_ = 0, strainClock_ = 0;  // game time to the next click, the next creak
  TextOut text_;
  std::array<TextOut::Shown, 9> shown_;
};

// Says what to do while the first trip's fights happen, until its first fish
// is landed: which way the zone has to go, or to stay with the fish.
class ReelCoach : public ControllerOf<ReelCoach> {
 public:
  static constexpr const char* kClassName = "ReelCoach";
  static void Describe(ClassBuilder<ReelCoach>& b);
  ObjectRef hint;       // the coach's line
  ObjectRef SpinImage;  // the standing reel prompt, which the coach speaks over
  Ref<GameController> trip;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  // The line for the markers as they stand: 0 raise, 1 keep, 2 lower.
  static int lineFor(const World& w);
  static std::string_view textOf(int line);

 private:
  bool coaching_ = false;
  int said_ = -1;
  float steady_ = 0;  // game time before the line may change again
};

// The catch zone on the player's marker.
class fishTriggerScript : public ControllerOf<fishTriggerScript> {
 public:
  static constexpr const char* kClassName = "fishTriggerScript";
  static void Describe(ClassBuilder<fishTriggerScript>& b);
  void Start() override;
  // A hidden zone touches nothing: without this a fight that ended inside the
  // zone would start the next one counted as inside.
  void OnDisable() override;
  void OnTriggerEnter2D(GameObject& other) override;
  void OnTriggerExit2D(GameObject& other) override;
};

// Keeps a marker object at its slider's value along the slider's track, so
// the marker's collider stands where the bar shows it.
class SliderMarker : public ControllerOf<SliderMarker> {
 public:
  static constexpr const char* kClassName = "SliderMarker";
  static void Describe(ClassBuilder<SliderMarker>& b);
  ObjectRef slider;
  void Start() override { place(); }
  void FixedUpdate() override { place(); }
  void Update() override { place(); }
  void place();
};

// Sizes the reel track to hold the catch zone over the whole travel of its
// slider, whatever height the scene gives the zone.
class ReelTrackFit : public ControllerOf<ReelTrackFit> {
 public:
  static constexpr const char* kClassName = "ReelTrackFit";
  static void Describe(ClassBuilder<ReelTrackFit>& b);
  ObjectRef slider, zone;
  float margin = 4;  // pixels of track beyond the zone at either end
  void Start() override { fit(); }
  void fit();
};

}  // namespace hd
