#pragma once
// The harbour hub's controller: scene start, the every-frame refresh of the
// hub, the panels and their one-panel-at-a-time rule, the day layout, the
// wallet and its counter icons, the equipment shop, crafting and the home
// save. The festival and the rewarded ads add their own parts.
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

class HomeController : public ControllerOf<HomeController>, public HomeFestivalPart, public HomeAdsPart {
 public:
  static constexpr const char* kClassName = "HomeController";
  static void Describe(ClassBuilder<HomeController>& b);

  // Stored per-controller flags.
  int FirstHome = 0;
  int Ratecount = 0;
  int getFishCaught1 = 0, getFishCaught10 = 0, getCookFrist = 0, getFirstDive = 0, getDeliveryFristTime = 0,
      getHarvestFristTime = 0, getExchangeFristTime = 0;

  int scoreToPost = 0;
  Ref<DataSave> SaveAllData;

  // Panels of the standard set.
  ObjectRef PlayerInfoUI, EventRewardUI, PopupCraftmanUI, CraftUI, HowToPlayUI, OptionUI, BuyUI, CollectionUI, LoteryUI,
      PlantUI, KitchenUI, DeliveryUI, CookUI, HarvestUI, DivingUI, MiningUI, PopupCatchooseUI, ExchangeUI, CalenderUI;
  // Other panels and the welcome popups.
  ObjectRef MoneyUI, CheckMoneyUI, ScreenshotViewUI, FirstHomeUI, PopupHomeMassageFirst, PopupHomeMassageFirst1,
      PopupHomeMassageFirst2, PopupGiftItem, GiftIcon;
  // Menus and hub buttons.
  ObjectRef MainMenu, Menu, LeftMenu, RightMenu, TopMenu, StartButton, SelectButton, CatSurvayButton, CatSelectButton,
      IconAdsButton, IconLoteryButton, IconKitChenButton, IconPlantButton, IconDeliveryButton, IconExchange;
  // Day messages.
  ObjectRef PopupHomeMassage, PopupLoteryMassage, PopupKitchenMassage, PopupGrowMassage, PopupDeliveryMassage,
      PopupExchangeMassage;
  // Harbour figures.
  ObjectRef HomePlayer, HomePlayer2, PeopleHome, PeopleHome2, PeopleHome3, PeopleHome4, PeopleHomeLotery,
      PeopleHomeCook, PeopleHomeGardener, PeopleExchange, BirdDelivery, BirdDeliveryPage1, BirdDeliveryPage2,
      FestivalMake, FestivalOk, Brigd, FestivalGovernor, FestivalVegetibleGirl, PopupVegetableFestival1, CatPlayer,
      CatDiving, CatDig;
  // Stands behind the fourth festival table.
  ObjectRef FestivalNeighbour;
  // The calendar icon's page shows the game's day.
  ObjectRef CalenderDayText;
  // Labels.
  ObjectRef EndofDayText, YearText, ShowDateText, ScoreText, MoneyText, DimondText, FoodText, TrashText, TrashShowText,
      MoneyShopText, DimondShopText, FishCaughtText, TrophyText, ClickReadyText, FestivalVegetableChooseText,
      RankingVegetableText, Trophy1Text, SeasonText, IronOreNumberText, CopperOreNumberNumberText, WoodBoardNumberText,
      IronOreNumber2Text, WoodBoard2NumberText, StoneNumberText, GoldOreNumberText, LogWoodNumberText, PeopleTipText,
      KitchenTipText, PlantTipText, ConservationistText, ExchangeTipText;
  // Achievements: buttons, their rows and their collected marks.
  ObjectRef FishCaught1Button, FishCaught10Button, CookFristButton, BastCookOneStarButton, DeliveryFristTimeButton,
      HarvestFristTimeButton, ExchangeFristTimeButton;
  ObjectRef FishCaught1ButtonObject, FishCaught10ButtonObject, CookFristButtonObject, BastFirstDiveButtonObject,
      DeliveryFristTimeButtonObject, HarvestFristTimeButtonObject, ExchangeFristTimeButtonObject;
  ObjectRef FishCaught1CheckPoint, FishCaught10CheckPoint, CookFristCheckPoint, BastFirstDiveCheckPoint,
      DeliveryFristTimeCheckPoint, HarvestFristTimeCheckPoint, ExchangeFristTimeCheckPoint;
  // Pages of the panels.
  ObjectRef PlantPage1, PlantPage2, CookPage1, wikiPage1, IngredientsPage1, FishcagePage1, HowToPlayPage1,
      HowToPlayPage2, HowToPlayPage3, HowToPlayPage4, HowToPlayPage5, HarvestPage1, FarmInfo, Floor2Info, Floor3Info,
      SeedsInfo, SeedsInfo2, Page1, Page2, Page3, Page4, Page5, CollectionPage1, CollectionPage2, CollectionPage3,
      CollectionPage4, CollectionWiki, IconWiki, IconFish, BuyPage1, BuyPage2, BuyPage3, BuyPage4;
  // Equipment shop.
  ObjectRef OwnRod1Button, UseRod1Button, BuyRod2Button, OwnRod2Button, UseRod2Button, OwnTank1Button, UseTank1Button,
      BuyTank2Button, OwnTank2Button, UseTank2Button, OwnEngine1Button, UseEngine1Button, BuyEngine2Button,
      OwnEngine2Button, UseEngine2Button, Go200mButton;
  // Craftsman.
  ObjectRef WaterFillerButton, FermentationTankButton, CheeseMakerButton, WaterFiller, WaterFillerOk, WaterFillerObject,
      FermentationTank, FermentationTankOk, FermentationTankObject, CheeseMaker, CheeseMakerOk, CheeseMakerObject;
  // Facilities that follow the stove and farm levels.
  ObjectRef IconCookButton, StoveLVText, KitchenBase, BuyGarnishUI, NoteBuyStove, BuyStove, IconHarvest, FarmLVText,
      BuyFarm, BuySeedUI, NoteBuyFarm;
  // Badges on the menu icons, and what they watch: the farm's ripe mark, the
  // cat's ready mark, the order buttons and the cooked dishes' OK buttons.
  ObjectRef AwardBadge, HarvestBadge, CatBadge, CookBadge, DeliveryBadge, ExchangeBadge;
  ObjectRef FarmMark, CatReadyMark;
  ObjectList DeliveryButtons, ExchangeButtons, CookDoneButtons;
  // Dead-end notes: why the far ground is shut; what the not-enough popup lacks.
  ObjectRef Go200mNote, CheckMoneyText;
  // Arrays.
  ObjectList SeasonIcon, Iontrophy, IconAddMoney, IconDelMoney, IconAddGem, IconDelGem, IconAddFood, RodBoat, RodText,
      Tank, TankText, Engine, EngineText, IconCook, BuyStoveButton, Kitchen, BuyFarmPotButton, FarmUI;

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
  // The not-enough popup (every Part that spends coins or food calls it).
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
