/*
 * Runs the end-of-day result screen and the step home from it. EndDayScript turns the trip's
 * tallies into score and money totals kept in the world, then climbs the shown score, rates it,
 * climbs the money and finally reveals the next-day button. PlayerEndday polls the rating from
 * that shared state and passes it to its animator. LoadEndgame credits the same totals, clears the
 * trip and starts the way home, so it depends on EndDayScript::Start having set them.
 */
#include "days/end_day.h"

#include <array>
#include <iterator>

#include "engine/engine.h"
#include "home/decor.h"
#include "state/fish_records.h"
#include "state/store_keys.h"
#include "state/trip_states.h"
#include "state/world.h"

namespace hd {

namespace {

// Catalogue ids.
constexpr const char* kGreetings[] = {
    "endday.greeting.1",
    "endday.greeting.2",
    "endday.greeting.3",
    "endday.greeting.4",
    "endday.greeting.5",
    "endday.greeting.6",
};

// Indexed by rating minus one, so the order must follow RatingForScore: a rating of 3 sets "Good".
constexpr const char* kRatingFlags[4] = {"Bad", "Normal", "Good", "Bast"};

// The trip's kept fish, in species order.
PerFish<int> tripTallies(World& w) {
  PerFish<int> t{};
  // Record numbers start at 1, array slots at 0; endday is a pointer to the GameController member
  // holding that species' count.
  for (const FishRecord& f : kFishRecords) t[static_cast<std::size_t>(f.number - 1)] = w.GameController.*f.endday;
  return t;
}

}  // namespace

// Zero clears all four flags, while 1 to 4 sets one and leaves the others as they were. Other
// values do nothing.
void PlayRatingFlags(GameObject* animator, const char* const (&flags)[4], int value) {
  if (!animator) return;
  if (value == 0) {
    for (const char* f : flags) animator->SetBool(f, false);
  } else if (value >= 1 && value <= 4) {
    animator->SetBool(flags[value - 1], true);
  }
}

// ---- EndDayScript

void EndDayScript::Describe(ClassBuilder<EndDayScript>& b) {
  HD_FIELDS(b, EndDayScript, CheckScore, CheckMoney, ShowScore, ShowMoney, PopupUI, EndGameUI, StarEffect,
            NextDayButton, FestivalMake, SliderSumScore, ShowScoreText, TotolScoreText, EndofDayText, TotolMoneyText,
            YearText, ShowMoneyText, PeopleEnddayText)
  for (const FishRecord& f : kFishRecords)
    b.element(perFishName("FishEndday", f.number, "Text"), &EndDayScript::countTexts,
              static_cast<std::size_t>(f.number - 1));
  HD_FIELDS(b, EndDayScript, Getfish, Tank, RodBoat, Kitchen, Engine, SeasonIcon, FarmBase, FarmBaseLv2, FarmBaseLv3,
            KitchenBase, ScoreTarget, MoneyTarget)
  HD_OPS(b, EndDayScript, Next, SkipCount)
}

// Integer division drops the remainder, and the bonus starts above 2000: a score of 2000 pays 400,
// 2001 pays 500.
int EndDayScript::MoneyForScore(int score) { return score / 5 + (score > 2000 ? 100 : 0); }

// Upper bounds are inclusive, so 500 rates 1 and 2000 rates 3. The result is never 0, which leaves
// 0 free to mean not yet rated.
int EndDayScript::RatingForScore(float score) {
  if (score <= 500) return 1;
  if (score <= 1200) return 2;
  if (score <= 2000) return 3;
  return 4;
}

// Searches from the highest species number down, so a trip with species 2 and 5 returns 5. With no
// fish it returns 0, and Start passes that on as a picture index as well.
int EndDayScript::BestFishPicture(const PerFish<int>& t) {
  for (int k = kFishCount; k >= 1; --k)
    if (t[static_cast<std::size_t>(k - 1)] >= 1) return k;
  return 0;
}

void EndDayScript::Start() {
  World& w = world();
  auto& day = w.EndDayScript;
  const PerFish<int> t = tripTallies(w);
  char buf[16];
  for (std::size_t i = 0; i < t.size(); ++i) SetText(countTexts[i], formatInt(buf, t[i]));
  SetText(YearText, formatInt(buf, w.HomeController.Year));
  SetText(EndofDayText, formatInt(buf, w.HomeController.Endofday));

  CheckScore = 0;
  ShowScore = 0;
  CheckMoney = 0;
  starsHeard_ = false;
  SetActive(PopupUI, true);
  SetActive(NextDayButton, false);
  w.events.emit(GameEvent::DayEnd);

  // The totals are fixed here; the climb, SkipCount and LoadEndgame::BackHome all read them later.
  day.TotolScore = w.GameController.SumScoreFish;
  day.TotolMoney = MoneyForScore(day.TotolScore);
  day.ScoreAnim = 0;
  SetActive(StarEffect, false);
  SetActive(FestivalMake, IsFestivalEve(w.HomeController.Endofday));

  DressHarbour(w, HarbourDecor{FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, &Kitchen, &RodBoat, &Tank, &Engine,
                               &SeasonIcon});
  ShowOnly(Getfish, BestFishPicture(t));
  SetTextId(PeopleEnddayText, kGreetings[w.random.range(0, static_cast<int>(std::size(kGreetings)))]);
}

void EndDayScript::Next() {
  SetActive(PopupUI, false);
  SetActive(EndGameUI, true);
  StartCoroutine(StartScoreCount());
}

// Jumps both values to their totals but leaves the rating, the stars and the button to the next
// Update, whose step() calls then report arrival. Does nothing until Next has opened the panel.
void EndDayScript::SkipCount() {
  if (!IsActive(EndGameUI)) return;
  auto& day = world().EndDayScript;
  CheckScore = 1;
  scoreCount_.finish(ShowScore, day.TotolScore, ShowScoreText, SliderSumScore);
  CheckMoney = 1;
  moneyCount_.finish(ShowMoney, day.TotolMoney, ShowMoneyText);
}

// Holds the score at zero for a second; Update starts climbing once CheckScore is 1.
Routine EndDayScript::StartScoreCount() {
  co_await WaitForSeconds{1.0};
  CheckScore = 1;
}

void EndDayScript::Update() {
  auto& day = world().EndDayScript;
  const float dt = engine().deltaTime();
  // The totals stand still while the shown values climb: printed again only when they change.
  if (!totalsValid_ || totalsShown_[0] != day.TotolScore || totalsShown_[1] != day.TotolMoney) {
    SetText(TotolScoreText, scoreCount_.format(static_cast<float>(day.TotolScore)));
    SetText(TotolMoneyText, formatInt(totalMoneyBuf_, day.TotolMoney));
    totalsShown_ = {day.TotolScore, day.TotolMoney};
    totalsValid_ = true;
  }
  // step() reports arrival on every later frame too, so starsHeard_ limits the event to one. At
  // 500 per second a total of 1000 takes about two seconds, and its 200 of money about 0.4 more.
  if (CheckScore == 1 && scoreCount_.step(ShowScore, day.TotolScore, dt, ShowScoreText, SliderSumScore)) {
    day.ScoreAnim = RatingForScore(ShowScore);
    if (!starsHeard_) world().events.emit(GameEvent::RatingStars, static_cast<float>(day.ScoreAnim));
    starsHeard_ = true;
    if (day.ScoreAnim == 4) SetActive(StarEffect, true);
    CheckMoney = 1;
  }
  // CheckMoney may have been set just above, so the money can start climbing in the frame that
  // rates the score.
  if (CheckMoney == 1 && moneyCount_.step(ShowMoney, day.TotolMoney, dt, ShowMoneyText)) SetActive(NextDayButton, true);
  SetActive(ScoreTarget, ShowScore < static_cast<float>(day.TotolScore));
  SetActive(MoneyTarget, ShowMoney < static_cast<float>(day.TotolMoney));
}

// ---- PlayerEndday

void PlayerEndday::Describe(ClassBuilder<PlayerEndday>& b) { HD_FIELDS(b, PlayerEndday, animator) }

void PlayerEndday::Start() {
  animator = &gameObject();
  // Clears the flags and records rating 0, so Update touches the animator again only when the
  // rating or the animator changes.
  rate(0);
}

void PlayerEndday::Update() { rate(world().EndDayScript.ScoreAnim); }

void PlayerEndday::rate(int value) {
  GameObject* anim = animator;
  // Its flags are its own, and setting them again for the same rating changes nothing.
  if (rated_.is(anim) && value == rating_) return;
  PlayRatingFlags(anim, kRatingFlags, value);
  rated_ = anim;
  rating_ = value;
}

// ---- LoadEndgame

void LoadEndgame::Describe(ClassBuilder<LoadEndgame>& b) {
  describeStep(b);
  HD_FIELDS(b, LoadEndgame, EndGameUI, transitionTime)
  HD_OPS(b, LoadEndgame, BackHome)
}

void LoadEndgame::Start() { ClickOne = 0; }

void LoadEndgame::BackHome() {
  World& w = world();
  // The credit runs after the day counters move and before the keys are written, so the save sees
  // the new money and score.
  const bool advanced = advanceDay(w, keys::kEndOfDayWrites, [&w] {
    w.GameController.ChangeRodButton = kRodCast;
    AddTo(w.HomeController.Money, w.EndDayScript.TotolMoney);
    AddTo(w.HomeController.Score, w.EndDayScript.TotolScore);
  });
  // A repeated press stops here, before the tallies are cleared or another load is requested.
  if (!advanced) return;
  SetActive(EndGameUI, false);
  for (const FishRecord& f : kFishRecords) w.GameController.*f.endday = 0;
  // Sold: in the same frame as the money, so the day is credited once.
  storeWriteAll(w, keys::kTripSale);
  w.prefs.setInt(keys::kTripOpen, 0);
  // Sets ClickOne, which makes advanceDay refuse any further press until Start resets it.
  goHome(*this);
}

}  // namespace hd
