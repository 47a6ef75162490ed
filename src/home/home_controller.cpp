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

// Tips of the harbour people, one row per draw; columns in label order.
constexpr std::string_view kTips[6][5] = {
    {"Thomas: A better rod from the shop makes fishing easier.",
     "Ponzi: Hello! It's a good port here. Interested in kitchen utensils?", "Luna: Buy an area for planting first.",
     "Conservationist: Hello! If you have 1 piece of marine debris, I'll give you 1 round.",
     "Emery: Hello! I want vegetables and fruits, for skin care. I really buy them."},
    {"Thomas: The Golden (Star) fish will have a better weight and price.",
     "Ponzi: Hello! Not enough ingredients? Tell me.", "Luna: If you buy 1 bag of seeds, it can be planted 3 times.",
     "Conservationist: Hello! Valuable trash, collected for me.",
     "Emery: Hello! Have you started growing vegetables yet? I want some."},
    {"Thomas: End-of-month fishing tournament: take food to increase energy.",
     "Ponzi: Hello! This is the chef's path.", "Luna: Plots need no watering: plant, wait, then harvest.",
     "Conservationist: Hello! 1 piece of waste turns the machine once.",
     "Emery: Do you have any vegetables? I'm going to make some fresh vegetables this evening."},
    {"Thomas: For cooking, most of them use vegetables.", "Ponzi: Hey, don't forget, food is power.",
     "Luna: Cook vegetables in the kitchen: dishes are worth more.",
     "Conservationist: Risk? Who says it's not a risk? Let's try.",
     "Emery: Hello! You know, eating vegetables will improve your digestive system."},
    {"Thomas: Food delivery will earn you money and points.",
     "Ponzi: Hi! You must buy a stove before you can start cooking.",
     "Luna: Vegetables do not have the same time to grow.",
     "Conservationist: Hello! Give it a spin. It reminds me of the past.",
     "Emery: Vegetables that grow on water have many vitamins."},
    {"Thomas: A new engine lets you go deep-sea fishing.", "Ponzi: Hi! Cooking gets points.",
     "Luna: Don't forget, vegetables are life.", "Conservationist: Hello! Kak kak, do you remember this sound?",
     "Emery: Hello! I'm waiting for you to pick vegetables."},
};

// Tips that send the player to buy what they already own: the next row's
// tip of the same person is told instead.
struct OwnedTip {
  int row, column;
  int DataSaveRecord::*owned;
};
constexpr OwnedTip kOwnedTips[] = {{0, 2, &DataSaveRecord::Farm}, {4, 1, &DataSaveRecord::Stove}};

using Obj = ObjectRef HomeController::*;
constexpr Obj kTipLabels[5] = {&HomeController::PeopleTipText, &HomeController::KitchenTipText,
                               &HomeController::PlantTipText, &HomeController::ConservationistText,
                               &HomeController::ExchangeTipText};

// The labels refreshed every frame as plain decimal integers.
struct IntLabel {
  Obj label;
  int (*value)(const World&);
};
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

void HomeController::Start() {
  World& w = world();
  // A trip cut short (the process ended at sea) is sold now, as it would
  // have been: its kept fish are already in the store, whole.
  if (w.prefs.getInt(keys::kTripOpen, 0) == 1) {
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
  settleGate();
  if (w.HomeController.Endofday < 2) return;
  const int r = w.random.range(0, 6);
  for (int i = 0; i < 5; ++i) {
    int row = r;
    for (const OwnedTip& t : kOwnedTips)
      if (t.row == r && t.column == i && w.DataSave.*t.owned >= 1) row = (r + 1) % 6;
    SetText(this->*kTipLabels[i], kTips[row][i]);
  }
}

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
  const auto day = static_cast<std::uint64_t>(static_cast<std::uint32_t>(w.HomeController.Endofday));
  if (GameObject* o = ShowDateText; o && !dateShown_.holds(o, day)) {
    constexpr std::string_view kDay = "Day ";
    kDay.copy(buf_, kDay.size());
    auto [end, ec] = std::to_chars(buf_ + kDay.size(), buf_ + sizeof buf_, w.HomeController.Endofday);
    (void)ec;
    SetText(o, std::string_view(buf_, static_cast<std::size_t>(end - buf_)));
    dateShown_.wrote(o, day);
  }
  // The player panel's festival rows in words, not codes.
  const int entry = w.HomeController.FestivalVegetableChoose, rank = w.DataSave.RankingVegetable;
  const std::uint64_t festival = static_cast<std::uint64_t>(static_cast<std::uint32_t>(entry)) << 32 |
                                 static_cast<std::uint32_t>(rank) << 1 | (w.HomeController.Trophy1 == 1 ? 1u : 0u);
  if (GameObject* o = FestivalVegetableChooseText; o && !entryShown_.holds(o, festival)) {
    const Art* a = entry >= 1 && entry <= static_cast<int>(kFestivalVegetables.size())
                       ? engine().art().find(kFestivalVegetables[static_cast<std::size_t>(entry - 1)].art)
                       : nullptr;
    SetText(o, a ? std::string_view(a->name) : std::string_view("None yet"));
    entryShown_.wrote(o, festival);
  }
  if (GameObject* o = RankingVegetableText; o && !rankShown_.holds(o, festival)) {
    static constexpr std::string_view kPlaces[] = {"1st", "2nd", "3rd", "4th"};
    SetText(o, rank >= 1 && rank <= 4 ? kPlaces[rank - 1] : std::string_view("None yet"));
    rankShown_.wrote(o, festival);
  }
  if (GameObject* o = Trophy1Text; o && !trophyShown_.holds(o, festival)) {
    SetText(o, w.HomeController.Trophy1 == 1 ? "Won" : "Not yet");
    trophyShown_.wrote(o, festival);
  }
  const bool ready = w.HomeController.clickReady;
  if (GameObject* o = ClickReadyText; o && !readyShown_.holds(o, ready)) {
    SetText(o, ready ? "True" : "False");
    readyShown_.wrote(o, ready);
  }
}

void HomeController::openGate(bool open) { world().HomeController.clickReady = open && !engine().modalOpen(); }

void HomeController::settleGate() {
  if (world().HomeController.clickReady && engine().modalOpen()) world().HomeController.clickReady = false;
}

void HomeController::SeasonDisplay() {
  const int s = world().HomeController.Season;
  if (s < 1 || s > 3) return;
  SetText(SeasonText, SeasonName(s));
  for (int i = 0; i < 3; ++i) SetActive(at(SeasonIcon, i), i == s - 1);
}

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
  storeWriteAll(world(), keys::kHomeSave, this);
  if (SaveAllData)
    SaveAllData->SaveDATA();
  else
    hd::SaveDATA(world());
}

Routine HomeController::LeaveHome(std::string scene, bool postScore) {
  SaveData();
  if (postScore) {
    scoreToPost = world().HomeController.Score;
    PlayGameController::PostToLeaderboard(world(), scoreToPost);
  }
  auto op = engine().loadSceneAsync(scene);
  while (!op->isDone) co_await NextFrame{};
}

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

void HomeController::BackToMain() {
  if (!FestivalShowRunning()) StartCoroutine(LeaveHome("Main", true));
}

bool HomeController::Call(std::string_view op) {
  const OpInfo* info = classInfo().op(op);
  if (!info) return false;
  info->call(*this);
  return true;
}

}  // namespace hd
