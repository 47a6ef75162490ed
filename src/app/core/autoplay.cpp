/*
 * Plays in-game days by looking up buttons and figures by name and pressing or tapping them, one
 * engine frame at a time. run() repeats playDay(), which brings the game to the home scene, works
 * through the harbour panels and then ends the day by a festival, a boat trip or a night's sleep.
 * The helpers share one habit: look the object up afresh, press it, then wait within a frame
 * budget for what should follow. A wait that runs out adds to stuckSteps_ and the bot moves on, so
 * a day fails when it cannot be ended or home cannot be reached again.
 */
#include "app/core/autoplay.h"

#include <array>
#include <charconv>
#include <ostream>

#include "app/core/console.h"
#include "app/core/game.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "state/trip_states.h"
#include "state/world.h"

namespace hd {

namespace {

// Frame budgets: a step that does not come about within its budget is left.
constexpr int kShort = 30;             // a panel opening, a button showing
constexpr int kEffect = 240;           // a 3-second effect after an order or a dish
constexpr int kSceneChange = 900;      // loading screens and transitions
// This caps the loop in fish() at 27,600 frames. It is not a waitFor() budget, so reaching it does
// not count as a stuck step.
constexpr int kTripFrames = 60 * 460;  // the far ground's 420 s and the fade out
constexpr int kSpin = 60 * 6;
// 14,400 frames. waitFor() returns as soon as its condition holds, so a large budget costs time
// only when the button does not come.
constexpr int kCountUp = 60 * 240;

// The panels' close buttons, tried whenever the harbour must be clear.
constexpr std::array kClosers = {
    "CheckMoneyCloseButton",     "HomeMassageCloseButton",     "GrowMassageCloseButton",     "LoteryMassageCloseButton",
    "KitchenMassageCloseButton", "ExchangeMassageCloseButton", "DeliveryMassageCloseButton", "PopupPlant1BackButton",
    "PlantUICloseButton",        "HarvestUICloseButton",       "ExchangeUICloseButton",      "KitchenUICloseButton",
    "CookUICloseButton",         "DeliveryUICloseButton",      "DivingCloseButton",          "MiningCloseButton",
    "CatChooseCloseButton",      "LoteryCloseButton",          "BuyItemCloseButton",         "CloseBuyMoneyButton",
    "SelectBackButton",          "MainMenuCloseButton",        "HouseAdCloseButton",         "RateLaterButton",
};

// Seeds the bot buys and plants, cheapest and quickest first.
struct SeedRow {
  const char* buy;
  const char* plant;
  // A pointer to the save's member for this seed, so that w.DataSave.*s.stock reads the count as
  // it stands at that moment.
  int DataSaveRecord::*stock;
};
// The order matters in two places: seedShop() takes row daysPlayed_ % 6, and farm() keeps the
// earlier row when two stocks are equal.
constexpr std::array kSeeds = {
    SeedRow{"BuyMushroomSeedButton", "MushroomSeedChoice", &DataSaveRecord::MushroomSeed},
    SeedRow{"BuyTomatoSeedButton", "TomatoSeedChoice", &DataSaveRecord::TomatoSeed},
    SeedRow{"BuyCarrotSeedButton", "CarrotSeedChoice", &DataSaveRecord::CarrotSeed},
    SeedRow{"BuyPotatoSeedButton", "PotatoSeedChoice", &DataSaveRecord::PotatoSeed},
    SeedRow{"BuyPepperSeedButton", "PepperSeedChoice", &DataSaveRecord::PepperSeed},
    SeedRow{"BuyOnionSeedButton", "OnionSeedChoice", &DataSaveRecord::OnionSeed},
};

constexpr std::array kPantry = {"BuyButterButton", "BuyRiceButton",  "BuyWasabiButton",
                                "BuyOilButton",    "BuyFlourButton", "BuyEggButton"};
// The first name opens the dish, the second confirms it. Names go to the engine's lookup as
// spelled here, so they have to match the scene's objects letter for letter; a dish that is not
// found is passed over.
constexpr std::array kDishes = {
    std::pair{"RiceBallButton", "RiceBallOkButton"},
    std::pair{"RoastedMushroomlButton", "GrilledMushroomOkButton"},
    std::pair{"SashimiButton", "SashimiOkButton"},
    std::pair{"FriedFishButton", "FriedFishOkButton"},
    std::pair{"FishOmeletteButton", "FishOmeletteOkButton"},
    std::pair{"SushiButton", "SushiOkButton"},
};
constexpr std::array kDeliveries = {"RiceBallDeliveryButton", "RoastedMushroomDeliveryButton", "SashimiDeliveryButton"};
// festival() enters the first of these that can be pressed, so the order is the order of
// preference.
constexpr std::array kFestivalPicks = {"PepperButton",   "EggplantButton",  "PotatoButton", "CarrotButton",
                                       "TomatoButton",   "MushroomButton",  "GarlicButton", "OnionButton",
                                       "BroccoliButton", "BellPepperButton"};

}  // namespace

std::string formatSummary(const DaySummary& s) {
  std::string line;
  // The space goes in front of each name except the first, so the line neither starts nor ends
  // with one: "day 3 season 1 ...".
  auto add = [&](const char* name, int v) {
    if (!line.empty()) line += ' ';
    line += name;
    line += ' ';
    line += std::to_string(v);
  };
  add("day", s.day);
  add("season", s.season);
  add("year", s.year);
  add("money", s.money);
  add("score", s.score);
  add("food", s.food);
  add("trash", s.trash);
  add("fish", s.fish);
  return line;
}

// The game is held by reference and must outlive the bot. Hooks may be left empty, since each is
// tested before it is called.
Autoplay::Autoplay(Game& game, AutoplayHooks hooks) : game_(game), hooks_(std::move(hooks)) {}

DaySummary Autoplay::summary() const {
  const World& w = game_.world();
  // The values are matched to DaySummary by position, so this list must keep the order of the
  // struct's fields.
  return DaySummary{w.HomeController.Endofday, w.HomeController.Season, w.HomeController.Year, w.HomeController.Money,
                    w.HomeController.Score,    w.HomeController.Food,   w.Player.TrashScore,   w.DataSave.FishCaught};
}

// ---------------------------------------------------------------- hands

GameObject* Autoplay::live(std::string_view name) const {
  // Null stands for missing, inactive and destroyed alike. Callers look the name up each time
  // instead of keeping the pointer, because a scene change can take the object away.
  GameObject* o = game_.engine().find(name);
  return o && o->activeInHierarchy() && !o->destroyed() ? o : nullptr;
}

bool Autoplay::canPress(std::string_view name) const {
  GameObject* o = live(name);
  return o && o->button && o->button->interactable;
}

// A refused press runs no frames, so trying buttons that may not be there costs no game time. Pass
// 0 for settleFrames when the state right after the press still has to be looked at, as sleep()
// and trip() do.
bool Autoplay::press(std::string_view name, int settleFrames) {
  GameObject* o = live(name);
  if (!o || !game_.engine().press(*o)) return false;
  frames(settleFrames);
  return true;
}

// The count moves only when the press was taken, so the tallies hold presses that landed, not
// attempts.
bool Autoplay::pressCounting(std::string_view name, int& count, int settleFrames) {
  if (!press(name, settleFrames)) return false;
  ++count;
  return true;
}

// A finger on a harbour figure: down in one frame, up in the next.
bool Autoplay::tap(std::string_view name) {
  GameObject* o = live(name);
  if (!o) return false;
  Engine& e = game_.engine();
  // The middle of its tap area, which need not be the middle of its picture.
  const Vec2 p = o->worldPos() + (o->collider ? o->collider->offset : Vec2{});
  // Both halves are handed over now, and the two frames below let the press and the release land.
  // True means that the touch was sent, not that the figure answered, so callers wait for the
  // panel themselves.
  e.touchBegin(p);
  e.touchEnd(p);
  frames(2);
  return true;
}

// Sends half of a press. Each call with down set needs a later one without it, or the button stays
// held; fish() keeps a flag for each button it holds.
void Autoplay::hold(GameObject& obj, bool down) {
  Engine& e = game_.engine();
  e.dispatch([&] {
    if (down)
      e.pointerDownOn(obj);
    else
      e.pointerUpOn(obj, false);
  });
}

template <class Pred>
bool Autoplay::waitFor(Pred pred, int maxFrames) {
  // The condition is tested before each frame and once more after the last: a budget of 30 runs up
  // to 30 frames and tests up to 31 times. If it already holds, no frame runs.
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return true;
    game_.engine().frame();
  }
  if (pred()) return true;
  // Running out is counted and logged but is no error by itself; the caller decides whether the
  // day can go on.
  ++stuckSteps_;
  game_.world().log.debug("autoplay: a step ran out of frames in scene " + game_.engine().sceneName());
  return false;
}

void Autoplay::frames(int n) { game_.engine().frames(n); }

bool Autoplay::inScene(std::string_view name) const { return game_.engine().sceneName() == name; }

// ---------------------------------------------------------------- the day

int Autoplay::run(int days, std::ostream& out) {
  int done = 0;
  for (; done < days; ++done) {
    // A day that fails is not counted and ends the run. The closing line is still printed, from
    // wherever the game then stands.
    if (!playDay()) break;
    out << formatSummary(summary()) << std::endl;  // shown as each day ends
  }
  const DaySummary s = summary();
  const Tally& t = tally_;
  out << "autoplay " << done << " days money " << s.money << " score " << s.score << " fish " << s.fish << " trophies "
      << game_.world().HomeController.TrophyTotol << " trips " << t.trips << " sleeps " << t.sleeps << " festivals "
      << t.festivals << " plantings " << t.plantings << " harvests " << t.harvests << " dishes " << t.dishes
      << " deliveries " << t.deliveries << " exchanges " << t.exchanges << " surveys " << t.surveys << " pickups "
      << t.pickups << " spins " << t.spins << " purchases " << t.purchases << " stuck " << stuckSteps_ << "\n";
  return done;
}

// Each try looks at the scene the game is in, presses what leads out of it and waits for home.
// Eight tries bound the walk through several scenes in a row.
bool Autoplay::reachHome() {
  Engine& e = game_.engine();
  // With no scene loaded yet there is nothing to press, so the bot loads the first one itself.
  if (e.sceneName().empty()) e.loadScene("Main");
  // A harbour that goes straight on to a festival's saved results is not home yet.
  auto atHome = [&] {
    if (!inScene("Home")) return false;
    const auto* home = e.findObjectOfType<HomeController>();
    // A home scene without its controller also counts as home; only a running festival show holds
    // the bot back.
    return !(home && home->FestivalShowRunning());
  };
  for (int tries = 0; tries < 8; ++tries) {
    if (atHome()) {
      frames(2);  // past the home start, which may go straight on to the results
      if (atHome()) return true;
      continue;
    }
    const std::string scene = e.sceneName();
    if (scene == "Home") {
      // The scene is Home but atHome() said no, so the festival show is running and is about to
      // leave. Wait for that change first.
      waitFor([&] { return !inScene("Home"); }, kSceneChange);
    } else if (scene == "Main") {
      // The two prompts are put off before the start button is pressed. Whichever is absent just
      // refuses the press.
      press("NotNowButton");
      press("LaterButton");
      press("StartGameButton");
    } else if (scene == "Game") {
      press("GoHomeButton");
    } else if (scene == "Endday") {
      // The result is not needed, since the next try looks at the scene again.
      endOfDay();
    } else if (scene == "Sleep") {
      press("SleepButton");
    } else if (scene == "EndFestival") {
      if (waitFor([&] { return canPress("NextDayButton"); }, kCountUp)) press("NextDayButton");
      if (waitFor([&] { return canPress("EndFestivalNextDayButton"); }, kShort)) press("EndFestivalNextDayButton");
    }
    waitFor(atHome, kSceneChange);
  }
  return false;
}

bool Autoplay::playDay() {
  if (!reachHome()) return false;
  // Counts from 0 and moves on only when a day is completed, so a failed day keeps its number.
  const int dayIndex = daysPlayed_;
  if (hooks_.homeStart) hooks_.homeStart(game_);
  welcome();
  closePopups();
  bool ended = false;
  // festival() returns true once the day is over and the bot is home. On false the ordinary day
  // below is played instead.
  if (live("FestivalPopup1Button") || live("FestivalPopup2Button") || live("StartFestivalButton")) ended = festival();
  if (!ended) {
    // The order spends money on gear first, then on plots and seeds, then on the kitchen. Cooking
    // follows the kitchen shop and delivery follows cooking, so that what one step yields is there
    // for the next.
    equipment();
    farm();
    seedShop();
    kitchenShop();
    cook();
    deliver();
    exchange();
    dive();
    lottery();
    closePopups();
    // Every fifth day is a rest day.
    ended = dayIndex % 5 == 4 ? sleep() : trip();
    // Bed is the way out when the trip did not end the day, and a second try when sleep() itself
    // failed on a rest day.
    if (!ended) ended = sleep();
  }
  if (!ended || !reachHome()) {
    game_.world().log.debug("autoplay: the day did not end; scene " + game_.engine().sceneName());
    return false;
  }
  // Counted before the hook runs, so a watcher that reads daysPlayed() sees this day included.
  ++daysPlayed_;
  if (hooks_.dayEnd) hooks_.dayEnd(game_, summary());
  return true;
}

void Autoplay::welcome() {
  // Either object marks the first visit; on other days this returns without a press. The presses
  // below follow the order of the pages, each with a frame for the next page to come up.
  if (!live("FirstHomeUI") && !live("FirstHomeButton")) return;
  press("FirstHomeButton");
  press("First1Next");
  press("First2Next");
  press("GiftAcceptButton");
}

void Autoplay::closePopups() {
  // Closing one panel can uncover another, so the list is gone through up to three times, stopping
  // after a round in which no button took a press.
  for (int round = 0; round < 3; ++round) {
    bool any = false;
    // The |= calls press() for each name even when an earlier one succeeded; a short-circuiting ||
    // would skip the rest of the list.
    for (const char* name : kClosers) any |= press(name);
    if (!any) break;
  }
}

// Opens a harbour panel by tapping its figure, or by the day's icon.
bool Autoplay::openPanel(std::string_view figure, std::string_view icon, std::string_view panel) {
  // An open panel needs no tap. An empty figure or icon name skips that way in.
  if (live(panel)) return true;
  if (!game_.world().HomeController.clickReady) closePopups();
  // If the tap is sent but the panel does not show, this wait adds a stuck step even when the icon
  // then opens it.
  if (!figure.empty() && tap(figure) && waitFor([&] { return live(panel) != nullptr; }, kShort)) return true;
  if (!icon.empty() && press(icon) && waitFor([&] { return live(panel) != nullptr; }, kShort)) return true;
  return false;
}

void Autoplay::equipment() {
  const World& w = game_.world();
  // The second rod first, then the engine for the far ground, then the tank.
  const bool wantsRod = w.DataSave.Rod2 == 0 && w.HomeController.Money >= 1500;
  // Each purchase waits for the one before: the engine needs the rod, the tank needs the engine.
  // So engine and tank are not both wanted on one visit.
  const bool wantsEngine = w.DataSave.Rod2 == 1 && w.DataSave.Engine2 == 0 && w.HomeController.Money >= 2500;
  const bool wantsTank = w.DataSave.Engine2 == 1 && w.DataSave.Tank2 == 0 && w.HomeController.Money >= 1500;
  // Owning the engine is not enough: trip() goes to the far ground only when EngineChange is 1, so
  // an owned engine that is not in use also sends the bot to the shop.
  const bool wantsUse = w.DataSave.Engine2 == 1 && w.DataSave.EngineChange != 1;
  if (!(wantsRod || wantsTank || wantsEngine || wantsUse)) return;
  if (!press("ShopButton") || !waitFor([&] { return live("BuyItemCloseButton") != nullptr; }, kShort)) return;
  if (wantsRod && press("BuyRodTab")) pressCounting("BuyRod2Button", tally_.purchases);
  if (wantsTank && press("BuyTankTab")) pressCounting("BuyTank2Button", tally_.purchases);
  if ((wantsEngine || wantsUse) && press("BuyEngineTab")) {
    if (wantsEngine) pressCounting("BuyEngine2Button", tally_.purchases);
    press("OwnEngine2Button");
  }
  closePopups();
}

void Autoplay::farm() {
  World& w = game_.world();
  if (w.DataSave.Farm == 0) return;
  if (!openPanel("FarmRaft", "IconHarvest", "HarvestUI")) return;
  static constexpr std::array kHarvest = {"HarvestButton1", "HarvestButton2", "HarvestButton3"};
  static constexpr std::array kPlant = {"PlantButton1", "PlantButton2", "PlantButton3"};
  // Harvest comes before planting, so a plot emptied here can be sown again in the loop below.
  for (const char* h : kHarvest) pressCounting(h, tally_.harvests, 2);
  for (const char* p : kPlant) {
    if (!press(p)) continue;
    // The richest seed stock goes in first.
    const SeedRow* best = nullptr;
    // Only a larger stock replaces the best so far. With 2 mushroom, 5 tomato and 5 carrot seeds,
    // tomato replaces mushroom and carrot, being equal, does not replace tomato.
    for (const SeedRow& s : kSeeds)
      if (w.DataSave.*s.stock > 0 && canPress(s.plant) && (!best || w.DataSave.*s.stock > w.DataSave.*best->stock))
        best = &s;
    // With no seed to sow, the chooser that the plant button opened is shut again so that it does
    // not cover the next plot.
    if (best)
      pressCounting(best->plant, tally_.plantings);
    else
      press("PopupPlant1BackButton");
  }
  closePopups();
}

void Autoplay::seedShop() {
  World& w = game_.world();
  const int money = w.HomeController.Money;
  int seeds = 0;
  for (const SeedRow& s : kSeeds) seeds += w.DataSave.*s.stock;
  // The first plot is wanted whatever the money, the second from 2500 and the third from 5000.
  // With three plots none is wanted.
  const bool wantsPlot =
      w.DataSave.Farm == 0 || (w.DataSave.Farm == 1 && money >= 2500) || (w.DataSave.Farm == 2 && money >= 5000);
  // Without a plot to buy, the visit pays off only when fewer than 3 seeds of all kinds are left
  // and at least 400 is in hand.
  if (!wantsPlot && (seeds >= 3 || money < 400)) return;
  if (!openPanel("PeopleHomeGardener", "IconPlantButton", "PlantUI")) return;
  if (wantsPlot) {
    press("PlantPageNext2");
    // The number of plots owned is also the index of the next one: with Farm at 1 the button is
    // BuyFarmPotButton[1].
    const int plot = w.DataSave.Farm;
    if (plot < 3) pressCounting("BuyFarmPotButton[" + std::to_string(plot) + "]", tally_.purchases);
    press("PlantPageBack1");
  }
  // Money is read again here, because the plot may just have been paid for; the earlier copy would
  // be too high.
  if (seeds < 3 && w.HomeController.Money >= 400) {
    // The kind changes with the days: when daysPlayed_ is 8, 8 % 6 gives row 2, carrots.
    const SeedRow& s = kSeeds[static_cast<std::size_t>(daysPlayed_) % kSeeds.size()];
    // A refusal may mean that the seed is on the other page, so the page is turned and the press
    // tried once more.
    if (!pressCounting(s.buy, tally_.purchases)) {
      press("PlantPageNext2");
      pressCounting(s.buy, tally_.purchases);
    }
  }
  closePopups();
  // A new plot or new seeds are planted at once.
  farm();
}

void Autoplay::kitchenShop() {
  World& w = game_.world();
  const bool wantsStove = w.DataSave.Stove == 0;
  if (!wantsStove && w.HomeController.Money < 800) return;
  if (!openPanel("PeopleHomeCook", "IconKitChenButton", "KitchenUI")) return;
  if (wantsStove) pressCounting("BuyStoveButton[0]", tally_.purchases);
  // A better stove once the money is there.
  const int stove = w.DataSave.Stove;
  // The stove count is the index of the next stove: 1 with 3000 in hand buys [1], 2 with 5000 buys
  // [2]. The count was read after the first purchase above, so one visit can buy twice.
  if ((stove == 1 && w.HomeController.Money >= 3000) || (stove == 2 && w.HomeController.Money >= 5000))
    pressCounting("BuyStoveButton[" + std::to_string(stove) + "]", tally_.purchases);
  // Four pantry goods a visit, in turn.
  for (int k = 0; k < 4; ++k) {
    // Four steps a day through six goods: day 0 takes 0 to 3, day 1 takes 4, 5, 0, 1 and day 2
    // takes 2 to 5, after which the round starts again.
    const char* item = kPantry[static_cast<std::size_t>(daysPlayed_ * 4 + k) % kPantry.size()];
    // Tested before each item, so buying stops once less than 600 is left.
    if (w.HomeController.Money >= 600) pressCounting(item, tally_.purchases);
  }
  closePopups();
}

void Autoplay::cook() {
  if (game_.world().DataSave.Stove == 0) return;
  if (!openPanel("KitchenBase", "IconCookButton", "CookUI")) return;
  for (const auto& entry : kDishes) {
    const auto& dish = entry.first;
    const auto& ok = entry.second;
    if (!canPress(dish)) continue;
    press(dish);
    // The confirming button may take a while to become pressable. A dish is counted when that
    // button takes the press, not when the dish is chosen.
    if (waitFor([&] { return canPress(ok); }, kEffect)) pressCounting(ok, tally_.dishes, 2);
  }
  closePopups();
}

void Autoplay::deliver() {
  if (!openPanel("BirdDelivery", "IconDeliveryButton", "DeliveryUI")) return;
  for (const char* d : kDeliveries) {
    for (int k = 0; k < 3 && canPress(d); ++k) {
      pressCounting(d, tally_.deliveries);
      // The wait ends when the button can be pressed again or has gone from the panel. Either way
      // the extra frames below follow before the next delivery is tried.
      waitFor([&] { return canPress(d) || !live(d); }, kEffect);
      frames(kEffect / 2);
    }
  }
  closePopups();
}

void Autoplay::exchange() {
  if (!openPanel("PeopleExchange", "IconExchange", "ExchangeUI")) return;
  static constexpr std::array kOrders = {"ButtonExchange1", "ButtonExchange2", "ButtonExchange3"};
  for (const char* o : kOrders) {
    if (!canPress(o)) continue;
    pressCounting(o, tally_.exchanges);
    frames(kEffect);
  }
  closePopups();
}

void Autoplay::dive() {
  const World& w = game_.world();
  // A set survey flag is reason enough to visit, for the pickups, even with too little food for a
  // new survey.
  const bool ready = w.DataSave.Survey1 || w.DataSave.Survey2 || w.DataSave.Survey3 || w.DataSave.Survey4;
  // The limit of 20 food is the same one that is tested below before a survey is started.
  if (!ready && w.HomeController.Food < 20) return;
  // The cat sits at home, or shows where it is diving or digging.
  const bool tapped = tap("CatPlayer") || tap("CatDiving") || tap("CatDig");
  if (!tapped || !waitFor([&] { return live("CatChooseDiving") != nullptr; }, kShort)) {
    closePopups();
    return;
  }
  // Even day counts dive and odd ones dig; the same choice picks the survey button further down.
  const bool digging = daysPlayed_ % 2 == 1;
  press(digging ? "CatChooseMining" : "CatChooseDiving", 2);
  static constexpr std::array kPickups = {"PickupButton1", "PickupButton2", "PickupButton3", "PickupButton4"};
  for (const char* p : kPickups) pressCounting(p, tally_.pickups, 2);
  if (game_.world().HomeController.Food >= 20)
    pressCounting(digging ? "SurveyButton3" : "SurveyButton1", tally_.surveys, 2);
  closePopups();
}

void Autoplay::lottery() {
  World& w = game_.world();
  if (w.Player.TrashScore <= 0) return;
  if (!openPanel("PeopleHomeLotery", "IconLoteryButton", "LoteryUI")) return;
  // Up to five spins, fewer when the trash score is used up or the button refuses.
  for (int spin = 0; spin < 5 && w.Player.TrashScore > 0 && canPress("LoterySpinButton"); ++spin) {
    pressCounting("LoterySpinButton", tally_.spins);
    // SpinKnob at 0 is taken as the wheel standing still; the next spin is not tried before that
    // or the end of the budget.
    waitFor([&] { return w.Wheels.SpinKnob == 0; }, kSpin);
    frames(2);
  }
  // closePopups() can shut the panel only through a button that takes the press, so the close
  // button has to be ready first.
  waitFor([&] { return canPress("LoteryCloseButton"); }, kSpin);
  closePopups();
}

// True means that the show was played and the bot is home again. False covers an entry that could
// not be made and a wait that ran out.
bool Autoplay::festival() {
  // Back on a day whose entry was made before, the show is next.
  if (!canPress("StartFestivalButton")) {
    press("FestivalPopup1Button");
    press("FestivalPopup2Button");
    press("ButtonChoose1");
    bool picked = false;
    for (const char* v : kFestivalPicks)
      if (canPress(v)) {
        picked = press(v);
        break;
      }
    if (!picked) {
      // Nothing to enter: not this time, and on with the day.
      press("FestivalChooseSkipButton");
      closePopups();
      return false;
    }
    press("ChooseOk");
  }
  if (!press("StartFestivalButton")) {
    closePopups();
    return false;
  }
  // The show gets twice the usual scene budget, 1800 frames, and is counted only once the results
  // scene is there.
  if (!waitFor([&] { return inScene("EndFestival"); }, kSceneChange * 2)) return false;
  ++tally_.festivals;
  if (waitFor([&] { return canPress("NextDayButton"); }, kCountUp)) press("NextDayButton");
  if (waitFor([&] { return canPress("EndFestivalNextDayButton"); }, kShort)) press("EndFestivalNextDayButton");
  return waitFor([&] { return inScene("Home"); }, kSceneChange);
}

bool Autoplay::sleep() {
  // The menu button toggles: press it only while the menu is shut.
  for (int k = 0; k < 2 && !canPress("SleepButton"); ++k) press("Menu");
  if (!waitFor([&] { return canPress("SleepButton"); }, kShort)) {
    game_.world().log.debug(std::string("autoplay: no way to bed; menu ") + (live("Menu") ? "shown" : "hidden") +
                            (canPress("Menu") ? " pressable" : "") + (live("SleepButton") ? " sleep shown" : "") +
                            (game_.world().HomeController.clickReady ? " gate open" : " gate shut"));
    closePopups();
    return false;
  }
  // No frame is run after this press, so that the hook below still finds the home controller
  // before the scene changes.
  press("SleepButton", 0);
  afterHomeSave();
  if (!waitFor([&] { return inScene("Sleep"); }, kSceneChange)) return false;
  ++tally_.sleeps;
  // The Sleep scene has a button of the same name. Because the name is looked up anew, this
  // presses that one and not the one in the home menu.
  if (waitFor([&] { return canPress("SleepButton"); }, kSceneChange)) press("SleepButton");
  return waitFor([&] { return inScene("Home"); }, kSceneChange * 2);
}

void Autoplay::afterHomeSave() {
  // Without a watcher, or when no home controller is found, nothing happens.
  if (!hooks_.homeSaved) return;
  if (auto* home = game_.engine().findObjectOfType<HomeController>()) hooks_.homeSaved(game_, *home);
}

bool Autoplay::trip() {
  const World& w = game_.world();
  if (!tap("Boat") || !waitFor([&] { return live("Go100mButton") != nullptr; }, kShort)) {
    game_.world().log.debug("autoplay: the boat did not answer");
    closePopups();
    return false;
  }
  // The far ground needs the engine owned, in use and its button pressable; otherwise the trip
  // goes to the near one.
  const bool far = w.DataSave.Engine2 == 1 && w.DataSave.EngineChange == 1 && canPress("Go200mButton");
  // As in sleep(), no frame is run before the hook, so the home controller can still be found.
  press(far ? "Go200mButton" : "Go100mButton", 0);
  afterHomeSave();
  if (!waitFor([&] { return inScene("Game"); }, kSceneChange)) return false;
  ++tally_.trips;
  // One frame lets the new scene begin before its help button is looked for.
  frames(1);
  press("HelpOkButton");
  fish();
  return endOfDay();
}

void Autoplay::fish() {
  Engine& e = game_.engine();
  const World& w = game_.world();
  // These three pointers are kept for the whole trip. They belong to the Game scene, so the loop
  // tests the scene before each use.
  GameObject* cast = e.find("CastButton");
  GameObject* hook = e.find("HookButton");
  GameObject* reel = e.find("ReelButton");
  if (!cast || !hook || !reel) return;
  // These record what the bot is holding, so that down and up are sent once per change and not on
  // every frame.
  bool casting = false, reeling = false;
  int held = 0, casts = 0;
  for (int f = 0; f < kTripFrames && inScene("Game"); ++f) {
    const int stage = w.GameController.ChangeRodButton;
    // The stage can move on while the reel is held, so the button is let go here before the new
    // stage is handled.
    if (stage != kRodReel && reeling) {
      hold(*reel, false);
      reeling = false;
    }
    switch (stage) {
      case kRodCast:
        if (!cast->activeInHierarchy() || w.Player.PlayerMovement > kAnglerCharging) break;
        // The first pass presses the button and later passes watch the bar. Casts 0 and 1 let go
        // at 0.815 and cast 2 at 0.6, then the pattern repeats; 150 passes end the hold if the bar
        // does not get that far.
        if (!casting) {
          hold(*cast, true);
          casting = true;
          held = 0;
        } else if (w.LongClickButton.FillLongClick >= (casts % 3 == 2 ? 0.6f : 0.815f) || ++held >= 150) {
          // Let go inside the sweet spot of the charge bar, and now and then
          // a plain cast, as a player does.
          ++casts;
          hold(*cast, false);
          casting = false;
        }
        break;
      case kRodHook:
        // The stage alone is not enough: the press waits until a fish is on and the bite is
        // showing.
        if (w.HookClick.FishOn == 1 && w.HookClick.CheckHook == kBiteShowing) e.press(*hook);
        break;
      case kRodReel: {
        // The reel is held while fishTime is ahead of hookTime and let go as soon as it is not.
        // The test below sends only the changes.
        const bool want = w.SpinClick.fishTime > w.SpinClick.hookTime;
        if (want != reeling && reel->activeInHierarchy()) {
          hold(*reel, want);
          reeling = want;
        }
        break;
      }
      case 3:
        // Both values must be 1 before the catch is dealt with; until then frames simply pass.
        if (w.BaitOnFish.GetNewFish != 1 || w.Player.FishWeighed != 1) break;
        // Trash is tried first and Keep only when that press is refused. No settle frames are
        // needed, because the loop runs one itself.
        if (!press("TrashButton", 0)) press("KeepButton", 0);
        break;
      default:
        break;
    }
    // The loop body runs exactly one frame per pass, so the loop's limit and the count in held are
    // both in frames.
    e.frame();
  }
  // Reached with the scene still on Game when the budget ran out; the button then asks for the way
  // home so that endOfDay() has something to wait for.
  if (inScene("Game")) press("GoHomeButton");
}

bool Autoplay::endOfDay() {
  if (!waitFor([&] { return inScene("Endday"); }, kSceneChange)) return false;
  // The popup need not come. If it does not, the short wait costs a stuck step and the totals are
  // handled all the same.
  if (waitFor([&] { return canPress("PopupNextButton"); }, kShort)) press("PopupNextButton");
  // The totals count up at 500 a second: a big day takes a while.
  if (waitFor([&] { return canPress("NextDayButton"); }, kCountUp)) press("NextDayButton");
  return waitFor([&] { return inScene("Home"); }, kSceneChange);
}

// ---------------------------------------------------------------- console

void addAutoplayCommand(Console& console, Game& game) {
  // The command keeps references to both, so the console and the game must outlive its
  // registration.
  console.addCommand("autoplay", [&console, &game](const std::vector<ConsoleToken>& args, int lineNo) {
    int days = 0;
    if (args.size() == 2) {
      const std::string& t = args[1].text;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), days);
      // The whole word must be a number: "12x" parses as 12 but stops at the x, so days goes back
      // to 0 and the usage error follows.
      if (ec != std::errc() || p != t.data() + t.size()) days = 0;
    }
    if (days <= 0) {
      console.out() << "error: line " << lineNo << ": autoplay DAYS (a whole number above 0)\n";
      // Status 2 makes Console::run() end the script, while the 1 returned below for a short run
      // lets it carry on.
      return 2;
    }
    // A new bot for each command, so the tallies, the rotations and the rest-day count start from
    // 0 every time.
    Autoplay bot(game);
    return bot.run(days, console.out()) == days ? 0 : 1;
  });
}

}  // namespace hd
