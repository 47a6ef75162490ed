#pragma once
// The harbour hub's controller: scene start, the every-frame refresh of the
// hub, the panels and their one-panel-at-a-time rule, the day layout, the
// wallet and its counter icons, the equipment shop, crafting and the home
// save. The festival and the rewarded ads add their own operations.
//
// Object references are resolved by name from the scene; the farm, kitchen,
// diving, lottery and calendar panels live in their own scene files and may
// be missing, so everything here treats a reference as optional.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "engine/shown_text.h"
#include "home/home_ads.h"
#include "home/home_controller_parts.h"
#include "home/home_festival.h"

namespace hd {

class DataSave;
struct World;

// The standard panel set, in the order of the panel table.
enum class Panel {
  PlantUI,
  BuyUI,
  CollectionUI,
  CookUI,
  HarvestUI,
  KitchenUI,
  DeliveryUI,
  ExchangeUI,
  DivingUI,
  MiningUI,
  PopupCraftmanUI,
  CraftUI,
  EventRewardUI,
  PlayerInfoUI,
  CalenderUI,
  OptionUI,
  HowToPlayUI,
  PopupCatchooseUI,
  LoteryUI,
  Count
};

// Counter-icon families (each shows one fixed amount per index).
enum class IconFamily { AddMoney, DelMoney, AddGem, DelGem, AddFood, Gift, Count };

// The scene objects and stored flags live in the parts (panels, harbour, labels,
// wallet, shop, badges, festival, ads), each naming its own once in its fields
// list; scene files and the console reach them all as HomeController's.
class HomeController : public ControllerOf<HomeController>,
                       public HomePanelsPart,
                       public HomeHarbourPart,
                       public HomeLabelsPart,
                       public HomeWalletPart,
                       public HomeShopPart,
                       public HomeBadgesPart,
                       public HomeFestivalPart,
                       public HomeAdsPart {
 public:
  static constexpr const char* kClassName = "HomeController";
  static void Describe(ClassBuilder<HomeController>& b);

#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_controller_fields.inc"
#undef HD_PART_FIELD

  void Start() override;
  void Update() override;

  // --- home save and leaving the hub
  void SaveData();
  void PlayGame100();
  void PlayGame200();
  void GoSleep();
  void BackToMain();

  // --- panels
  void OpenPanel(Panel p);
  void ClosePanel(Panel p);
  GameObject* panelObject(Panel p) const;
  // Runs a registered operation by name (the tap targets call their openers so).
  bool Call(std::string_view op);
  void MainMenuOpen();
  void MainMenuClose();
  // Every panel, the main menu and the popups put away.
  void CloseAllPanels();
  void Startgame();
  void Selectgame();
  void StartCat();
  void SelectCat();
  void IconCheck();
  void ClosepopupAll();
  void ScreenshotOpen();
  void ScreenshotClose();
  void FirstHomeOk();
  // The harbour gate opens only while no panel, popup or overlay is open,
  // whatever the operation that asks for it.
  void openGate(bool open);
  // Closes the gate while anything is open (run before the harbour's taps every frame).
  void settleGate();
  // Day-of-week layout of the harbour (scene start step).
  void LayoutDay();
  void SeasonDisplay();
  void CatDisplay();

  // --- wallet
  // The not-enough popup (every shop, dish and dive that spends coins or food calls it).
  void CheckMoney();
  // The same popup, saying how much of the price is missing.
  void NotEnough(int price, bool food);
  void CloseCheckMoney();
  void BuyMoney();
  void CloseBuyMoney();
  void DiamondChange();
  void GoldChange();
  void MakeMoney();
  void TestGameMakeAll();
  // Shows the counter icon `index` of a family and starts its hide routine.
  void ShowCounter(IconFamily f, int index);
  void StartDelay(IconFamily f);
  // Writes each counter icon's amount on it (scene data repeats one icon).
  void LabelCounters();
  // Bundle grants: 0 starter, 1 gems, 2..4 level packs (see the grant table).
  void Grant(int bundle);
  // Achievements: collect the reward of row i of the achievement table.
  void Collect(int row);
  // An earned achievement reward not yet collected.
  bool RewardWaiting() const;
  // Shows each menu badge whose condition holds; the cat's mark follows the cat.
  void refreshBadges();

  // --- equipment, crafting, facilities
  void BuyItem(int item);
  void SetItem(int item, bool second);
  void Build(int machine);
  void CheckBuyItem();
  void EquipmentDisplay();

 private:
  Routine LeaveHome(std::string scene, bool postScore);
  Routine HideLater(int family);
  void refreshLabels();
  void refreshEquipment();
  void refreshCrafting();
  void refreshAchievements();
  ObjectList* familyObjects(IconFamily f);
  char buf_[48] = {};
  NumberLabels numbers_;
  bool menuUnderViewer_ = false;  // the picture viewer was opened from the main menu
  ShownText dateShown_, readyShown_, entryShown_, rankShown_, trophyShown_;
};

// The five bundle grants as the purchase service reaches them. A grant always
// lands in the world state; the counter icons show when the hub is loaded.
void GrantBundle(World& w, HomeController* home, int bundle);
// Names of the grants, in table order (StarterChange, DaimondPackage, ...).
std::string_view grantName(int bundle);
// The DataManager operation that forwards each grant (AddStarterPackage, ...).
std::string_view grantForwarder(int bundle);
constexpr int kGrantCount = 5;

}  // namespace hd
