/*
 * Runs the harbour hub from scene start to departure. Start loads the stored state into the world
 * and this controller, then draws the scene from it; Update redraws from the same state each
 * frame, so code that changes a counter need not notify a label. The world's clickReady flag is
 * the gate for harbour taps, and settleGate shuts it whenever something modal is open. Leaving
 * goes through LeaveHome, which saves before it loads the next scene.
 */
#include "home/home_controller.h"

#include <charconv>
#include <cstdint>

#include "engine/art.h"
#include "engine/engine.h"
#include "home/festival_entry.h"
#include "home/home_parts.h"
#include "services/play_game.h"
#include "state/calendar_wrap.h"
#include "state/data_save.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

// The fields lists are the ones the headers expand to declare members; here the same lists expand
// to registrations, with Part naming the struct that owns them. A field added to a list is thus
// both declared and registered. The operation names registered here are the strings that Call
// accepts.
void HomeController::Describe(ClassBuilder<HomeController>& b) {
  using H = HomeController;
#define HD_PART_FIELD HD_REGISTER_FIELD
  {
    using Part = HomeController;
#include "home/home_controller_fields.inc"
  }
  {
    using Part = HomeLabelsPart;
#include "home/home_labels_fields.inc"
  }
  {
    using Part = HomeHarbourPart;
#include "home/home_harbour_fields.inc"
  }
#undef HD_PART_FIELD
  HD_OPS(b, H, SaveData, PlayGame100, PlayGame200, GoSleep, BackToMain)
  describeHomePanels(b);
  describeHomeWallet(b);
  describeHomeShop(b);
  describeHomeBadges(b);
  describeHomeFestival(b);
  describeHomeAds(b);
}

namespace {

// Tips of the harbour people (catalogue ids), one row per draw; columns in label order.
constexpr std::string_view kTips[6][5] = {
    {"home.tip.1.thomas",
     "home.tip.1.ponzi", "home.tip.1.luna",
     "home.tip.1.conservationist",
     "home.tip.1.emery"},
    {"home.tip.2.thomas",
     "home.tip.2.ponzi", "home.tip.2.luna",
     "home.tip.2.conservationist",
     "home.tip.2.emery"},
    {"home.tip.3.thomas",
     "home.tip.3.ponzi", "home.tip.3.luna",
     "home.tip.3.conservationist",
     "home.tip.3.emery"},
    {"home.tip.4.thomas", "home.tip.4.ponzi",
     "home.tip.4.luna",
     "home.tip.4.conservationist",
     "home.tip.4.emery"},
    {"home.tip.5.thomas",
     "home.tip.5.ponzi",
     "home.tip.5.luna",
     "home.tip.5.conservationist",
     "home.tip.5.emery"},
    {"home.tip.6.thomas", "home.tip.6.ponzi",
     "home.tip.6.luna", "home.tip.6.conservationist",
     "home.tip.6.emery"},
};

// Tips that send the player to buy what they already own: the next row's
// tip of the same person is told instead.
struct OwnedTip {
  int row, column;
  int DataSaveRecord::*owned;
};
// Rows and columns count from 0. If the draw is 0 and Farm is at least 1, column 2 tells
// home.tip.2.luna instead of home.tip.1.luna; draw 4 with a Stove moves column 1 on to
// home.tip.6.ponzi.
constexpr OwnedTip kOwnedTips[] = {{0, 2, &DataSaveRecord::Farm}, {4, 1, &DataSaveRecord::Stove}};

using Obj = ObjectRef HomeController::*;
// Element i is the label for column i of kTips, so the two orders must change together.
constexpr Obj kTipLabels[5] = {&HomeController::PeopleTipText, &HomeController::KitchenTipText,
                               &HomeController::PlantTipText, &HomeController::ConservationistText,
                               &HomeController::ExchangeTipText};

// The labels refreshed every frame as plain decimal integers.
struct IntLabel {
  Obj label;
  int (*value)(const World&);
};
// The lambdas capture nothing, which lets them convert to plain function pointers in a constexpr
// table. Several labels may read one value, as both Endofday labels do.
constexpr IntLabel kIntLabels[] = {
    {&HomeController::EndofDayText, [](const World& w) { return w.HomeController.Endofday; }},
    {&HomeController::CalenderDayText, [](const World& w) { return w.HomeController.Endofday; }},
    {&HomeController::YearText, [](const World& w) { return w.HomeController.Year; }},
    {&HomeController::ScoreText, [](const World& w) { return w.HomeController.Score; }},
    {&HomeController::MoneyText, [](const World& w) { return w.HomeController.Money; }},
    {&HomeController::DimondText, [](const World& w) { return w.HomeController.Diamond; }},
    {&HomeController::FoodText, [](const World& w) { return w.HomeController.Food; }},
    {&HomeController::TrashText, [](const World& w) { return w.Player.TrashScore; }},
    {&HomeController::TrashShowText, [](const World& w) { return w.Player.TrashScore; }},
    {&HomeController::MoneyShopText, [](const World& w) { return w.HomeController.Money; }},
    {&HomeController::DimondShopText, [](const World& w) { return w.HomeController.Diamond; }},
    {&HomeController::FishCaughtText, [](const World& w) { return w.DataSave.FishCaught; }},
    {&HomeController::TrophyText, [](const World& w) { return w.HomeController.TrophyTotol; }},
    {&HomeController::IronOreNumberText, [](const World& w) { return w.DataSave.IronOreNumber; }},
    {&HomeController::IronOreNumber2Text, [](const World& w) { return w.DataSave.IronOreNumber; }},
    {&HomeController::CopperOreNumberNumberText, [](const World& w) { return w.DataSave.CopperOreNumber; }},
    {&HomeController::WoodBoardNumberText, [](const World& w) { return w.DataSave.WoodBoardNumber; }},
    {&HomeController::WoodBoard2NumberText, [](const World& w) { return w.DataSave.WoodBoardNumber; }},
    {&HomeController::StoneNumberText, [](const World& w) { return w.DataSave.StoneNumber; }},
    {&HomeController::GoldOreNumberText, [](const World& w) { return w.DataSave.GoldOreNumber; }},
    {&HomeController::LogWoodNumberText, [](const World& w) { return w.DataSave.LogWoodNumber; }},
};

// Which achievement rows were collected: stored flag -> row, mark.
struct Collected {
  int HomeController::*flag;
  Obj row;
  Obj mark;
};
// Start hides the row and shows the mark when the flag is exactly 1; with other values it leaves
// both as the scene has them.
constexpr Collected kCollected[] = {
    {&HomeController::getFishCaught1, &HomeController::FishCaught1ButtonObject, &HomeController::FishCaught1CheckPoint},
    {&HomeController::getFishCaught10, &HomeController::FishCaught10ButtonObject,
     &HomeController::FishCaught10CheckPoint},
    {&HomeController::getCookFrist, &HomeController::CookFristButtonObject, &HomeController::CookFristCheckPoint},
    {&HomeController::getFirstDive, &HomeController::BastFirstDiveButtonObject,
     &HomeController::BastFirstDiveCheckPoint},
    {&HomeController::getDeliveryFristTime, &HomeController::DeliveryFristTimeButtonObject,
     &HomeController::DeliveryFristTimeCheckPoint},
    {&HomeController::getHarvestFristTime, &HomeController::HarvestFristTimeButtonObject,
     &HomeController::HarvestFristTimeCheckPoint},
    {&HomeController::getExchangeFristTime, &HomeController::ExchangeFristTimeButtonObject,
     &HomeController::ExchangeFristTimeCheckPoint},
};

}  // namespace

// Order matters here: stored values are read first, then the calendar is wrapped, and only then
// are the panels, day layout, season, cat and equipment drawn from them.
void HomeController::Start() {
  World& w = world();
  // A trip cut short (the process ended at sea) is sold now, as it would
  // have been: its kept fish are already in the store, whole.
  if (w.prefs.getInt(keys::kTripOpen, 0) == 1) {
    // The sale values and the hub's own stored fields are read before the ending scene is
    // requested, because the return below skips the normal loading further down.
    storeRead(w, "SumScoreFish");
    storeReadAll(w, keys::kTripSale);
    storeReadAll(w, keys::kHomeStartReads, this);
    LoadDATA(w);
    CalendarWrap(w);
    w.log.debug("home: the last trip was cut short; ending its day");
    engine().loadScene("Endday");
    return;
  }
  w.saves.track(w, homeSaveSet(), *this);
  StopAllCoroutines();
  festivalShow_ = false;
  LabelCounters();
  w.HomeController.clickReady = true;
  w.HomeController.StartFestivalGovernor = 0;
  storeReadAll(w, keys::kHomeStartReads, this);
  // Either route loads the world's data; the free function serves scenes that have no SaveAllData
  // object.
  if (SaveAllData)
    SaveAllData->LoadDATA();
  else
    LoadDATA(w);
  SetActive(RightMenu, true);
  SetActive(LeftMenu, true);
  SetActive(TopMenu, true);
  CalendarWrap(w);
  SetActive(FirstHomeUI, FirstHome != 1);
  for (const Collected& c : kCollected)
    if (this->*c.flag == 1) {
      SetActive(this->*c.row, false);
      SetActive(this->*c.mark, true);
    }
  SetActive(at(Iontrophy, 0), w.HomeController.Trophy1 == 1);
  SetActive(MainMenu, false);
  CheckBuyItem();
  LayoutDay();
  SeasonDisplay();
  CatDisplay();
  EquipmentDisplay();
  // The gate was opened early in this method, so it is checked again now that the setup has shown
  // its panels.
  settleGate();
  // On day 1 the tip labels keep the text they already have.
  if (w.HomeController.Endofday < 2) return;
  // One draw serves all five people, so they tell tips from the same row unless an owned item
  // moves one of them on. The draw indexes kTips directly and must stay within 0..5.
  const int r = w.random.range(0, 6);
  for (int i = 0; i < 5; ++i) {
    int row = r;
    // The test compares with the draw r, not with row, so a tip moves on by one row at most. The
    // remainder would wrap row 5 to row 0 if an entry for it were added.
    for (const OwnedTip& t : kOwnedTips)
      if (t.row == r && t.column == i && w.DataSave.*t.owned >= 1) row = (r + 1) % 6;
    SetTextId(this->*kTipLabels[i], kTips[row][i]);
  }
}

// The gate is settled first, so the rest of the frame, including the ClickReadyText label, sees
// its corrected value.
void HomeController::Update() {
  settleGate();
  refreshLabels();
  CalendarWrap(world());
  CheckBuyItem();
  SeasonDisplay();
  CatDisplay();
  refreshEquipment();
  refreshCrafting();
  refreshAchievements();
  refreshBadges();
}

void HomeController::refreshLabels() {
  const World& w = world();
  // Each label is printed again only when its number (or the label) changed.
  numbers_.begin();
  for (const IntLabel& l : kIntLabels) numbers_.set(this->*l.label, l.value(w));
  // Going through 32 unsigned bits keeps a negative number from spreading its sign into the upper
  // half of the key.
  const auto day = static_cast<std::uint64_t>(static_cast<std::uint32_t>(w.HomeController.Endofday));
  if (GameObject* o = ShowDateText; o && !dateShown_.holds(o, day)) {
    SetTextId(o, "home.day", {NumberArg("n", w.HomeController.Endofday)});
    dateShown_.wrote(o, day);
  }
  // The player panel's festival rows in words, not codes.
  const int entry = w.HomeController.FestivalVegetableChoose, rank = w.DataSave.RankingVegetable;
  // Packs three values into one key: the entry in the upper 32 bits, the rank from bit 1 up, the
  // trophy in bit 0. Entry 3, rank 2 and a won trophy give 3 in the upper half and 2 * 2 + 1 = 5
  // in the lower. The three labels below share this key, so a change in one value rewrites them
  // all; each keeps its own record of what it shows.
  const std::uint64_t festival = static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry)) << 32 |
                                 static_cast<std::uint32_t>(rank) << 1 | (w.HomeController.Trophy1 == 1 ? 1u : 0u);
  if (GameObject* o = FestivalVegetableChooseText; o && !entryShown_.holds(o, festival)) {
    // Entries count from 1 and the array from 0: entry 3 reads element 2 and gives thing.Potato.
    // Zero or a number above 10 falls to the none-yet text.
    if (entry >= 1 && entry <= static_cast<int>(kFestivalVegetables.size()))
      SetTextId(o, "thing." + std::string(kFestivalVegetables[static_cast<std::size_t>(entry - 1)].art));
    else
      SetTextId(o, "player.none_yet");
    entryShown_.wrote(o, festival);
  }
  if (GameObject* o = RankingVegetableText; o && !rankShown_.holds(o, festival)) {
    static constexpr std::string_view kPlaces[] = {"festival.place.1", "festival.place.2", "festival.place.3",
                                                   "festival.place.4"};
    // Three contestants allow ranks 1..4, since FestivalRank starts at 1 and adds one for each
    // contestant ahead. Other values, such as 0, show the none-yet text.
    SetTextId(o, rank >= 1 && rank <= 4 ? kPlaces[rank - 1] : std::string_view("player.none_yet"));
    rankShown_.wrote(o, festival);
  }
  if (GameObject* o = Trophy1Text; o && !trophyShown_.holds(o, festival)) {
    SetTextId(o, w.HomeController.Trophy1 == 1 ? "player.trophy.won" : "player.trophy.not_yet");
    trophyShown_.wrote(o, festival);
  }
  const bool ready = w.HomeController.clickReady;
  if (GameObject* o = ClickReadyText; o && !readyShown_.holds(o, ready)) {
    SetText(o, ready ? "True" : "False");
    readyShown_.wrote(o, ready);
  }
}

// A request to open is refused while something modal is open, whereas a request to close takes
// effect at once. Callers can therefore ask for the gate after closing their own panel without
// checking for others.
void HomeController::openGate(bool open) { world().HomeController.clickReady = open && !engine().modalOpen(); }

// Only ever closes the gate. Once the last panel is gone, some operation has to call
// openGate(true) to let taps through again.
void HomeController::settleGate() {
  if (world().HomeController.clickReady && engine().modalOpen()) world().HomeController.clickReady = false;
}

void HomeController::SeasonDisplay() {
  const int s = world().HomeController.Season;
  if (s < 1 || s > 3) return;
  SetTextId(SeasonText, SeasonId(s));
  for (int i = 0; i < 3; ++i) SetActive(at(SeasonIcon, i), i == s - 1);
}

// Shows one of the three cat figures and hides the other two. Diving wins over digging: with
// Survey1 and Survey3 both at 1, only the diving cat appears.
void HomeController::CatDisplay() {
  const auto& d = world().DataSave;
  const bool diving = d.Survey1 == 1 || d.Survey2 == 1;
  const bool digging = !diving && (d.Survey3 == 1 || d.Survey4 == 1);
  SetActive(CatDiving, diving);
  SetActive(CatDig, digging);
  SetActive(CatPlayer, !diving && !digging);
}

// ---- the home save and leaving the hub

void HomeController::SaveData() {
  // The hub's own fields are written here; the world's data follows by whichever of the two routes
  // below exists, matching the choice Start makes when loading.
  storeWriteAll(world(), keys::kHomeSave, this);
  if (SaveAllData)
    SaveAllData->SaveDATA();
  else
    hd::SaveDATA(world());
}

// The scene name is taken by value because the coroutine can outlive the caller's string. Saving
// comes first, so the store is up to date before the score is posted or the scene changes.
Routine HomeController::LeaveHome(std::string scene, bool postScore) {
  SaveData();
  if (postScore) {
    scoreToPost = world().HomeController.Score;
    PlayGameController::PostToLeaderboard(world(), scoreToPost);
  }
  // Polls once a frame until the load reports done, holding the operation in this coroutine
  // meanwhile.
  auto op = engine().loadSceneAsync(scene);
  while (!op->isDone) co_await NextFrame{};
}

// Differs from PlayGame200 only in the PlayGameRange it sets, 0 against 1. The range is set before
// LeaveHome starts, so it is in place when the save runs. While the festival show runs, the
// request is dropped and nothing changes.
void HomeController::PlayGame100() {
  if (FestivalShowRunning()) return;
  world().DataSave.PlayGameRange = 0;
  StartCoroutine(LeaveHome("Load", false));
}

void HomeController::PlayGame200() {
  if (FestivalShowRunning()) return;
  world().DataSave.PlayGameRange = 1;
  StartCoroutine(LeaveHome("Load", false));
}

void HomeController::GoSleep() {
  if (!FestivalShowRunning()) StartCoroutine(LeaveHome("Sleep", false));
}

// The one exit that also posts the score to the leaderboard.
void HomeController::BackToMain() {
  if (!FestivalShowRunning()) StartCoroutine(LeaveHome("Main", true));
}

// Returns false for a name that is not registered and does nothing else, so a mistyped name goes
// unnoticed unless the caller checks the result. True means the operation was called, not that it
// had an effect: PlayGame100 may still refuse.
bool HomeController::Call(std::string_view op) {
  const OpInfo* info = classInfo().op(op);
  if (!info) return false;
  info->call(*this);
  return true;
}

}  // namespace hd
