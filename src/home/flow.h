/*
 * Each controller here works alone: it takes what it needs from its own fields, the world or the
 * engine, and shares no members with the others. The public object references are meant to be
 * wired by the scene, while the private flags and caches last as long as the instance.
 */
#pragma once
// The small controllers whose only job is moving between scenes.
#include <string>

#include "engine/controller.h"

namespace hd {

class MainController : public ControllerOf<MainController> {
 public:
  static constexpr const char* kClassName = "MainController";
  static void Describe(ClassBuilder<MainController>& b);
  void StartGame();
  void Quit();
  void OnButtonShowLeaderboard();
};

class LevelLoader : public ControllerOf<LevelLoader> {
 public:
  static constexpr const char* kClassName = "LevelLoader";
  static void Describe(ClassBuilder<LevelLoader>& b);
  ObjectRef transition;
  // Fraction of the countdown left: 1 at the start, 0 or a little below at the end.
  float timeDelay = 0;
  ObjectRef DelayText;
  void Start() override;
  void Update() override;
  // The countdown as shown: whole seconds left, 5 .. 1, or 0 once it has run out.
  static int SecondsLeft(float timeDelay);

 private:
  static constexpr int kSeconds = 5;
  void showCountdown();
  bool loading_ = false;
  // Last number written; -1 matches no result of SecondsLeft, so the first call is not skipped.
  int shown_ = -1;
  char buf_[64] = {};
};

class Load100 : public ControllerOf<Load100> {
 public:
  static constexpr const char* kClassName = "Load100";
  static void Describe(ClassBuilder<Load100>& b);
  ObjectRef CatLoading, FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, FestivalMake;
  ObjectList Kitchen, RodBoat, Tank, Engine;
  void Start() override;
};

class LoadBackHome : public ControllerOf<LoadBackHome> {
 public:
  static constexpr const char* kClassName = "LoadBackHome";
  static void Describe(ClassBuilder<LoadBackHome>& b);
  ObjectRef transition;
  void BackHome();

 private:
  // Set by the first BackHome and not cleared again.
  bool started_ = false;
};

class SceneSwitcherButton : public ControllerOf<SceneSwitcherButton> {
 public:
  static constexpr const char* kClassName = "SceneSwitcherButton";
  static void Describe(ClassBuilder<SceneSwitcherButton>& b);
  std::string targetScene;
  // Set by Awake to this object itself, or null when it has no button.
  ObjectRef switchButton;
  void Awake() override;
};

class GameHandler : public ControllerOf<GameHandler> {
 public:
  static constexpr const char* kClassName = "GameHandler";
  static void Describe(ClassBuilder<GameHandler>& b);
  void TakeCap();
};

}  // namespace hd
