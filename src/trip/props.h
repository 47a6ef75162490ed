#pragma once
// Small trip actors that turn the world state into animation, the pull-back
// control and the drifting clouds.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "state/fish_records.h"
#include "trip/own_flag.h"

namespace hd {

// Collection badge of fish N: one class a fish, named by its stem ("Fish3").
template <int N>
class FishBadge : public ControllerOf<FishBadge<N>> {
 public:
  static constexpr const char* kClassName = fishRecord(N).stem.data();
  static void Describe(ClassBuilder<FishBadge<N>>&) {}
  void Update() override;

 private:
  AnimFlag bronze_{"Bronze"}, gold_{"Gold"};
};
// Registers FishBadge<1> .. FishBadge<kFishCount>.
void registerFishBadges(Registry& r);

// The cat's heart: shown for the frame the world asks for it.
class CatHarth : public ControllerOf<CatHarth> {
 public:
  static constexpr const char* kClassName = "CatHarth";
  static void Describe(ClassBuilder<CatHarth>& b);
  ObjectRef animator;
  void Start() override { animator = &gameObject(); }
  void Update() override;

 private:
  AnimFlag harth_{"Harth"};
};

class FishBar : public ControllerOf<FishBar> {
 public:
  static constexpr const char* kClassName = "FishBar";
  static void Describe(ClassBuilder<FishBar>& b);
  ObjectRef animator;
  void Start() override { animator = &gameObject(); }
  void Update() override;

 private:
  OwnFlag fishOn_{"FishOn"};
};

// The rod's flags follow the angler state.
class Rod : public ControllerOf<Rod> {
 public:
  static constexpr const char* kClassName = "Rod";
  static void Describe(ClassBuilder<Rod>& b);
  ObjectRef animator;
  void Start() override { animator = &gameObject(); }
  void Update() override;

 private:
  // The rod's flags are its own: only a changed one is set.
  static std::span<const std::string_view> flagNames();
  OwnFlags flags_{flagNames()};
};

// The line strength bar: its flags, and its colour going amber and then red
// as the line weakens ("#rrggbb" texts; a malformed one leaves the colour).
class BarScript : public ControllerOf<BarScript> {
 public:
  static constexpr const char* kClassName = "BarScript";
  static void Describe(ClassBuilder<BarScript>& b);
  ObjectRef animator;
  std::string strong = "#f2f2f2", weak = "#f2a93b", critical = "#e8412c";
  void Start() override { animator = &gameObject(); }
  void Update() override;

 private:
  int band_ = -1;  // 0 strong, 1 weak, 2 critical; -1 before the first frame
  Color shown_;
};

// The bite frame: its flag, and `ring` shown while a bite is showing.
class Frame : public ControllerOf<Frame> {
 public:
  static constexpr const char* kClassName = "Frame";
  static void Describe(ClassBuilder<Frame>& b);
  ObjectRef animator, ring;
  void Start() override { animator = &gameObject(); }
  void Update() override;

 private:
  OwnFlag hook_{"FrameFishHook"};
};

// The perfect-cast effect: its flag, and `popup` shown for `seconds` from the
// moment a cast turns out perfect.
class Effect : public ControllerOf<Effect> {
 public:
  static constexpr const char* kClassName = "Effect";
  static void Describe(ClassBuilder<Effect>& b);
  ObjectRef animator, popup;
  float seconds = 1.5f;
  void Start() override;
  void Update() override;

 private:
  bool on_ = false;
  double hideAt_ = 0;
  OwnFlag effect_{"Effect"};
};

class Giftbox : public ControllerOf<Giftbox> {
 public:
  static constexpr const char* kClassName = "Giftbox";
  static void Describe(ClassBuilder<Giftbox>& b);
  ObjectRef animator;
  void Start() override;
  void OnTriggerEnter2D(GameObject& other) override;
};

class RodScript : public ControllerOf<RodScript> {
 public:
  static constexpr const char* kClassName = "RodScript";
  static void Describe(ClassBuilder<RodScript>& b);
  ObjectRef Rod1, Rod2;
  void Start() override;
};

class BackClick : public ControllerOf<BackClick> {
 public:
  static constexpr const char* kClassName = "BackClick";
  static void Describe(ClassBuilder<BackClick>& b);
  void OnPointerDown() override;
  void OnPointerUp() override;
};

class CloudScript;

class CloudGeneratorScript : public ControllerOf<CloudGeneratorScript> {
 public:
  static constexpr const char* kClassName = "CloudGeneratorScript";
  static void Describe(ClassBuilder<CloudGeneratorScript>& b);
  ObjectList clouds;
  float spawnInterval = 10;
  ObjectRef endPoint;
  // Screen pixels per world unit: the drift offsets and speeds are in world units.
  float worldUnit = 1;
  float startX = 0, startY = 0;
  void Start() override;
  // Moves the clouds it spawned.
  void Update() override;
  void SpawnCloud(Vec2 at);

 private:
  Routine SpawnLoop();
  struct Spawned {
    ObjectRef object;  // null once the cloud is gone
    CloudScript* script = nullptr;
  };
  std::vector<Spawned> spawned_;
};

class CloudScript : public ControllerOf<CloudScript> {
 public:
  static constexpr const char* kClassName = "CloudScript";
  static void Describe(ClassBuilder<CloudScript>& b);
  float speed = 0;
  float endPosX = 0;
  // One frame's drift, made by the generator that spawned the cloud; past
  // endPosX the cloud goes.
  void drift(const GameObject& generator, Vec2 origin, float dt);
};

}  // namespace hd
