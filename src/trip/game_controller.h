#pragma once
// The trip controller: dresses the trip scene for the ground and the gear,
// turns the rod stage into the visible control group, shows the catch card,
// takes the catch decisions and ends the trip.
#include <array>
#include <vector>

#include "engine/controller.h"
#include "trip/trip_text.h"

// Tank slots 1..20: the slot scores and their labels.
#define HD_TANK_SLOTS(X) \
  X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19) X(20)

namespace hd {

class LoadBackHome;
struct World;

// A catch decision acts only on a catch that has reached the angler and been weighed.
bool CatchDecidable(const World& w);

class GameController : public ControllerOf<GameController> {
 public:
  static constexpr const char* kClassName = "GameController";
  static void Describe(ClassBuilder<GameController>& b);
  static constexpr int kSlots = 20;

  int PlayerTotolTank = 10;
#define HD_SLOT_FIELD(n) int Fish##n = 0;
  HD_TANK_SLOTS(HD_SLOT_FIELD)
#undef HD_SLOT_FIELD
  int FishWeight = 0;
  float FishShowWeight = 0;
  int FirstGame = 0;
  Ref<LoadBackHome> Backhome;

  ObjectRef CatFishing, FirstGameUI, IconFish1, Newrecord, Star;
  ObjectRef HoldRod, HookRod, FishingRod, NoneRod;
  ObjectRef KeepButton, ReleaseButton, TrashButton;
  ObjectRef ChangeLureButton, CantChangeLure, GoHomeButton;
  ObjectList FishIcon, Rod, Tank, Engine, SeasonIcon, RangeBoatIcon;

  ObjectRef TypefishText, FishText, PlayerTotolTankText, PlayerTankText, SumScoreFishText;
#define HD_SLOT_LABEL(n) ObjectRef Fish##n##Text;
  HD_TANK_SLOTS(HD_SLOT_LABEL)
#undef HD_SLOT_LABEL
  ObjectRef xfishText, typeText, weightText, PerfectText, GetfishText, EndofdayText, FishNumber1Text, FoodText, XxText,
      XText;

  void Start() override;
  void Update() override;

  void FirstGameOk();
  void ResetAllFish();
  void Keep();
  void Release();
  void Trash();
  void BackEndgame();

  // Tank slot 1..20.
  int& slot(int n);
  // The trip began with the help: a new game's first trip.
  bool firstTrip() const { return firstTrip_; }
  // How often this trip asked to leave the scene (the transition itself runs once).
  int endRequests() const { return endRequests_; }

 private:
  void showRodStage();
  void showCatchCard();
  void refreshLabels();
  // Shared by every decision: back to the cast.
  void decisionReset();
  Routine HideFishIcon();

  bool fullTankEnded_ = false;
  bool firstTrip_ = false;
  int endRequests_ = 0;
  RoutineId iconRoutine_ = 0;
  TextOut text_;
  std::string title_;  // the catch card's title, kept to reuse its buffer
  // What the catch card shows: it is dressed again only when one of these changes.
  struct CardShown {
    int x = -1, star = 0, weighed = 0, weight = 0, record = 0;
    bool operator==(const CardShown&) const = default;
  };
  CardShown card_;
  bool cardValid_ = false;
  // Every frame refreshes these; only a changed number is formatted again
  // (and only then is the label looked up).
  void showInt(std::size_t i, const ObjectRef& label, std::string_view prefix, int v) {
    if (shown_[i] == v && shownValid_) return;
    writeInt(i, label, prefix, v);
  }
  void writeInt(std::size_t i, GameObject* label, std::string_view prefix, int v);
  std::array<int, 12 + kSlots> shown_{};
  bool shownValid_ = false;  // false until every read-out was written once
};

}  // namespace hd
