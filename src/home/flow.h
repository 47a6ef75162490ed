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
  GameObject* transition = nullptr;
  float timeDelay = 0;
  GameObject* DelayText = nullptr;
  void Start() override;
  void Update() override;

 private:
  bool loading_ = false;
  char buf_[64] = {};
};

class Load100 : public ControllerOf<Load100> {
 public:
  static constexpr const char* kClassName = "Load100";
  static void Describe(ClassBuilder<Load100>& b);
  GameObject *CatLoading = nullptr, *FarmBase = nullptr, *FarmBaseLv2 = nullptr, *FarmBaseLv3 = nullptr,
             *KitchenBase = nullptr, *FestivalMake = nullptr;
  std::vector<GameObject*> Kitchen, RodBoat, Tank, Engine;
  void Start() override;
};

class LoadBackHome : public ControllerOf<LoadBackHome> {
 public:
  static constexpr const char* kClassName = "LoadBackHome";
  static void Describe(ClassBuilder<LoadBackHome>& b);
  GameObject* transition = nullptr;
  void BackHome();

 private:
  bool started_ = false;
};

class SceneSwitcherButton : public ControllerOf<SceneSwitcherButton> {
 public:
  static constexpr const char* kClassName = "SceneSwitcherButton";
  static void Describe(ClassBuilder<SceneSwitcherButton>& b);
  std::string targetScene;
  GameObject* switchButton = nullptr;
  void Awake() override;
};

class GameHandler : public ControllerOf<GameHandler> {
 public:
  static constexpr const char* kClassName = "GameHandler";
  static void Describe(ClassBuilder<GameHandler>& b);
  void TakeCap();
};

}  // namespace hd
