#include "trip/reel.h"

#include <array>

#include "engine/engine.h"
#include "state/world.h"

namespace hd {

namespace {

constexpr float kMemo = 0;  // placeholder start of the step-0 routines
#define UP true
#define DOWN false
// Families T, 2..7 by step 0..10 and reset; every end value equals its limit
// except AIFish6Reset's.
constexpr std::array<std::array<StrengthRoutine, kStrengthSteps>, 7> kFamilies{{
    {{{"testTimeDemo", true, kMemo, DOWN, 0, 0, 0.1f},
      {"testTimeEx", false, 0, UP, 0.5f, 0.5f, 0.1f},
      {"testTimeEx2", false, 0.5f, UP, 0.7f, 0.7f, 0.1f},
      {"testTimeEx3", false, 0.7f, DOWN, 0.2f, 0.2f, 0.1f},
      {"testTimeEx4", false, 0.2f, UP, 0.6f, 0.6f, 0.1f},
      {"testTimeEx5", false, 0.6f, UP, 0.9f, 0.9f, 0.1f},
      {"testTimeEx6", false, 0.9f, DOWN, 0.7f, 0.7f, 0.1f},
      {"testTimeEx7", false, 0.7f, DOWN, 0.3f, 0.3f, 0.1f},
      {"testTimeEx8", false, 0.3f, DOWN, 0.1f, 0.1f, 0.1f},
      {"testTimeEx9", false, 0.1f, UP, 0.4f, 0.4f, 0.1f},
      {"testTimeEx10", false, 0.4f, UP, 0.8f, 0.8f, 0.1f},
      {"testTimeReset", false, 0.8f, DOWN, 0.5f, 0.5f, 0.1f}}},
    {{{"AIFish20", true, kMemo, DOWN, 0, 0, 0.125f},
      {"AIFish21", false, 0, UP, 0.5f, 0.5f, 0.125f},
      {"AIFish22", false, 0.5f, UP, 0.9f, 0.9f, 0.125f},
      {"AIFish23", false, 0.9f, DOWN, 0.5f, 0.5f, 0.125f},
      {"AIFish24", false, 0.5f, UP, 0.6f, 0.6f, 0.125f},
      {"AIFish25", false, 0.6f, UP, 0.8f, 0.8f, 0.125f},
      {"AIFish26", false, 0.8f, DOWN, 0.3f, 0.3f, 0.125f},
      {"AIFish27", false, 0.3f, DOWN, 0.1f, 0.1f, 0.125f},
      {"AIFish28", false, 0.1f, UP, 0.5f, 0.5f, 0.125f},
      {"AIFish29", false, 0.5f, DOWN, 0.3f, 0.3f, 0.125f},
      {"AIFish210", false, 0.3f, UP, 0.7f, 0.7f, 0.125f},
      {"AIFish2Reset", false, 0.7f, DOWN, 0.5f, 0.5f, 0.125f}}},
    {{{"AIFish30", true, kMemo, DOWN, 0, 0, 0.125f},
      {"AIFish31", false, 0, UP, 0.3f, 0.3f, 0.125f},
      {"AIFish32", false, 0.3f, UP, 0.8f, 0.8f, 0.125f},
      {"AIFish33", false, 0.8f, DOWN, 0.1f, 0.1f, 0.125f},
      {"AIFish34", false, 0.1f, UP, 0.7f, 0.7f, 0.125f},
      {"AIFish35", false, 0.7f, UP, 0.9f, 0.9f, 0.125f},
      {"AIFish36", false, 0.9f, DOWN, 0.1f, 0.1f, 0.125f},
      {"AIFish37", false, 0.1f, UP, 0.7f, 0.7f, 0.125f},
      {"AIFish38", false, 0.7f, UP, 0.9f, 0.9f, 0.125f},
      {"AIFish39", false, 0.9f, DOWN, 0.2f, 0.2f, 0.125f},
      {"AIFish310", false, 0.2f, UP, 0.5f, 0.5f, 0.125f},
      {"AIFish3Reset", false, 0.5f, DOWN, 0.2f, 0.2f, 0.125f}}},
    {{{"AIFish40", true, kMemo, DOWN, 0, 0, 0.2f},
      {"AIFish41", false, 0, UP, 0.4f, 0.4f, 0.2f},
      {"AIFish42", false, 0.4f, UP, 0.9f, 0.9f, 0.2f},
      {"AIFish43", false, 0.9f, DOWN, 0.3f, 0.3f, 0.2f},
      {"AIFish44", false, 0.3f, UP, 0.8f, 0.8f, 0.2f},
      {"AIFish45", false, 0.8f, UP, 0.9f, 0.9f, 0.2f},
      {"AIFish46", false, 0.9f, DOWN, 0.2f, 0.2f, 0.2f},
      {"AIFish47", false, 0.2f, UP, 0.5f, 0.5f, 0.2f},
      {"AIFish48", false, 0.5f, UP, 0.7f, 0.7f, 0.2f},
      {"AIFish49", false, 0.7f, DOWN, 0.4f, 0.4f, 0.2f},
      {"AIFish410", false, 0.4f, UP, 0.8f, 0.8f, 0.2f},
      {"AIFish4Reset", false, 0.8f, DOWN, 0.4f, 0.4f, 0.2f}}},
    {{{"AIFish50", true, kMemo, DOWN, 0, 0, 0.2f},
      {"AIFish51", false, 0, UP, 0.7f, 0.7f, 0.2f},
      {"AIFish52", false, 0.7f, UP, 0.9f, 0.9f, 0.2f},
      {"AIFish53", false, 0.9f, DOWN, 0.5f, 0.5f, 0.2f},
      {"AIFish54", false, 0.5f, UP, 0.9f, 0.9f, 0.2f},
      {"AIFish55", false, 0.9f, DOWN, 0.1f, 0.1f, 0.2f},
      {"AIFish56", false, 0.1f, UP, 0.5f, 0.5f, 0.2f},
      {"AIFish57", false, 0.5f, UP, 0.9f, 0.9f, 0.2f},
      {"AIFish58", false, 0.9f, DOWN, 0.4f, 0.4f, 0.2f},
      {"AIFish59", false, 0.4f, DOWN, 0.1f, 0.1f, 0.2f},
      {"AIFish510", false, 0.1f, UP, 0.9f, 0.9f, 0.2f},
      {"AIFish5Reset", false, 0.9f, DOWN, 0.7f, 0.7f, 0.2f}}},
    {{{"AIFish60", true, kMemo, DOWN, 0, 0, 0.125f},
      {"AIFish61", false, 0, UP, 0.5f, 0.5f, 0.125f},
      {"AIFish62", false, 0.5f, UP, 0.7f, 0.7f, 0.125f},
      {"AIFish63", false, 0.7f, DOWN, 0.2f, 0.2f, 0.125f},
      {"AIFish64", false, 0.2f, UP, 0.9f, 0.9f, 0.125f},
      {"AIFish65", false, 0.9f, DOWN, 0.4f, 0.4f, 0.125f},
      {"AIFish66", false, 0.4f, UP, 0.6f, 0.6f, 0.125f},
      {"AIFish67", false, 0.6f, UP, 0.8f, 0.8f, 0.125f},
      {"AIFish68", false, 0.8f, DOWN, 0.7f, 0.7f, 0.125f},
      {"AIFish69", false, 0.7f, DOWN, 0.2f, 0.2f, 0.125f},
      {"AIFish610", false, 0.2f, UP, 0.8f, 0.8f, 0.125f},
      {"AIFish6Reset", false, 0.8f, DOWN, 0.6f, 0.5f, 0.125f}}},
    {{{"AIFish70", true, kMemo, DOWN, 0, 0, 1.0f / 6},
      {"AIFish71", false, 0, UP, 0.3f, 0.3f, 1.0f / 6},
      {"AIFish72", false, 0.3f, UP, 0.5f, 0.5f, 1.0f / 6},
      {"AIFish73", false, 0.5f, DOWN, 0.1f, 0.1f, 1.0f / 6},
      {"AIFish74", false, 0.1f, UP, 0.8f, 0.8f, 1.0f / 6},
      {"AIFish75", false, 0.8f, DOWN, 0.2f, 0.2f, 1.0f / 6},
      {"AIFish76", false, 0.2f, UP, 0.5f, 0.5f, 1.0f / 6},
      {"AIFish77", false, 0.5f, UP, 0.9f, 0.9f, 1.0f / 6},
      {"AIFish78", false, 0.9f, DOWN, 0.5f, 0.5f, 1.0f / 6},
      {"AIFish79", false, 0.5f, DOWN, 0.1f, 0.1f, 1.0f / 6},
      {"AIFish710", false, 0.1f, UP, 0.8f, 0.8f, 1.0f / 6},
      {"AIFish7Reset", false, 0.8f, DOWN, 0.5f, 0.5f, 1.0f / 6}}},
}};
#undef UP
#undef DOWN

constexpr int R = kResetStep;
constexpr SchedulePoint kScheduleA[] = {
    {10, 0},    {50, 1},    {100, 2},   {150, 3},   {200, 4},   {300, 5},   {400, 6},   {500, 7},
    {600, 8},   {700, 9},   {800, 10},  {900, R},   {1000, 2},  {1100, 3},  {1200, 4},  {1300, 5},
    {1400, 6},  {1500, 7},  {1600, 8},  {1700, 9},  {1800, 10}, {1900, R}};
constexpr SchedulePoint kScheduleB[] = {
    {10, 0},    {50, 1},    {100, 2},   {150, 3},   {200, 4},   {250, 5},   {300, 6},   {350, 7},
    {400, 8},   {450, 9},   {500, 10},  {600, R},   {650, 2},   {700, 3},   {750, 4},   {900, 5},
    {1000, 6},  {1150, 7},  {1200, 8},  {1250, 9},  {1300, 10}, {1450, R},  {1500, 2},  {1550, 3},
    {1600, 4},  {1650, 5},  {1700, 6},  {1750, 7},  {1800, 8},  {1850, 9},  {1900, 10}, {1950, R}};

// Bite grade -> routine family (0 = T, 1..6 = families 2..7) and schedule.
struct GradePlan {
  int family;
  bool scheduleB;
};
constexpr GradePlan kPlans[8] = {{0, false}, {1, false}, {2, false}, {3, false},
                                 {4, false}, {0, true},  {5, false}, {6, false}};

constexpr float kExhausted = 2000;
constexpr float kEscape = 15;

}  // namespace

const StrengthRoutine* strengthFor(int grade, int step) {
  if (grade < 0 || grade > 7 || step < 0 || step >= kStrengthSteps) return nullptr;
  return &kFamilies[static_cast<std::size_t>(kPlans[grade].family)][static_cast<std::size_t>(step)];
}

const StrengthRoutine* strengthNamed(std::string_view name) {
  for (auto& family : kFamilies)
    for (auto& r : family)
      if (r.name == name) return &r;
  return nullptr;
}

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
  w.Player.PlayerMovement = 4;
  s.fishPrefab = 0;
  s.timeAmount = 0;
  s.currentTime = 0;
  s.x = 0;
}

void SpinClick::OnPointerDown() {
  World& w = world();
  if (!(w.SpinClick.Meter > 0)) return;
  w.SpinClick.PointerDown = true;
  if (ClickButton) ClickButton->SetBool("Spin", true);
  SetActive(SpinImage, false);
  w.Player.PlayerMovement = 5;
}

void SpinClick::OnPointerUp() {
  World& w = world();
  if (!(w.SpinClick.Meter > 0)) return;
  if (ClickButton) ClickButton->SetBool("Spin", false);
  w.SpinClick.PointerDown = false;
  w.Player.PlayerMovement = 4;
}

void SpinClick::BackClickButton() { world().Player.PlayerSkewBack = 1; }
void SpinClick::SpinClickButton() { world().Player.PlayerSkewBack = 0; }
void SpinClick::DestroyFishPrefab() {
  if (d) engine().destroy(d);
  d = nullptr;
}
void SpinClick::Reset() { world().SpinClick.PointerDown = false; }

Routine SpinClick::RunStrength(const StrengthRoutine* r) {
  auto& s = world().SpinClick;
  s.fishTime = r->fromMemo ? fishMemo : r->start;
  for (;;) {
    if (r->up ? s.fishTime > r->limit : s.fishTime < r->limit) {
      s.fishTime = r->end;
      setFishBar(s.fishTime);
      co_return;
    }
    setFishBar(s.fishTime);
    co_await WaitForSeconds{engine().deltaTime() * r->waitFactor};
    const float dt = engine().deltaTime();
    s.fishTime += r->up ? dt : -dt;
  }
}

void SpinClick::failureReset() {
  World& w = world();
  w.GameController.ChangeRodButton = 0;
  w.Player.PlayerMovement = 7;
  w.LongClickButton.EffectNumber = 0;
  w.LongClickButton.LongBar = 0;
  w.LongClickButton.Spawn = 0;
  w.HookClick.FishOn = 0;
  w.HookClick.FishTimeHook = 1;
  w.HookClick.aa = 0;
  w.HookClick.CheckHook = 2;
  w.SpinClick.lineTime = 1;
  fishMemo = w.SpinClick.fishTime;
}

bool SpinClick::DrawCatch(World& w, int grade) {
  auto& s = w.SpinClick;
  auto between = [&](int lo, int hi) { return w.random.range(lo, hi + 1); };
  switch (grade) {
    case 0: s.x = between(0, 4); return true;
    case 1: s.x = between(0, 3); return true;
    case 2: s.x = between(1, 4); return true;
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
      s.x = s.y == 1 ? between(10, 11) : between(1, 4);
      return true;
    default: return false;
  }
}

void SpinClick::spawnCatch() {
  World& w = world();
  if (!DrawCatch(w, w.HookClick.xx)) return;
  const std::size_t x = static_cast<std::size_t>(w.SpinClick.x);
  if (x < c.size() && c[x]) d = engine().instantiate(*c[x]);
}

void SpinClick::FixedUpdate() {
  World& w = world();
  auto& s = w.SpinClick;
  const float dt = engine().deltaTime();
  text_.at(PointerDownText).add("พลังเส้นเอ็น : ").add(BoolText(s.PointerDown)).done();
  text_.at(testTimeDemoText).add("บันทึกค่าปลา : ").plain(fishMemo).done();

  if (s.hookTime >= 1)
    s.hookTime = 1;
  else if (s.hookTime <= 0)
    s.hookTime = 0;
  text_.at(hookText).add("พลังดึง : ").fixed(s.hookTime, 2).done();
  s.hookTime += s.PointerDown ? dt : -dt;
  if (sliderhookBar && sliderhookBar->slider) sliderhookBar->slider->setValue(s.hookTime);
  text_.at(MeterText).fixed(s.Meter, 1).add(" ").done();

  if (s.Meter < 0) {
    w.Player.PlayerMovement = 6;
    if (s.fishPrefab == 0) {
      fishMemo = s.fishTime;
      spawnCatch();
      s.fishPrefab = 1;
    }
    w.GameController.ChangeRodButton = 3;
  } else if (s.Meter >= kEscape) {
    w.Player.PlayerMovement = 7;
    failureReset();
  }

  text_.at(lineText).add("พลังเส้นเอ็น : ").fixed(s.lineTime, 2).done();
  if (s.lineTime >= 1) {
    s.lineTime = 1;
  } else if (s.lineTime <= 0) {
    s.lineTime = 0;
    failureReset();
  }

  if (w.fishTriggerScript.c == 1) {
    s.lineTime += dt / 5;
    s.Meter -= dt;
  } else {
    s.lineTime -= 0.25f * dt;
    s.Meter += dt;
  }
  if (LineBar && LineBar->image) LineBar->image->fill = s.lineTime;

  const int grade = w.HookClick.xx;
  if (grade < 0 || grade > 7) return;
  s.CheckCase = 1;
  s.currentTime -= dt;
  if (s.currentTime <= 0) s.timeAmount += grade == 0 ? 0.5f : 1.0f;
  text_.at(CaseText).add("เคส : ").add(s.CheckCase).done();
  text_.at(timeAmountText).add("TimeAmount: ").fixed(s.timeAmount, 0).done();
  text_.at(currentTimeText).add("CurrentTime : ").fixed(s.currentTime, 0).done();

  bool atPoint = false;
  for (const SchedulePoint& p : scheduleFor(grade)) {
    if (p.time != s.timeAmount) continue;
    atPoint = true;
    if (strength_) StopCoroutine(strength_);
    strength_ = StartCoroutine(RunStrength(strengthFor(grade, p.step)));
    break;
  }
  if (!atPoint && s.timeAmount >= kExhausted) s.Meter += 1;
  text_.at(fishText).add("การเคลื่อนที่ของปลา : ").fixed(s.fishTime, 2).done();
}

// ---------------------------------------------------------------- catch zone

void fishTriggerScript::Describe(ClassBuilder<fishTriggerScript>&) {}

void fishTriggerScript::Start() { world().fishTriggerScript.c = 0; }

void fishTriggerScript::OnDisable() { world().fishTriggerScript.c = 0; }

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
  const float f = span > 0 ? (s.value() - s.minValue) / span : 0;
  const Vec2 centre = slider->worldPos();
  Vec2 p = centre;
  if (s.vertical)
    p.y = centre.y + slider->size.y * (0.5f - f);  // 0 at the bottom, 1 at the top
  else
    p.x = centre.x + slider->size.x * (f - 0.5f);
  gameObject().setWorldPos(p);
}

}  // namespace hd
