// The hub's panels: page switchers, the standard open and close of every
// panel, the hub controls, the welcome sequence and the day-of-week layout.
#include <array>

#include "engine/engine.h"
#include "home/home_controller.h"
#include "home/home_parts.h"
#include "state/calendar_wrap.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {

using H = HomeController;
using Obj = ObjectRef H::*;
// The longest lists, such as the one of kClosepopupAll, fill all six slots. A seventh entry does
// not compile until this is raised.
constexpr int kMaxList = 6;
using List = std::array<Obj, kMaxList>;  // unused slots stay null

// A show/hide step: page switchers, popups of the welcome sequence, and the
// extra steps of some openers and closers. A page switcher names its page:
// the page's tab group (scene data) hides the group's other pages.
struct Switch {
  const char* op;  // registered operation, or null for an internal step
  // Tab pages need no hide list, while pages outside a tab group must name each page they replace,
  // as the farm's guide rows do.
  Obj tab;         // a page to show alone in its tab group, or null
  List show;
  List hide;
  // Read only when `tab` is set. kHowToPlayHidePages names HowToPlayPage1 merely to reach its
  // group.
  bool hideTabs = false;  // hide the whole tab group of `tab` instead
};

// Each id is the index of its row in kSwitches, so a new id and its row go in at the same place in
// both. Two rows swapped would still compile and make the operations act on each other's objects.
enum SwitchId {
  kPlantPageNext2,
  kPlantPageBack1,
  kCookPage,
  kWikiPage,
  kIngredientsPage,
  kFishCagePage,
  kHowtoPage1,
  kHowtoPage2,
  kHowtoPage3,
  kHowtoPage4,
  kHowtoPage5,
  kHarvestSeedInfo,
  kHarvestSeedInfo2,
  kManageFarm,
  kManageFloor2,
  kManageFloor3,
  kCollection1,
  kCollection2,
  kCollection3,
  kCollection4,
  kCollectionWikiOpen,
  kBuyEngine,
  kBuyRod,
  kBuyBait,
  kBuyTank,
  kBuyHat,
  kOpenBuyPage1,
  kOpenBuyPage2,
  kOpenBuyPage3,
  kOpenBuyPage4,
  kFirstHomeCheck,
  kFirstHomeCheck2,
  kFirstHomeCheckOk,
  kHomeMassageClose,
  kLoteryMassageClose,
  kKitchenMassageClose,
  kGrowMassageClose,
  kDeliveryMassageClose,
  kExchangeMassageClose,
  kClosepopupAll,
  // internal steps
  kHarvestStart,
  // Shared by diving and mining: both open with the cat survey button showing and the cat
  // selection button hidden.
  kSurveyStart,
  kHideCatSelect,
  kLoteryHideMenus,
  kLoteryShowMenus,
  kHowToPlayHidePages,
  // Serves both as the number of rows and as "no step" in kPanels, so it must stay last.
  kNone
};

constexpr Switch kSwitches[] = {
    {"PlantPageNext2", &H::PlantPage2, {}, {}},
    {"PlantPageBack1", &H::PlantPage1, {}, {}},
    {"CookPage", &H::CookPage1, {}, {}},
    {"wikiPage", &H::wikiPage1, {}, {}},
    {"IngredientsPage", &H::IngredientsPage1, {}, {}},
    {"FishCagePage", &H::FishcagePage1, {}, {}},
    {"HowtoPage1", &H::HowToPlayPage1, {}, {}},
    {"HowtoPage2", &H::HowToPlayPage2, {}, {}},
    {"HowtoPage3", &H::HowToPlayPage3, {}, {}},
    {"HowtoPage4", &H::HowToPlayPage4, {}, {}},
    {"HowtoPage5", &H::HowToPlayPage5, {}, {}},
    // The farm's guide pages are no tab group: the seed pages leave floor 3's page as it is.
    {"HarvestSeedInfo", nullptr, {&H::SeedsInfo}, {&H::FarmInfo, &H::SeedsInfo2, &H::Floor2Info}},
    {"HarvestSeedInfo2", nullptr, {&H::SeedsInfo2}, {&H::FarmInfo, &H::SeedsInfo, &H::Floor2Info}},
    {"ManageFarm", nullptr, {&H::FarmInfo}, {&H::SeedsInfo, &H::SeedsInfo2, &H::Floor2Info, &H::Floor3Info}},
    {"ManageFloor2", nullptr, {&H::Floor2Info}, {&H::Floor3Info, &H::FarmInfo, &H::SeedsInfo, &H::SeedsInfo2}},
    {"ManageFloor3", nullptr, {&H::Floor3Info}, {&H::Floor2Info, &H::FarmInfo, &H::SeedsInfo, &H::SeedsInfo2}},
    // The book's first page and its information page also turn the tab icons.
    {"Collection1", &H::CollectionPage1, {&H::IconWiki}, {&H::IconFish}},
    {"Collection2", &H::CollectionPage2, {}, {}},
    {"Collection3", &H::CollectionPage3, {}, {}},
    {"Collection4", &H::CollectionPage4, {}, {}},
    {"CollectionWikiOpen", &H::CollectionWiki, {&H::IconFish}, {&H::IconWiki}},
    {"BuyEngine", &H::Page1, {}, {}},
    {"BuyRod", &H::Page2, {}, {}},
    {"BuyBait", &H::Page3, {}, {}},
    {"BuyTank", &H::Page4, {}, {}},
    {"BuyHat", &H::Page5, {}, {}},
    {"OpenBuyPage1", &H::BuyPage1, {}, {}},
    {"OpenBuyPage2", &H::BuyPage2, {}, {}},
    {"OpenBuyPage3", &H::BuyPage3, {}, {}},
    {"OpenBuyPage4", &H::BuyPage4, {}, {}},
    {"FirstHomeCheck",
     nullptr,
     {&H::PopupHomeMassageFirst, &H::PopupHomeMassageFirst1},
     {&H::FirstHomeUI, &H::PopupHomeMassageFirst2, &H::PopupGiftItem}},
    {"FirstHomeCheck2",
     nullptr,
     {&H::PopupHomeMassageFirst, &H::PopupHomeMassageFirst2},
     {&H::PopupHomeMassageFirst1, &H::PopupGiftItem}},
    {"FirstHomeCheckOk",
     nullptr,
     {&H::PopupHomeMassageFirst, &H::PopupGiftItem},
     {&H::PopupHomeMassageFirst1, &H::PopupHomeMassageFirst2}},
    {"HomeMassageClose", nullptr, {}, {&H::PopupHomeMassage}},
    {"LoteryMassageClose", nullptr, {}, {&H::PopupLoteryMassage}},
    {"KitchenMassageClose", nullptr, {}, {&H::PopupKitchenMassage}},
    {"GrowMassageClose", nullptr, {}, {&H::PopupGrowMassage}},
    {"DeliveryMassageClose", nullptr, {}, {&H::PopupDeliveryMassage}},
    {"ExchangeMassageClose", nullptr, {}, {&H::PopupExchangeMassage}},
    {"ClosepopupAll",
     nullptr,
     {},
     {&H::PopupHomeMassage, &H::PopupLoteryMassage, &H::PopupKitchenMassage, &H::PopupGrowMassage,
      &H::PopupDeliveryMassage, &H::PopupExchangeMassage}},
    // The guide page too: the farm always reopens on its plots.
    {nullptr,
     nullptr,
     {&H::FarmInfo},
     {&H::HarvestPage1, &H::Floor2Info, &H::Floor3Info, &H::SeedsInfo, &H::SeedsInfo2}},
    {nullptr, nullptr, {&H::CatSurvayButton}, {&H::CatSelectButton}},
    {nullptr, nullptr, {}, {&H::CatSelectButton}},
    {nullptr,
     nullptr,
     {},
     {&H::IconLoteryButton, &H::LeftMenu, &H::RightMenu, &H::IconAdsButton, &H::Menu, &H::MainMenu}},
    {nullptr, nullptr, {&H::IconLoteryButton, &H::Menu, &H::LeftMenu, &H::RightMenu, &H::IconAdsButton}, {}},
    {nullptr, &H::HowToPlayPage1, {}, {}, true},
};
// Catches a missing or an extra row, but not rows in the wrong order.
static_assert(std::size(kSwitches) == kNone);

// Turns the page first, then shows, then hides, so an object named in both lists would end up
// hidden. The early return matters because kNone is one past the last row.
void apply(H& h, SwitchId id) {
  if (id == kNone) return;
  const Switch& s = kSwitches[id];
  if (s.tab && s.hideTabs)
    HideTabs(h.*s.tab);
  else if (s.tab)
    ShowTab(h.*s.tab);
  for (Obj o : s.show)
    if (o) SetActive(h.*o, true);
  for (Obj o : s.hide)
    if (o) SetActive(h.*o, false);
}

// How an opener departs from the usual open (OpenPanel): the panel shows and
// the others hide; then the hub's menus settle: the selection resets, the ads
// button hides while the panel shows, the right menu shows and the main menu
// hides.
enum OpenFlag : unsigned {
  kOpenSelectgame = 1u << 0,  // the selection resets
  // Only OpenPanel's own step is left out. With kOpenSelectgame also set, Selectgame has just
  // shown the ads button, so it stays visible beside the panel, as with CraftMan.
  kSkipAds = 1u << 1,         // the ads button is left as it is
  kSkipRightMenu = 1u << 2,   // the right menu is left as it is
  kSkipMainMenu = 1u << 3,    // the main menu is left as it is
  kHideRightMenu = 1u << 4,   // the right menu hides instead of showing
  kGateClosed = 1u << 5,      // the gate closes whatever the panel shows
  // The lottery needs this: its first step hides the right menu, which the usual steps would show
  // again.
  kSkipMenuSteps = 1u << 6,   // the menus are left alone: the open extras set them
};
enum CloseFlag : unsigned {
  kCloseSelectgame = 1u << 0,
  kCloseIconCheck = 1u << 1,
  // Used by HowToPlay, whose closer hides the page group through its extra step and leaves
  // HowToPlayUI itself active.
  kKeepPanel = 1u << 2,  // the panel itself stays, only its pages go
  kCloseSkipAds = 1u << 3,
  kCloseShowRightMenu = 1u << 4,
  kLotteryClose = 1u << 5,  // the knob result clears and the trash count is stored
};

// One panel's opening and closing as data, read by OpenPanel and ClosePanel. Flags of 0 mean the
// plain behaviour, not none: KitchenUI opens with 0, so the ads button hides, the right menu
// shows, the main menu hides and the gate closes while the panel is active. The second page step
// lets an opener set another panel's page as well: cooking and harvesting also turn the shop back
// to its engine page.
struct PanelRow {
  Obj panel;
  const char* opener;
  const char* closer;
  SwitchId firstPage;
  SwitchId secondPage;
  unsigned open;
  SwitchId closeExtra;
  unsigned close;
};

// panel, opener, closer, first pages (two steps), open steps, close extra step, close steps
constexpr PanelRow kPanels[] = {
    {&H::PlantUI, "PlantOpen", "PlantClose", kPlantPageBack1, kNone, 0, kNone, kCloseSelectgame},
    {&H::BuyUI, "BuyItemOpen", "BuyItemClose", kBuyEngine, kNone, kOpenSelectgame, kNone, kCloseSelectgame},
    {&H::CollectionUI, "CollectionOpen", "CollectionClose", kCollection1, kNone, kOpenSelectgame, kNone,
     kCloseSelectgame},
    {&H::CookUI, "CookOpen", "CookClose", kCookPage, kBuyEngine, kOpenSelectgame, kNone,
     kCloseSelectgame | kCloseIconCheck},
    {&H::HarvestUI, "HarvestOpen", "HarvestClose", kHarvestStart, kBuyEngine, kOpenSelectgame, kNone,
     kCloseSelectgame | kCloseIconCheck},
    {&H::KitchenUI, "KitchenOpen", "KitchenClose", kNone, kNone, 0, kNone, kCloseSelectgame},
    {&H::DeliveryUI, "DeliveryOpen", "DeliveryClose", kNone, kNone, 0, kNone, kCloseSelectgame},
    {&H::ExchangeUI, "ExchangeOpen", "ExchangeClose", kNone, kNone, 0, kNone, kCloseSelectgame},
    {&H::DivingUI, "DivingOpen", "DivingClose", kSurveyStart, kNone, 0, kHideCatSelect, 0},
    {&H::MiningUI, "MiningOpen", "MiningClose", kSurveyStart, kNone, 0, kHideCatSelect, 0},
    {&H::PopupCraftmanUI, "CraftManOpen", "CraftManClose", kNone, kNone, kOpenSelectgame | kSkipAds, kNone, 0},
    {&H::CraftUI, "CraftOpen", "CraftClose", kNone, kNone, kOpenSelectgame, kNone, 0},
    {&H::EventRewardUI, "AwardOpen", "AwardClose", kNone, kNone, kOpenSelectgame, kNone, 0},
    {&H::PlayerInfoUI, "PlayerInfoOpen", "PlayerInfoClose", kNone, kNone, kOpenSelectgame, kNone, 0},
    {&H::CalenderUI, "CalenderOpen", "CalenderClose", kNone, kNone, kOpenSelectgame | kSkipAds | kSkipMainMenu, kNone,
     0},
    {&H::OptionUI, "SettingOpen", "SettingClose", kHowtoPage1, kNone, kOpenSelectgame | kSkipAds | kSkipRightMenu,
     kNone, 0},
    {&H::HowToPlayUI, "HowtoPlayOpen", "HowToPlayClose", kHowtoPage1, kNone,
     kOpenSelectgame | kSkipAds | kHideRightMenu, kHowToPlayHidePages,
     kKeepPanel | kCloseSkipAds | kCloseShowRightMenu},
    {&H::PopupCatchooseUI, "CatChoose", "CloseCatChoose", kHideCatSelect, kNone, kSkipAds | kGateClosed, kNone,
     kCloseSelectgame},
    {&H::LoteryUI, "LoteryOpen", "LoteryClose", kLoteryHideMenus, kNone, kSkipMenuSteps, kLoteryShowMenus,
     kLotteryClose},
};
// The Panel value is the row index, so the rows must also follow the enum's order, which this
// count cannot check.
static_assert(std::size(kPanels) == static_cast<std::size_t>(Panel::Count));

// ---- the day-of-week layout

constexpr Obj kFigures[] = {&H::HomePlayer,         &H::HomePlayer2,    &H::PeopleHome,       &H::PeopleHome2,
                            &H::PeopleHome3,        &H::PeopleHome4,    &H::PeopleHomeLotery, &H::PeopleHomeCook,
                            &H::PeopleHomeGardener, &H::PeopleExchange, &H::BirdDelivery,     &H::FestivalMake,
                            &H::FestivalOk,         &H::Brigd,          &H::FestivalGovernor, &H::FestivalVegetibleGirl,
                            &H::FestivalNeighbour};
// LayoutDay and IconCheck switch only the icons listed here, so an icon given to a day in kDays
// must be listed too. The same goes for the figures above and the messages below.
constexpr Obj kDayIcons[] = {&H::IconPlantButton, &H::IconLoteryButton, &H::IconKitChenButton, &H::IconExchange,
                             &H::IconDeliveryButton};
constexpr Obj kDayMessages[] = {&H::PopupHomeMassage, &H::PopupLoteryMassage,   &H::PopupKitchenMassage,
                                &H::PopupGrowMassage, &H::PopupDeliveryMassage, &H::PopupExchangeMassage};

// What one day class shows. Whatever the row does not name is hidden by LayoutDay, and figure
// slots left out are null.
struct DayRow {
  std::array<Obj, 6> figures;
  Obj icon;     // the day icon shown, or null
  Obj message;  // the day message shown, or null
};
// Row 0 is class 1. For class 2, LayoutDay reads row 1: the player, PeopleHome2, the gardener and
// Brigd stand in the harbour with the plant icon and the grow message. The festival row has
// neither icon nor message, as BeginFestivalDay puts up its own popup.
constexpr DayRow kDays[7] = {
    {{&H::HomePlayer, &H::PeopleHome, &H::Brigd}, nullptr, &H::PopupHomeMassage},
    {{&H::HomePlayer, &H::PeopleHome2, &H::PeopleHomeGardener, &H::Brigd}, &H::IconPlantButton, &H::PopupGrowMassage},
    {{&H::HomePlayer, &H::PeopleHome2, &H::PeopleHomeLotery, &H::Brigd}, &H::IconLoteryButton, &H::PopupLoteryMassage},
    {{&H::HomePlayer, &H::PeopleHome2, &H::PeopleHomeCook, &H::Brigd}, &H::IconKitChenButton, &H::PopupKitchenMassage},
    {{&H::HomePlayer, &H::PeopleHome2, &H::PeopleExchange, &H::Brigd}, &H::IconExchange, &H::PopupExchangeMassage},
    {{&H::HomePlayer, &H::PeopleHome3, &H::BirdDelivery, &H::FestivalMake, &H::Brigd},
     &H::IconDeliveryButton,
     &H::PopupDeliveryMassage},
    {{&H::HomePlayer2, &H::FestivalGovernor, &H::FestivalVegetibleGirl, &H::PeopleHome4, &H::FestivalNeighbour,
      &H::FestivalOk},
     nullptr,
     nullptr},
};

// Needs DayClass to give 1 to 7, or the index leaves the table. Days 6, 13, 20 and 27 share class
// 6 and so read row 5.
const DayRow& today(const World& w) { return kDays[DayClass(w.HomeController.Endofday) - 1]; }

// The null slots at a list's end match nothing here, because kFigures holds no null.
template <std::size_t N>
bool contains(const std::array<Obj, N>& list, Obj o) {
  for (Obj x : list)
    if (x == o) return true;
  return false;
}

}  // namespace

// ---- panels

GameObject* HomeController::panelObject(Panel p) const { return this->*kPanels[static_cast<int>(p)].panel; }

// Opens one panel in place of the others. The panel goes active first because the ads button and
// the gate are set from its state further down, and nothing opens while the festival show runs.
void HomeController::OpenPanel(Panel p) {
  if (FestivalShowRunning()) return;
  const PanelRow& s = kPanels[static_cast<int>(p)];
  GameObject* panel = this->*s.panel;
  SetActive(panel, true);
  apply(*this, s.firstPage);
  apply(*this, s.secondPage);
  for (const PanelRow& other : kPanels)
    if (other.panel != s.panel) SetActive(this->*other.panel, false);
  // Selectgame must come before the other menu steps: it shows the ads button, which the next step
  // hides again for an active panel. In the other order the button would stay over the panel.
  if (!(s.open & kSkipMenuSteps)) {
    if (s.open & kOpenSelectgame) Selectgame();
    if (!(s.open & kSkipAds)) SetActive(IconAdsButton, !IsActive(panel));
    if (s.open & kHideRightMenu)
      SetActive(RightMenu, false);
    else if (!(s.open & kSkipRightMenu))
      SetActive(RightMenu, true);
    if (!(s.open & kSkipMainMenu)) SetActive(MainMenu, false);
  }
  ClosepopupAll();
  // The gate follows the panel's real state: it closes for an active panel and stays open if the
  // panel did not become active, so the hub is not locked behind nothing. The cat choice closes it
  // regardless.
  openGate((s.open & kGateClosed) ? false : !IsActive(panel));
}

// Undoes OpenPanel with the row's closing steps. The extra step runs before the flags, so for the
// lottery the hidden menus are back before the selection and the gate are dealt with.
void HomeController::ClosePanel(Panel p) {
  const PanelRow& s = kPanels[static_cast<int>(p)];
  if (!(s.close & kKeepPanel)) SetActive(this->*s.panel, false);
  apply(*this, s.closeExtra);
  if (!(s.close & kCloseSkipAds)) SetActive(IconAdsButton, true);
  if (s.close & kCloseShowRightMenu) SetActive(RightMenu, true);
  if (s.close & kCloseSelectgame) Selectgame();
  if (s.close & kCloseIconCheck) IconCheck();
  // Clears the knob result in memory only; the trash count is what goes to the store.
  if (s.close & kLotteryClose) {
    world().Wheels.Ball = 0;
    storeWrite(world(), "TrashScore");
  }
  openGate(true);
}

// Hides panels, menu and day messages but leaves the gate, the ads button and the side menus
// alone. StartFestival relies on this: it has already hidden the side menus, and they must stay
// hidden.
void HomeController::CloseAllPanels() {
  for (const PanelRow& s : kPanels) SetActive(this->*s.panel, false);
  SetActive(MainMenu, false);
  ClosepopupAll();
}

// A toggle, despite the name. From a hidden menu it shows the menu, hides the ads button and
// closes the gate; called again it reverses all three. Panels and day messages go away both times.
void HomeController::MainMenuOpen() {
  if (FestivalShowRunning()) return;
  if (MainMenu) MainMenu->SetActive(!MainMenu->activeSelf());
  const bool menuShown = IsActive(MainMenu);
  for (const PanelRow& s : kPanels) SetActive(this->*s.panel, false);
  SetActive(IconAdsButton, !menuShown);
  // The same button reset as Selectgame, written out because Selectgame would also show the ads
  // button that was just set to match the menu.
  SetActive(SelectButton, false);
  SetActive(CatSelectButton, false);
  SetActive(StartButton, true);
  SetActive(CatSurvayButton, true);
  SetActive(RightMenu, true);
  ClosepopupAll();
  openGate(!menuShown);
}

void HomeController::MainMenuClose() {
  openGate(true);
  SetActive(MainMenu, false);
  Selectgame();
}

// Swaps the start button for SelectButton and clears the hub around it, day icons included.
// Selectgame is the way back and restores the day's icon through IconCheck.
void HomeController::Startgame() {
  if (FestivalShowRunning()) return;
  SetActive(StartButton, false);
  SetActive(CatSurvayButton, false);
  SetActive(CatSelectButton, false);
  SetActive(SelectButton, true);
  for (const PanelRow& s : kPanels) SetActive(this->*s.panel, false);
  for (Obj o : kDayIcons) SetActive(this->*o, false);
  SetActive(IconAdsButton, false);
  SetActive(RightMenu, true);
  SetActive(MainMenu, false);
  ClosepopupAll();
  openGate(true);
}

// The hub's resting state, which many openers and closers share through their flags. It turns the
// ads button on every time, so a caller that wants it hidden must do that afterwards.
void HomeController::Selectgame() {
  SetActive(StartButton, true);
  SetActive(CatSurvayButton, true);
  SetActive(IconAdsButton, true);
  SetActive(SelectButton, false);
  SetActive(CatSelectButton, false);
  IconCheck();
}

// Swaps the survey button for the cat selection button; SelectCat swaps them back. Neither touches
// StartButton or SelectButton, so the two choices stay independent.
void HomeController::StartCat() {
  if (FestivalShowRunning()) return;
  SetActive(CatSurvayButton, false);
  SetActive(CatSelectButton, true);
  SetActive(RightMenu, true);
  SetActive(MainMenu, false);
  ClosepopupAll();
  openGate(true);
}

void HomeController::SelectCat() {
  SetActive(CatSurvayButton, true);
  SetActive(CatSelectButton, false);
  SetActive(IconAdsButton, true);
  IconCheck();
}

// Puts back the icon LayoutDay chose, after Startgame or the lottery's steps have changed the
// icons. On days of class 1 and 7 the row's icon is null, equals no entry and leaves all five
// hidden.
void HomeController::IconCheck() {
  const Obj shown = today(world()).icon;
  for (Obj o : kDayIcons) SetActive(this->*o, o == shown);
}

// Goes through the switch table, so calls from code and the registered operation hide the same six
// messages.
void HomeController::ClosepopupAll() { apply(*this, kClosepopupAll); }

// Toggles the viewer. Opened over the main menu, it notes that the menu was showing and hides it;
// the next call hides the viewer and shows the menu again. Opened from the bare hub, it returns to
// the bare hub.
void HomeController::ScreenshotOpen() {
  if (FestivalShowRunning()) return;
  if (ScreenshotViewUI) {
    // Noted only on opening: by the time the viewer closes the menu is already hidden, and reading
    // it then would always give false.
    if (!ScreenshotViewUI->activeSelf()) menuUnderViewer_ = IsActive(MainMenu);
    ScreenshotViewUI->SetActive(!ScreenshotViewUI->activeSelf());
  }
  const bool hidden = !IsActive(ScreenshotViewUI);
  // Closing the viewer goes back to where it was opened from: the menu only
  // when it was opened from the menu.
  SetActive(MainMenu, hidden && menuUnderViewer_);
  openGate(hidden);
}

void HomeController::ScreenshotClose() { openGate(true); }

// Ends the welcome sequence that the FirstHomeCheck switches step through: pays 500 money and 20
// food, hands over the starting items and releases the hub.
void HomeController::FirstHomeOk() {
  World& w = world();
  SetActive(PopupGiftItem, false);
  SetActive(PopupHomeMassageFirst, false);
  AddTo(w.HomeController.Money, 500);
  w.events.emit(GameEvent::RewardCollected);
  ShowCounter(IconFamily::AddMoney, 4);
  AddTo(w.HomeController.Food, 20);
  ShowCounter(IconFamily::AddFood, 3);
  StartDelay(IconFamily::AddMoney);
  StartDelay(IconFamily::AddFood);
  auto& d = w.DataSave;
  // The six counts are set to 1, not raised by 1, so whatever they held before is replaced.
  d.MushroomSeed = d.CarrotSeed = d.PepperSeed = d.OilNumber = d.WasabiNumber = d.ButterNumber = 1;
  SetActive(GiftIcon, true);
  // Keeps LayoutDay from showing the welcome panel again on later days of class 1.
  FirstHome = 1;
  // Undoes the closed gate that LayoutDay left when it showed the welcome panel.
  openGate(true);
  StartDelay(IconFamily::Gift);
}

// Sets up the harbour for the current day. Each loop walks a full list and switches every object
// on or off, so nothing from the day before stays, whatever order the days come in.
void HomeController::LayoutDay() {
  World& w = world();
  const int day = w.HomeController.Endofday;
  const int cls = DayClass(day);
  const DayRow& row = today(w);
  for (Obj f : kFigures) SetActive(this->*f, contains(row.figures, f));
  for (Obj o : kDayIcons) SetActive(this->*o, o == row.icon);
  for (Obj o : kDayMessages) SetActive(this->*o, o == row.message);
  // Comes after the loops because it overrides them: on a first home day the greeting has just
  // been shown and is hidden again here.
  switch (cls) {
    case 1:
      // The welcome panel takes the place of the greeting until the gift.
      if (FirstHome == 0) {
        SetActive(PopupHomeMassage, false);
        SetActive(FirstHomeUI, true);
        openGate(false);
      }
      break;
    case 6:
      if (day == 6 || day == 13) SetActive(BirdDeliveryPage1, true);
      if (day == 20 || day == 27) SetActive(BirdDeliveryPage2, false);
      break;
    case 7:
      // Runs once the figures stand, since it may go straight on to hide the menus and start
      // loading the EndFestival scene.
      BeginFestivalDay();
      break;
    default:
      break;
  }
}

// Registers the fields and turns the tables into operations: a switch row with a name gives one, a
// panel row gives two, and rows with a null name stay internal. A new row therefore needs no code
// here, but its names must not repeat one in the list below.
void describeHomePanels(ClassBuilder<HomeController>& b) {
  using Part = HomePanelsPart;
#define HD_PART_FIELD HD_REGISTER_FIELD
#include "home/home_panels_fields.inc"
#undef HD_PART_FIELD
  // ClosepopupAll is the switch table's.
  HD_OPS(b, HomeController, MainMenuOpen, MainMenuClose, Startgame, Selectgame, StartCat, SelectCat, IconCheck,
         ScreenshotOpen, ScreenshotClose, FirstHomeOk)
  for (int i = 0; i < kNone; ++i)
    if (kSwitches[i].op) b.op(kSwitches[i].op, [i](HomeController& h) { apply(h, static_cast<SwitchId>(i)); });
  // The index is captured by value, so each operation keeps its own panel after the loop ends.
  for (int i = 0; i < static_cast<int>(Panel::Count); ++i) {
    b.op(kPanels[i].opener, [i](HomeController& h) { h.OpenPanel(static_cast<Panel>(i)); });
    b.op(kPanels[i].closer, [i](HomeController& h) { h.ClosePanel(static_cast<Panel>(i)); });
  }
}

}  // namespace hd
