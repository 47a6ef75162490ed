#include "home/home_controller.h"

#include "engine/engine.h"
#include "services/services.h"
#include "state/calendar_wrap.h"
#include "state/data_save.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

void HomeController::Describe(ClassBuilder<HomeController>& b) {
  HD_FIELDS(b, HomeController, FirstHome, Ratecount, getFishCaught1, getFishCaught10, getCookFrist, getFirstDive,
            getDeliveryFristTime, getHarvestFristTime, getExchangeFristTime, scoreToPost, SaveAllData, CheckMoneyUI)
  HD_OPS(b, HomeController, SaveData, PlayGame100, PlayGame200, GoSleep, BackToMain, CheckMoney, CloseCheckMoney)
  describeHomeFestival(b);
  describeHomeAds(b);
}

void HomeController::Start() {
  World& w = world();
  StopAllCoroutines();
  w.HomeController.clickReady = true;
  w.HomeController.StartFestivalGovernor = 0;
  storeReadAll(w, keys::kHomeStartReads, this);
  if (SaveAllData)
    SaveAllData->LoadDATA();
  else
    LoadDATA(w);
  CalendarWrap(w);
  storeRead(w, "TrashScore");
}

void HomeController::Update() { CalendarWrap(world()); }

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
    if (world().services)
      world().services->games().reportScore(scoreToPost, world().settings.leaderboard_id, nullptr);
  }
  auto op = engine().loadSceneAsync(scene);
  while (!op->isDone) co_await NextFrame{};
}

void HomeController::PlayGame100() {
  world().DataSave.PlayGameRange = 0;
  StartCoroutine(LeaveHome("Load", false));
}

void HomeController::PlayGame200() {
  world().DataSave.PlayGameRange = 1;
  StartCoroutine(LeaveHome("Load", false));
}

void HomeController::GoSleep() { StartCoroutine(LeaveHome("Sleep", false)); }

void HomeController::CheckMoney() { SetActive(CheckMoneyUI, true); }

void HomeController::CloseCheckMoney() { SetActive(CheckMoneyUI, false); }

void HomeController::BackToMain() { StartCoroutine(LeaveHome("Main", true)); }

}  // namespace hd
