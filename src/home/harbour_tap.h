#pragma once
// The harbour's tap targets. Every tappable figure or building carries one
// member of this family; members differ only in the tag they answer to and
// the hub operations they call, so one class does the work and each named
// member is a registration of it with its own small configuration.
#include <array>

#include "engine/controller.h"

namespace hd {

class HomeController;
struct OpInfo;

struct TapConfig {
  const char* className;
  const char* tag;
  std::array<const char*, 2> openers;  // hub operations, called in order
  const char* homeField;               // name of the hub reference field
  const char* colliderField;           // name of the cached collider field
  bool catAwake;                       // the cat wakes while the festival runs
};

class HarbourTapBase : public Controller {
 public:
  Ref<HomeController> home;
  ObjectRef collider;  // the object whose collider was found at start

  void Start() override;
  void Update() override;

 protected:
  explicit HarbourTapBase(const TapConfig& c) : config_(c) {}

 private:
  bool hits(GameObject* hit) const;
  void respond();
  const TapConfig& config_;
  std::array<const OpInfo*, 2> ops_{};
  AnimFlag catAwake_{"CatAwake"};
};

template <const TapConfig& C>
class HarbourTap : public HarbourTapBase {
 public:
  static constexpr const char* kClassName = C.className;
  HarbourTap() : HarbourTapBase(C) {}
  const ClassInfo& classInfo() const override { return classInfoOf<HarbourTap>(); }
  static void Describe(ClassBuilder<HarbourTap>& b) {
    b.field(C.homeField, &HarbourTapBase::home);
    b.field(C.colliderField, &HarbourTapBase::collider);
  }
};

namespace taps {
// clang-format off
//                                 class               tag            openers                       hub field                 collider field
inline constexpr TapConfig kGradener   {"GradenerClick",    "Gradener",    {"PlantOpen"},                "PopupGradener",          "Gradenercollider",    false};
inline constexpr TapConfig kDelivery   {"DeliveryClick",    "Delivery",    {"DeliveryOpen"},             "PopupDelivery",          "Deliverycollider",    false};
inline constexpr TapConfig kEventReward{"EventReward",      "HomePeople",  {"CraftManOpen"},             "PopupHomeHarvest",       "EventRewardcollider", false};
inline constexpr TapConfig kExchange   {"ExchangeClick",    "Exchange",    {"ExchangeOpen"},             "PopupExchange",          "Exchangecollider",    false};
inline constexpr TapConfig kFarmBase   {"FarmBase",         "FarmBase",    {"HarvestOpen"},              "PopupHomeHarvest",       "Farmcollider",        false};
inline constexpr TapConfig kFishCage   {"FishCage",         "FishCage",    {"CookOpen", "FishCagePage"}, "PopupHomeCookFishcage",  "FishCagecollider",    false};
inline constexpr TapConfig kKitchenBase{"KitchenBase",      "KitchenBase", {"CookOpen"},                 "PopupHomeCook",          "Kitchencollider",     false};
inline constexpr TapConfig kKitchen    {"KitchenClick",     "Kitchen",     {"KitchenOpen"},              "PopupKitchen",           "Kitchencollider",     false};
inline constexpr TapConfig kLotery     {"LoteryClick",      "Lotery",      {"LoteryOpen"},               "PopupLotery",            "Loterycollider",      false};
inline constexpr TapConfig kPlayerInfo {"PlayerInfo",       "PlayerInfo",  {"PlayerInfoOpen"},           "PopupPlayerInfo",        "PlayerInfocollider",  false};
inline constexpr TapConfig kStartEngine{"StartEngineClick", "StartEngine", {"Startgame"},                "PopupStartEngine",       "StartEnginecollider", false};
inline constexpr TapConfig kDiving     {"DivingClick",      "Diving",      {"CatChoose"},                "PopupDiving",            "Divingcollider",      true};
// The tent put up the day before a festival shows when it is on.
inline constexpr TapConfig kFestivalTent{"FestivalTentClick", "FestivalTent", {"CalenderOpen"},           "PopupFestivalTent",      "FestivalTentcollider", false};
// clang-format on
}  // namespace taps

using GradenerClick = HarbourTap<taps::kGradener>;
using DeliveryClick = HarbourTap<taps::kDelivery>;
using EventReward = HarbourTap<taps::kEventReward>;
using ExchangeClick = HarbourTap<taps::kExchange>;
using FarmBase = HarbourTap<taps::kFarmBase>;
using FishCage = HarbourTap<taps::kFishCage>;
using KitchenBase = HarbourTap<taps::kKitchenBase>;
using KitchenClick = HarbourTap<taps::kKitchen>;
using LoteryClick = HarbourTap<taps::kLotery>;
using PlayerInfo = HarbourTap<taps::kPlayerInfo>;
using StartEngineClick = HarbourTap<taps::kStartEngine>;
using DivingClick = HarbourTap<taps::kDiving>;
using FestivalTentClick = HarbourTap<taps::kFestivalTent>;

void registerHarbourTaps(Registry& r);

}  // namespace hd
