/*
 * Takes a bite from its schedule to the strike. When the shared aa is 0, Update draws a bite case,
 * starts BiteAfter and sets aa to 1, so one bite is scheduled until aa is 0 again. BiteAfter
 * raises the bite, and Update then drains FishTimeHook while it shows. A press in that time
 * becomes a strike, and HandOver moves the rod stage on to the reel; if the time runs out, the
 * cast fails as a missed bite.
 */
#include "trip/hook.h"

#include "engine/engine.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"

namespace hd {

namespace {
struct BiteCase {
  const char* line;
  float wait;  // seconds with the standard bait
};
constexpr BiteCase kBiteCases[3] = {{"เคส 1", 7}, {"เคส 2", 8}, {"เคส 3", 9}};
// Must stay below the shortest wait of 7 seconds, or the delay would no longer be positive.
constexpr float kBaitHeadStart = 3;
}  // namespace

void HookClick::Describe(ClassBuilder<HookClick>& b) {
  HD_FIELDS(b, HookClick, x, a, FishOnObject, HookImage, fillImage, ClickButton, CheckHookText, FishOnText,
            FishTime2Text, FishTimeText, xText, aText, xxText)
}

// Case 2 waits 9 seconds, or 9 - 3 = 6 with the upgraded bait. A case outside 0..2 uses the wait
// of case 0.
float HookClick::BiteDelay(int biteCase, bool upgradedBait) {
  const float wait = kBiteCases[biteCase >= 0 && biteCase < 3 ? biteCase : 0].wait;
  return upgradedBait ? wait - kBaitHeadStart : wait;
}

void HookClick::setFill(float f) {
  if (fillImage && fillImage->image) fillImage->image->fill = f;
}

void HookClick::Start() {
  World& w = world();
  SetActive(HookImage, false);
  StopAllCoroutines();
  // 1 is a full strike window; Update counts it down to 0.
  w.HookClick.FishTimeHook = 1;
  w.HookClick.CheckHook = kNoBite;
  w.HookClick.FishOn = 0;
}

Routine HookClick::BiteAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  World& w = world();
  w.HookClick.CheckHook = kBiteShowing;
  SetActive(HookImage, true);
  w.HookClick.FishOn = 1;
  w.events.emit(GameEvent::Bite);
}

void HookClick::Update() {
  World& w = world();
  auto& h = w.HookClick;
  text_.at(CheckHookText, shown_[0], TextOut::keyOf(h.CheckHook)).add("CheckHook :").add(h.CheckHook).done();
  text_.at(FishOnText, shown_[1], TextOut::keyOf(h.FishOn)).add("FishOn :").add(h.FishOn).done();
  text_.at(FishTime2Text, shown_[2], TextOut::fixedKey(h.FishTimeHook, 2))
      .add("FishTime : ")
      .fixed(h.FishTimeHook, 2)
      .done();
  text_.at(xText, shown_[3], TextOut::keyOf(x)).add("x : ").add(x).done();
  text_.at(aText, shown_[4], TextOut::keyOf(a)).add("a : ").add(a).done();
  text_.at(xxText, shown_[5], TextOut::keyOf(h.xx)).add("ความยาก : ").add(h.xx).done();

  if (h.aa == 0) {
    // x must stay within 0..2: BiteDelay guards its index, but the log line below uses x directly.
    x = w.random.range(0, 3);
    StartCoroutine(BiteAfter(BiteDelay(x, w.DataSave.BaitChange == 1)));
    w.log.debug(kBiteCases[x].line);
    h.aa = 1;
  }
  fishOn_.set(ClickButton, h.FishOn != 0);
  // Empties the bar first; while a bite shows, the branch below fills it again in the same frame,
  // so it stays empty at other times.
  if (h.FishTimeHook <= 1) setFill(0);
  if (h.FishTimeHook <= 0) {
    // The bite was missed: back to the cast.
    failCast(w, kMissedBite);
    SetActive(HookImage, false);
  }
  // The strike prompt stands only while a bite can be struck: a missed bite
  // or a new cast takes it away with the bite.
  if (HookImage && HookImage->activeSelf() && !BiteShowing(w)) SetActive(HookImage, false);
  if (h.CheckHook == kBiteShowing) {
    SetActive(FishOnObject, true);
    // A quarter per second makes the full window last 4 seconds: after one second FishTimeHook is
    // 0.75, and the bar shows the same share.
    h.FishTimeHook -= 0.25f * engine().deltaTime();
    setFill(h.FishTimeHook);
    text_.at(FishTimeText, shown_[6], TextOut::fixedKey(h.FishTimeHook, 2))
        .add("ปลาหนี : ")
        .fixed(h.FishTimeHook, 2)
        .done();
  } else {
    SetActive(FishOnObject, false);
    // This also ends kBiteStruck, which therefore lasts only from the press to the next pass
    // through here.
    h.CheckHook = kNoBite;
  }
}

// The angler's strike pose is set at once by the press, while the reel stage follows half a second
// later.
Routine HookClick::HandOver() {
  co_await WaitForSeconds{0.5};
  world().GameController.ChangeRodButton = kRodReel;
}

void HookClick::OnPointerDown() {
  World& w = world();
  // A press once the window has run out is not a strike, whichever runs first in the frame.
  if (w.HookClick.FishOn != 1 || w.HookClick.FishTimeHook <= 0) return;
  auto& s = w.SpinClick;
  // The reel's shared values are reset before HandOver opens its stage, so nothing is left from an
  // earlier fight.
  s.timeAmount = 0;
  s.currentTime = 0;
  s.hookTime = 1;
  s.PointerDown = false;
  s.lineTime = 1;
  w.Player.PlayerMovement = kAnglerStrike;
  SetActive(HookImage, false);
  w.HookClick.CheckHook = kBiteStruck;
  if (ClickButton) ClickButton->SetBool("Hook", true);
  w.log.debug("HookOn");
  w.events.emit(GameEvent::Strike);
  StartCoroutine(HandOver());
}

// Runs on a release whether or not the press was a strike.
void HookClick::OnPointerUp() {
  World& w = world();
  w.log.debug("OnPointerUp");
  if (ClickButton) ClickButton->SetBool("Hook", false);
  w.SpinClick.fishPrefab = 0;
}

}  // namespace hd
