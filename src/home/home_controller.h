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

#include "home/home_festival.h"
#include "engine/controller.h"
#include "home/home_ads.h"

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
  static constexpr const char *kClassName = "HomeController";
  static void Describe(ClassBuilder<HomeController> &b);

  // Stored per-controller flags.
  int FirstHome = 0;
  int Ratecount = 0;
  int getFishCaught1 = 0, getFishCaught10 = 0, getCookFrist = 0, getFirstDive = 0, getDeliveryFristTime = 0,
      getHarvestFristTime = 0, getExchangeFristTime = 0;

  int scoreToPost = 0;
  DataSave *SaveAllData = nullptr;

  // Panels of the standard set.
  GameObject *PlayerInfoUI = nullptr, *EventRewardUI = nullptr, *PopupCraftmanUI = nullptr, *CraftUI = nullptr,
             *HowToPlayUI = nullptr, *OptionUI = nullptr, *BuyUI = nullptr, *CollectionUI = nullptr,
             *LoteryUI = nullptr, *PlantUI = nullptr, *KitchenUI = nullptr, *DeliveryUI = nullptr, *CookUI = nullptr,
             *HarvestUI = nullptr, *DivingUI = nullptr, *MiningUI = nullptr, *PopupCatchooseUI = nullptr,
             *ExchangeUI = nullptr, *CalenderUI = nullptr;
  // Other panels and the welcome popups.
  GameObject *MoneyUI = nullptr, *CheckMoneyUI = nullptr, *ScreenshotViewUI = nullptr, *FirstHomeUI = nullptr,
             *PopupHomeMassageFirst = nullptr, *PopupHomeMassageFirst1 = nullptr, *PopupHomeMassageFirst2 = nullptr,
             *PopupGiftItem = nullptr, *GiftIcon = nullptr;
  // Menus and hub buttons.
  GameObject *MainMenu = nullptr, *Menu = nullptr, *LeftMenu = nullptr, *RightMenu = nullptr, *TopMenu = nullptr,
             *StartButton = nullptr, *SelectButton = nullptr, *CatSurvayButton = nullptr, *CatSelectButton = nullptr,
             *IconAdsButton = nullptr, *IconLoteryButton = nullptr, *IconKitChenButton = nullptr,
             *IconPlantButton = nullptr, *IconDeliveryButton = nullptr, *IconExchange = nullptr;
  // Day messages.
  GameObject *PopupHomeMassage = nullptr, *PopupLoteryMassage = nullptr, *PopupKitchenMassage = nullptr,
             *PopupGrowMassage = nullptr, *PopupDeliveryMassage = nullptr, *PopupExchangeMassage = nullptr;
  // Harbour figures.
  GameObject *HomePlayer = nullptr, *HomePlayer2 = nullptr, *PeopleHome = nullptr, *PeopleHome2 = nullptr,
             *PeopleHome3 = nullptr, *PeopleHome4 = nullptr, *PeopleHomeLotery = nullptr, *PeopleHomeCook = nullptr,
             *PeopleHomeGardener = nullptr, *PeopleExchange = nullptr, *BirdDelivery = nullptr,
             *BirdDeliveryPage1 = nullptr, *BirdDeliveryPage2 = nullptr, *FestivalMake = nullptr, *FestivalOk = nullptr,
             *Brigd = nullptr, *FestivalGovernor = nullptr, *FestivalVegetibleGirl = nullptr,
             *PopupVegetableFestival1 = nullptr, *CatPlayer = nullptr, *CatDiving = nullptr, *CatDig = nullptr;
  // Labels.
  GameObject *EndofDayText = nullptr, *YearText = nullptr, *ShowDateText = nullptr, *ScoreText = nullptr,
             *MoneyText = nullptr, *DimondText = nullptr, *FoodText = nullptr, *TrashText = nullptr,
             *TrashShowText = nullptr, *MoneyShopText = nullptr, *DimondShopText = nullptr, *FishCaughtText = nullptr,
             *TrophyText = nullptr, *ClickReadyText = nullptr, *FestivalVegetableChooseText = nullptr,
             *RankingVegetableText = nullptr, *Trophy1Text = nullptr, *SeasonText = nullptr,
             *IronOreNumberText = nullptr, *CopperOreNumberNumberText = nullptr, *WoodBoardNumberText = nullptr,
             *IronOreNumber2Text = nullptr, *WoodBoard2NumberText = nullptr, *StoneNumberText = nullptr,
             *GoldOreNumberText = nullptr, *LogWoodNumberText = nullptr, *PeopleTipText = nullptr,
             *KitchenTipText = nullptr, *PlantTipText = nullptr, *ConservationistText = nullptr,
             *ExchangeTipText = nullptr;
  // Achievements: buttons, their rows and their collected marks.
  GameObject *FishCaught1Button = nullptr, *FishCaught10Button = nullptr, *CookFristButton = nullptr,
             *BastCookOneStarButton = nullptr, *DeliveryFristTimeButton = nullptr, *HarvestFristTimeButton = nullptr,
             *ExchangeFristTimeButton = nullptr;
  GameObject *FishCaught1ButtonObject = nullptr, *FishCaught10ButtonObject = nullptr, *CookFristButtonObject = nullptr,
             *BastFirstDiveButtonObject = nullptr, *DeliveryFristTimeButtonObject = nullptr,
             *HarvestFristTimeButtonObject = nullptr, *ExchangeFristTimeButtonObject = nullptr;
  GameObject *FishCaught1CheckPoint = nullptr, *FishCaught10CheckPoint = nullptr, *CookFristCheckPoint = nullptr,
             *BastFirstDiveCheckPoint = nullptr, *DeliveryFristTimeCheckPoint = nullptr,
             *HarvestFristTimeCheckPoint = nullptr, *ExchangeFristTimeCheckPoint = nullptr;
  // Pages of the panels.
  GameObject *PlantPage1 = nullptr, *PlantPage2 = nullptr, *CookPage1 = nullptr, *wikiPage1 = nullptr,
             *IngredientsPage1 = nullptr, *FishcagePage1 = nullptr, *HowToPlayPage1 = nullptr,
             *HowToPlayPage2 = nullptr, *HowToPlayPage3 = nullptr, *HowToPlayPage4 = nullptr, *HowToPlayPage5 = nullptr,
             *HarvestPage1 = nullptr, *FarmInfo = nullptr, *Floor2Info = nullptr, *Floor3Info = nullptr,
             *SeedsInfo = nullptr, *SeedsInfo2 = nullptr, *Page1 = nullptr, *Page2 = nullptr, *Page3 = nullptr,
             *Page4 = nullptr, *Page5 = nullptr, *CollectionPage1 = nullptr, *CollectionPage2 = nullptr,
             *CollectionPage3 = nullptr, *CollectionPage4 = nullptr, *CollectionWiki = nullptr, *IconWiki = nullptr,
             *IconFish = nullptr, *BuyPage1 = nullptr, *BuyPage2 = nullptr, *BuyPage3 = nullptr, *BuyPage4 = nullptr;
  // Equipment shop.
  GameObject *OwnRod1Button = nullptr, *UseRod1Button = nullptr, *BuyRod2Button = nullptr, *OwnRod2Button = nullptr,
             *UseRod2Button = nullptr, *OwnTank1Button = nullptr, *UseTank1Button = nullptr, *BuyTank2Button = nullptr,
             *OwnTank2Button = nullptr, *UseTank2Button = nullptr, *OwnEngine1Button = nullptr,
             *UseEngine1Button = nullptr, *BuyEngine2Button = nullptr, *OwnEngine2Button = nullptr,
             *UseEngine2Button = nullptr, *Go200mButton = nullptr;
  // Craftsman.
  GameObject *WaterFillerButton = nullptr, *FermentationTankButton = nullptr, *CheeseMakerButton = nullptr,
             *WaterFiller = nullptr, *WaterFillerOk = nullptr, *WaterFillerObject = nullptr,
             *FermentationTank = nullptr, *FermentationTankOk = nullptr, *FermentationTankObject = nullptr,
             *CheeseMaker = nullptr, *CheeseMakerOk = nullptr, *CheeseMakerObject = nullptr;
  // Facilities that follow the stove and farm levels.
  GameObject *IconCookButton = nullptr, *StoveLVText = nullptr, *KitchenBase = nullptr, *BuyGarnishUI = nullptr,
             *NoteBuyStove = nullptr, *BuyStove = nullptr, *IconHarvest = nullptr, *FarmLVText = nullptr,
             *BuyFarm = nullptr, *BuySeedUI = nullptr, *NoteBuyFarm = nullptr;
  // Arrays.
  std::vector<GameObject *> SeasonIcon, Iontrophy, IconAddMoney, IconDelMoney, IconAddGem, IconDelGem, IconAddFood,
      RodBoat, RodText, Tank, TankText, Engine, EngineText, IconCook, BuyStoveButton, Kitchen, BuyFarmPotButton, FarmUI;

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
  GameObject *panelObject(Panel p) const;
  // Runs a registered operation by name (the tap targets call their openers so).
  bool Call(std::string_view op);
  void MainMenuOpen();
  void MainMenuClose();
  void Startgame();
  void Selectgame();
  void StartCat();
  void SelectCat();
  void IconCheck();
  void ClosepopupAll();
  void ScreenshotOpen();
  void ScreenshotClose();
  void FirstHomeOk();
  // Day-of-week layout of the harbour (scene start step).
  void LayoutDay();
  void SeasonDisplay();
  void CatDisplay();

  // --- wallet
  // The not-enough popup (every Part that spends coins or food calls it).
  void CheckMoney();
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
  std::vector<GameObject *> *familyObjects(IconFamily f);
  char buf_[48] = {};
};

// The five bundle grants as the purchase service reaches them. A grant always
// lands in the world state; the counter icons show when the hub is loaded.
void GrantBundle(World &w, HomeController *home, int bundle);
// Names of the grants, in table order (StarterChange, DaimondPackage, ...).
std::string_view grantName(int bundle);
// The DataManager operation that forwards each grant (AddStarterPackage, ...).
std::string_view grantForwarder(int bundle);
constexpr int kGrantCount = 5;

}  // namespace hd
