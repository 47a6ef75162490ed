/*
 * Runs the reel fight, from the scripted fish marker to the landing or the lost fish.
 * SpinClick::FixedUpdate advances a step clock, looks it up in the grade's schedule and starts the
 * matching strength routine, which moves fishTime. The player moves hookTime by holding the
 * button, SliderMarker puts the markers where their sliders stand, and fishTriggerScript records
 * their contact in World. The next fixed step reads that contact to change the line strength and
 * the distance, which decide the outcome. ReelCoach only reads these values to choose its hint.
 */
#include "trip/reel.h"

#include <array>

#include "engine/engine.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"
#include "trip/game_controller.h"

namespace hd {

namespace {

// Steps 0..10 and reset of each family. Step 0 always runs from the saved
// marker down to 0; every routine ends on its limit except AIFish6Reset.
constexpr StrengthRoutine fromMemo(std::string_view name) { return {name, true, 0, false, 0, 0}; }
// Steps 1 to 11 of a family each start where the step before ends, so the marker does not jump if
// a routine has finished before the next begins.
constexpr StrengthRoutine rising(std::string_view name, float start, float limit) {
  return {name, false, start, true, limit, limit};
}
constexpr StrengthRoutine falling(std::string_view name, float start, float limit) {
  return {name, false, start, false, limit, limit};
}
// For a routine that ends somewhere other than its limit: AIFish6Reset falls past 0.6 and is then
// set to 0.5, the start of AIFish62, which the schedules run after a reset.
constexpr StrengthRoutine falling(std::string_view name, float start, float limit, float end) {
  return {name, false, start, false, limit, end};
}

// Families T (grades 0 and 5) and 2..7 (grades 1..4, 6, 7), each with its wait factor.
constexpr std::array<StrengthFamily, 7> kFamilies{{
    {0.1f,
     {{fromMemo("testTimeDemo"), rising("testTimeEx", 0, 0.5f), rising("testTimeEx2", 0.5f, 0.7f),
       falling("testTimeEx3", 0.7f, 0.2f), rising("testTimeEx4", 0.2f, 0.6f), rising("testTimeEx5", 0.6f, 0.9f),
       falling("testTimeEx6", 0.9f, 0.7f), falling("testTimeEx7", 0.7f, 0.3f), falling("testTimeEx8", 0.3f, 0.1f),
       rising("testTimeEx9", 0.1f, 0.4f), rising("testTimeEx10", 0.4f, 0.8f), falling("testTimeReset", 0.8f, 0.5f)}}},
    {0.125f,
     {{fromMemo("AIFish20"), rising("AIFish21", 0, 0.5f), rising("AIFish22", 0.5f, 0.9f),
       falling("AIFish23", 0.9f, 0.5f), rising("AIFish24", 0.5f, 0.6f), rising("AIFish25", 0.6f, 0.8f),
       falling("AIFish26", 0.8f, 0.3f), falling("AIFish27", 0.3f, 0.1f), rising("AIFish28", 0.1f, 0.5f),
       falling("AIFish29", 0.5f, 0.3f), rising("AIFish210", 0.3f, 0.7f), falling("AIFish2Reset", 0.7f, 0.5f)}}},
    {0.125f,
     {{fromMemo("AIFish30"), rising("AIFish31", 0, 0.3f), rising("AIFish32", 0.3f, 0.8f),
       falling("AIFish33", 0.8f, 0.1f), rising("AIFish34", 0.1f, 0.7f), rising("AIFish35", 0.7f, 0.9f),
       falling("AIFish36", 0.9f, 0.1f), rising("AIFish37", 0.1f, 0.7f), rising("AIFish38", 0.7f, 0.9f),
       falling("AIFish39", 0.9f, 0.2f), rising("AIFish310", 0.2f, 0.5f), falling("AIFish3Reset", 0.5f, 0.2f)}}},
    {0.2f,
     {{fromMemo("AIFish40"), rising("AIFish41", 0, 0.4f), rising("AIFish42", 0.4f, 0.9f),
       falling("AIFish43", 0.9f, 0.3f), rising("AIFish44", 0.3f, 0.8f), rising("AIFish45", 0.8f, 0.9f),
       falling("AIFish46", 0.9f, 0.2f), rising("AIFish47", 0.2f, 0.5f), rising("AIFish48", 0.5f, 0.7f),
       falling("AIFish49", 0.7f, 0.4f), rising("AIFish410", 0.4f, 0.8f), falling("AIFish4Reset", 0.8f, 0.4f)}}},
    {0.2f,
     {{fromMemo("AIFish50"), rising("AIFish51", 0, 0.7f), rising("AIFish52", 0.7f, 0.9f),
       falling("AIFish53", 0.9f, 0.5f), rising("AIFish54", 0.5f, 0.9f), falling("AIFish55", 0.9f, 0.1f),
       rising("AIFish56", 0.1f, 0.5f), rising("AIFish57", 0.5f, 0.9f), falling("AIFish58", 0.9f, 0.4f),
       falling("AIFish59", 0.4f, 0.1f), rising("AIFish510", 0.1f, 0.9f), falling("AIFish5Reset", 0.9f, 0.7f)}}},
    {0.125f,
     {{fromMemo("AIFish60"), rising("AIFish61", 0, 0.5f), rising("AIFish62", 0.5f, 0.7f),
       falling("AIFish63", 0.7f, 0.2f), rising("AIFish64", 0.2f, 0.9f), falling("AIFish65", 0.9f, 0.4f),
       rising("AIFish66", 0.4f, 0.6f), rising("AIFish67", 0.6f, 0.8f), falling("AIFish68", 0.8f, 0.7f),
       falling("AIFish69", 0.7f, 0.2f), rising("AIFish610", 0.2f, 0.8f), falling("AIFish6Reset", 0.8f, 0.6f, 0.5f)}}},
    {1.0f / 6,
     {{fromMemo("AIFish70"), rising("AIFish71", 0, 0.3f), rising("AIFish72", 0.3f, 0.5f),
       falling("AIFish73", 0.5f, 0.1f), rising("AIFish74", 0.1f, 0.8f), falling("AIFish75", 0.8f, 0.2f),
       rising("AIFish76", 0.2f, 0.5f), rising("AIFish77", 0.5f, 0.9f), falling("AIFish78", 0.9f, 0.5f),
       falling("AIFish79", 0.5f, 0.1f), rising("AIFish710", 0.1f, 0.8f), falling("AIFish7Reset", 0.8f, 0.5f)}}},
}};

constexpr int R = kResetStep;
// Steps 0 and 1 come once; steps 2 to 10 and the reset then repeat, twice here and three times in
// schedule B. Times must be whole numbers in rising order, as FixedUpdate looks for an exact match
// with timeAmount.
constexpr SchedulePoint kScheduleA[] = {{10, 0},   {50, 1},   {100, 2},   {150, 3},  {200, 4},  {300, 5},
                                        {400, 6},  {500, 7},  {600, 8},   {700, 9},  {800, 10}, {900, R},
                                        {1000, 2}, {1100, 3}, {1200, 4},  {1300, 5}, {1400, 6}, {1500, 7},
                                        {1600, 8}, {1700, 9}, {1800, 10}, {1900, R}};
constexpr SchedulePoint kScheduleB[] = {{10, 0},   {50, 1},   {100, 2},   {150, 3},  {200, 4},  {250, 5},  {300, 6},
                                        {350, 7},  {400, 8},  {450, 9},   {500, 10}, {600, R},  {650, 2},  {700, 3},
                                        {750, 4},  {900, 5},  {1000, 6},  {1150, 7}, {1200, 8}, {1250, 9}, {1300, 10},
                                        {1450, R}, {1500, 2}, {1550, 3},  {1600, 4}, {1650, 5}, {1700, 6}, {1750, 7},
                                        {1800, 8}, {1850, 9}, {1900, 10}, {1950, R}};

// Bite grade -> routine family (0 = T, 1..6 = families 2..7) and schedule.
struct GradePlan {
  int family;
  bool scheduleB;
};
// Indexed by grade. Grade 5 reuses family T with the other schedule, which is why grades 6 and 7
// sit at family indexes 5 and 6.
constexpr GradePlan kPlans[8] = {{0, false}, {1, false}, {2, false}, {3, false},
                                 {4, false}, {0, true},  {5, false}, {6, false}};

// Lies beyond the last point of both schedules (1900 and 1950), so the scripted moves are over
// when the distance starts to jump.
constexpr float kExhausted = 2000;
// The Meter value at which the fish gets away.
constexpr float kEscape = 15;

}  // namespace

// Outside the ranges the result is an empty ref, which tests false. Grade 6 at step 1 goes through
// family index 5 to AIFish61, with wait factor 0.125. The pointer leads into a constant table, so
// a routine may hold it across its waits.
StrengthRef strengthFor(int grade, int step) {
  if (grade < 0 || grade > 7 || step < 0 || step >= kStrengthSteps) return {};
  const StrengthFamily& f = kFamilies[static_cast<std::size_t>(kPlans[grade].family)];
  return {&f.steps[static_cast<std::size_t>(step)], f.waitFactor};
}

StrengthRef strengthNamed(std::string_view name) {
  for (const StrengthFamily& f : kFamilies)
    for (const StrengthRoutine& r : f.steps)
      if (r.name == name) return {&r, f.waitFactor};
  return {};
}

// An unknown grade gets an empty span, so a loop over it finds no point.
std::span<const SchedulePoint> scheduleFor(int grade) {
  if (grade < 0 || grade > 7) return {};
  if (kPlans[grade].scheduleB) return kScheduleB;
  return kScheduleA;
}

// ---------------------------------------------------------------- SpinClick

void SpinClick::Describe(ClassBuilder<SpinClick>& b) {
  HD_FIELDS(b, SpinClick, fishMemo, sliderhookBar, sliderFishBar, LineBar, SpinImage, ClickButton, c, d,
            PointerDownText, testTimeDemoText, hookText, MeterText, lineText, fishText, CaseText, timeAmountText,
            currentTimeText)
  HD_OPS(b, SpinClick, BackClickButton, SpinClickButton, DestroyFishPrefab, Reset)
}

void SpinClick::setFishBar(float v) {
  if (sliderFishBar && sliderFishBar->slider) sliderFishBar->slider->setValue(v);
}

// Prepares a new fight. Old routines are stopped first, since one left running would go on writing
// fishTime. fishMemo is not cleared: step 0 starts from it, so the fish marker carries on from
// where the last fight left it. Clearing fishPrefab lets the next landing spawn a catch.
void SpinClick::Start() {
  World& w = world();
  StopAllCoroutines();
  strength_ = 0;
  if (LineBar && LineBar->image) LineBar->image->fill = 0;
  auto& s = w.SpinClick;
  s.hookTime = 1;
  s.fishTime = 0;
  s.lineTime = 1;
  SetActive(SpinImage, true);
  w.Player.PlayerMovement = kAnglerReeling;
  s.fishPrefab = 0;
  s.timeAmount = 0;
  s.currentTime = 0;
  s.x = 0;
}

void SpinClick::OnPointerDown() {
  World& w = world();
  // With no distance left the press is ignored, so it cannot replace the landed state with the
  // held one.
  if (!(w.SpinClick.Meter > 0)) return;
  w.SpinClick.PointerDown = true;
  if (ClickButton) ClickButton->SetBool("Spin", true);
  SetActive(SpinImage, false);
  w.Player.PlayerMovement = kAnglerReelHeld;
}

void SpinClick::OnPointerUp() {
  World& w = world();
  // The same guard for a release, which would otherwise put the angler back to reeling after a
  // landing.
  if (!(w.SpinClick.Meter > 0)) return;
  if (ClickButton) ClickButton->SetBool("Spin", false);
  w.SpinClick.PointerDown = false;
  w.Player.PlayerMovement = kAnglerReeling;
}

void SpinClick::BackClickButton() { world().Player.PlayerSkewBack = 1; }
void SpinClick::SpinClickButton() { world().Player.PlayerSkewBack = 0; }
void SpinClick::DestroyFishPrefab() {
  if (d) engine().destroy(d);
  // Forgetting the object makes a second call do nothing.
  d = nullptr;
}
// Clears a press whose release was ignored because Meter had already run out.
void SpinClick::Reset() { world().SpinClick.PointerDown = false; }

Routine SpinClick::RunStrength(StrengthRef r) {
  // Handed over through a member because the coroutine takes no parameters. The ref must not be
  // empty: the routine follows it without a check.
  nextStrength_ = r;
  return runStrength();
}

Routine SpinClick::runStrength() {
  // Copied before the first wait, so a later RunStrength cannot change the routine under way.
  const StrengthRef ref = nextStrength_;
  const StrengthRoutine& r = *ref.routine;
  auto& s = world().SpinClick;
  s.fishTime = r.fromMemo ? fishMemo : r.start;
  for (;;) {
    // The limit must be passed, not just reached. With start 0, limit 0.5 and a dt of 0.03 the
    // marker goes 0.48, 0.51, and is then set to 0.5, so the overshoot does not carry into the
    // next step.
    if (r.up ? s.fishTime > r.limit : s.fishTime < r.limit) {
      s.fishTime = r.end;
      setFishBar(s.fishTime);
      co_return;
    }
    setFishBar(s.fishTime);
    co_await WaitForSeconds{engine().deltaTime() * ref.waitFactor};
    // Read again after the wait, as the frame time may have changed. The marker moves by the whole
    // of it, whatever share of it the wait asked for.
    const float dt = engine().deltaTime();
    s.fishTime += r.up ? dt : -dt;
  }
}

// Refills the line so that the next step does not report the same break again, and saves the fish
// marker for step 0 of the next fight.
void SpinClick::failureReset(int cause) {
  World& w = world();
  failCast(w, cause);
  w.SpinClick.lineTime = 1;
  fishMemo = w.SpinClick.fishTime;
}

// Writes the kind to x. Grades 3 to 7 first draw y as 0 or 1 to choose between two ranges; the
// lower grades leave y untouched.
bool SpinClick::DrawCatch(World& w, int grade) {
  auto& s = w.SpinClick;
  // Takes both ends as inclusive; the random range leaves out its upper end, hence the + 1.
  auto between = [&](int lo, int hi) { return w.random.range(lo, hi + 1); };
  switch (grade) {
    case 0:
      s.x = between(0, 4);
      return true;
    case 1:
      s.x = between(0, 3);
      return true;
    case 2:
      s.x = between(1, 4);
      return true;
    case 3:
    case 4:
      s.y = between(0, 1);
      s.x = s.y == 1 ? between(0, 2) : between(5, 9);
      return true;
    case 5:
      s.y = between(0, 1);
      s.x = s.y == 1 ? between(1, 4) : between(0, 3);
      return true;
    case 6:
    case 7:
      s.y = between(0, 1);
      // With y at 1 the kind comes from the deep part of the catalog, up to its last entry;
      // otherwise it is one of the kinds 1 to 4.
      s.x = s.y == 1 ? between(firstDeepKind(), kCatchKinds - 1) : between(1, 4);
      return true;
    default:
      return false;
  }
}

void SpinClick::spawnCatch() {
  World& w = world();
  if (!DrawCatch(w, w.HookClick.xx)) return;
  // A new catch: until it reaches the angler the card and the decision have no weight for it.
  w.Player.FishWeighed = 0;
  w.Player.FishNewRecord = 0;
  const std::size_t x = static_cast<std::size_t>(w.SpinClick.x);
  // A kind beyond the list, or an empty slot, creates no object and leaves d as it was.
  if (x < c.size() && c[x]) d = engine().instantiate(*c[x]);
}

// Clicks while the reel turns; a creak, higher as the line weakens, while the
// fish pulls outside the zone.
void SpinClick::soundTheLine(World& w, float dt) {
  auto& s = w.SpinClick;
  // Silent once the fish is in or the line is gone.
  if (!(s.Meter > 0) || s.lineTime <= 0) return;
  // Zero while released, so the first click sounds at once on the next press; while held, clicks
  // come about 0.1 apart in game time.
  reelClock_ = s.PointerDown ? reelClock_ - dt : 0;
  if (s.PointerDown && reelClock_ <= 0) {
    w.events.emit(GameEvent::Reel);
    reelClock_ = 0.1f;
  }
  const float tension = 1 - s.lineTime;
  // Tension above 0.35 means a lineTime below 0.65. A fish inside the zone stops the creak and
  // resets its clock.
  const bool pulling = w.fishTriggerScript.c != 1 && tension > 0.35f;
  strainClock_ = pulling ? strainClock_ - dt : 0;
  if (pulling && strainClock_ <= 0) {
    w.events.emit(GameEvent::Strain, tension);
    strainClock_ = 0.45f;
  }
}

// One fixed step of the fight. The outcome checks come before the changes of line and distance, so
// they judge the values left by the step before. The scripted fish comes last, because it needs a
// valid grade.
void SpinClick::FixedUpdate() {
  World& w = world();
  auto& s = w.SpinClick;
  const float dt = engine().deltaTime();
  text_.at(PointerDownText, shown_[0], s.PointerDown).add("พลังเส้นเอ็น : ").add(BoolText(s.PointerDown)).done();
  text_.at(testTimeDemoText, shown_[1], TextOut::keyOf(fishMemo)).add("บันทึกค่าปลา : ").plain(fishMemo).done();

  // Bounds the result of the last step before this one moves it: up by dt while the button is
  // held, down by dt while it is not.
  if (s.hookTime >= 1)
    s.hookTime = 1;
  else if (s.hookTime <= 0)
    s.hookTime = 0;
  text_.at(hookText, shown_[2], TextOut::fixedKey(s.hookTime, 2)).add("พลังดึง : ").fixed(s.hookTime, 2).done();
  s.hookTime += s.PointerDown ? dt : -dt;
  if (sliderhookBar && sliderhookBar->slider) sliderhookBar->slider->setValue(s.hookTime);
  text_.at(MeterText, shown_[3], TextOut::fixedKey(s.Meter, 1)).fixed(s.Meter, 1).add(" ").done();

  if (s.Meter < 0) {
    w.Player.PlayerMovement = kAnglerLanded;
    // The landing branch can run on many steps, and fishPrefab lets only the first one save the
    // marker and spawn the catch.
    if (s.fishPrefab == 0) {
      fishMemo = s.fishTime;
      spawnCatch();
      s.fishPrefab = 1;
    }
    w.GameController.ChangeRodButton = kRodDecision;
  } else if (s.Meter >= kEscape) {
    failureReset(kGotAway);
  }

  text_.at(lineText, shown_[4], TextOut::fixedKey(s.lineTime, 2)).add("พลังเส้นเอ็น : ").fixed(s.lineTime, 2).done();
  // Before the break check, so the sounds judge the line as the last step left it.
  soundTheLine(w, dt);
  if (s.lineTime >= 1) {
    s.lineTime = 1;
  } else if (s.lineTime <= 0) {
    s.lineTime = 0;
    w.events.emit(GameEvent::LineBreak);
    failureReset(kLineBroke);
  }

  // Contact alone decides here; the button counts only through the marker it moves. Inside, the
  // line regains 0.2 a second and the distance falls by 1. Outside, the line loses 0.25 a second,
  // so a full line lasts about 4 seconds, and the distance grows by 1.
  if (w.fishTriggerScript.c == 1) {
    s.lineTime += dt / 5;
    s.Meter -= dt;
  } else {
    s.lineTime -= 0.25f * dt;
    s.Meter += dt;
  }
  if (LineBar && LineBar->image) LineBar->image->fill = s.lineTime;

  const int grade = w.HookClick.xx;
  // The table lookups below need a grade from 0 to 7.
  if (grade < 0 || grade > 7) return;
  s.CheckCase = 1;
  s.currentTime -= dt;
  // Start leaves currentTime at 0 and the line above lowers it, so the clock counts from the first
  // step. Schedule time 100 is then step 100 for most grades but step 200 for grade 0, whose fish
  // is scripted at half the pace.
  if (s.currentTime <= 0) s.timeAmount += grade == 0 ? 0.5f : 1.0f;
  text_.at(CaseText, shown_[5], TextOut::keyOf(s.CheckCase)).add("เคส : ").add(s.CheckCase).done();
  text_.at(timeAmountText, shown_[6], TextOut::fixedKey(s.timeAmount, 0))
      .add("TimeAmount: ")
      .fixed(s.timeAmount, 0)
      .done();
  text_.at(currentTimeText, shown_[7], TextOut::fixedKey(s.currentTime, 0))
      .add("CurrentTime : ")
      .fixed(s.currentTime, 0)
      .done();

  bool atPoint = false;
  for (const SchedulePoint& p : scheduleFor(grade)) {
    // Exact comparison works because the clock grows by 0.5 or 1, which a float holds exactly in
    // this range. The half values of grade 0 match no point, so a point does not start twice.
    if (p.time != s.timeAmount) continue;
    atPoint = true;
    // Two routines at once would both write fishTime, so the running one goes first.
    if (strength_) StopCoroutine(strength_);
    strength_ = StartCoroutine(RunStrength(strengthFor(grade, p.step)));
    break;
  }
  // Adds a whole unit on each step, far more than the dt that contact takes off, so Meter soon
  // reaches kEscape and the fight cannot go on for ever.
  if (!atPoint && s.timeAmount >= kExhausted) s.Meter += 1;
  text_.at(fishText, shown_[8], TextOut::fixedKey(s.fishTime, 2)).add("การเคลื่อนที่ของปลา : ").fixed(s.fishTime, 2).done();
}

// ---------------------------------------------------------------- coach

namespace {
// Indexed by the result of lineFor, so the order is raise, keep, lower.
constexpr std::string_view kCoachLines[3] = {"trip.coach.1", "trip.coach.2",
                                             "trip.coach.3"};
// Long enough to be read: a fish at the zone's edge would flicker the line.
constexpr float kCoachSteady = 0.6f;
}  // namespace

void ReelCoach::Describe(ClassBuilder<ReelCoach>& b) { HD_FIELDS(b, ReelCoach, hint, SpinImage, trip) }

int ReelCoach::lineFor(const World& w) {
  if (w.fishTriggerScript.c == 1) return 1;
  // Outside the zone the coach points towards the fish: fishTime 0.7 against hookTime 0.4 gives 0,
  // raise. Equal values without contact give 2.
  return w.SpinClick.fishTime > w.SpinClick.hookTime ? 0 : 2;
}

// An index outside the table, such as the -1 of said_, falls back to the first line.
std::string_view ReelCoach::textOf(int line) { return kCoachLines[line >= 0 && line < 3 ? line : 0]; }

void ReelCoach::Start() {
  const GameController* t = trip;
  // Without a trip controller there is no coaching.
  coaching_ = t && t->firstTrip();
  said_ = -1;
  steady_ = 0;
  SetActive(hint, false);
}

void ReelCoach::OnDisable() {
  // Forgets the line, so the coach speaks at once when shown again instead of waiting out steady_.
  said_ = -1;
  // The controls hide on the landing itself: the lesson ends with the first fish in.
  if (world().SpinClick.Meter < 0) coaching_ = false;
}

void ReelCoach::Update() {
  World& w = world();
  // Ends the coaching until Start runs again; merely leaving the reel, as handled below, only
  // hides the hint.
  if (coaching_ && (w.GameController.ChangeRodButton == kRodDecision || w.SpinClick.Meter < 0)) coaching_ = false;
  if (!coaching_ || w.GameController.ChangeRodButton != kRodReel) {
    SetActive(hint, false);
    return;
  }
  // Repeated on each frame because SpinClick::Start shows the prompt again for a new fight.
  SetActive(SpinImage, false);
  SetActive(hint, true);
  steady_ -= engine().deltaTime();
  const int line = lineFor(w);
  // The first line is said at once; a later change waits until 0.6 has passed since the last one.
  // If the markers return to the line already said in the meantime, the text stays as it is.
  if (line == said_ || (said_ >= 0 && steady_ > 0)) return;
  said_ = line;
  steady_ = kCoachSteady;
  SetTextId(hint, textOf(line));
}

// ---------------------------------------------------------------- catch zone

void fishTriggerScript::Describe(ClassBuilder<fishTriggerScript>&) {}

void fishTriggerScript::Start() { world().fishTriggerScript.c = 0; }

void fishTriggerScript::OnDisable() { world().fishTriggerScript.c = 0; }

// c is a flag and not a count: it follows one Fish object at a time, as the exit of any Fish
// clears it. It keeps its value between entry and exit, so the fixed step can read it at any
// moment.
void fishTriggerScript::OnTriggerEnter2D(GameObject& other) {
  if (other.tag != "Fish") return;
  world().log.debug("บวกคะแนน");
  world().fishTriggerScript.c = 1;
}

void fishTriggerScript::OnTriggerExit2D(GameObject& other) {
  if (other.tag != "Fish") return;
  world().log.debug("ลบคะแนน");
  world().fishTriggerScript.c = 0;
}

// ---------------------------------------------------------------- markers

void SliderMarker::Describe(ClassBuilder<SliderMarker>& b) { HD_FIELDS(b, SliderMarker, slider) }

void SliderMarker::place() {
  if (!slider || !slider->slider) return;
  const Slider& s = *slider->slider;
  const float span = s.maxValue - s.minValue;
  // An empty slider range would divide by zero, so the marker then stands at the low end. On a
  // track 200 pixels long, a value of 0.75 in the range 0 to 1 puts it 50 pixels from the centre,
  // upwards or to the right.
  const float f = span > 0 ? (s.value() - s.minValue) / span : 0;
  const Vec2 centre = slider->worldPos();
  Vec2 p = centre;
  if (s.vertical)
    p.y = centre.y + slider->size.y * (0.5f - f);  // 0 at the bottom, 1 at the top
  else
    p.x = centre.x + slider->size.x * (f - 0.5f);
  gameObject().setWorldPos(p);
}

void ReelTrackFit::Describe(ClassBuilder<ReelTrackFit>& b) { HD_FIELDS(b, ReelTrackFit, slider, zone, margin) }

void ReelTrackFit::fit() {
  if (!slider || !zone) return;
  GameObject& track = gameObject();
  // The zone's centre travels the slider's full height, so half the zone sticks out at either end.
  // A slider of 300, a zone of 60 and a margin of 4 give 368.
  track.size.y = slider->size.y + zone->size.y + 2 * margin;
  // The width only grows; a track already wide enough keeps its own.
  if (track.size.x < zone->size.x + 2 * margin) track.size.x = zone->size.x + 2 * margin;
}

}  // namespace hd
