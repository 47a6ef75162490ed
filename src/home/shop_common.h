#pragma once
// Small pieces the farm and kitchen shops share: number labels, counter
// icons that hide themselves, and the standing orders (exchange, delivery)
// that run a 3-second bar and then pay.
#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "state/world.h"

namespace hd {

// A counter as a decimal label; no allocation, and an unchanged text is not re-rendered.
inline void SetNumber(GameObject* o, int v) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  SetText(o, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
}

inline void ShowIcon(const ObjectList& icons, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < icons.size())
    SetActive(icons[static_cast<std::size_t>(index)], true);
}

// Elements [first, last] of one icon family. The family lives in the
// controller that starts the routine, and the routine ends with it.
struct IconRange {
  const ObjectList* icons = nullptr;
  int first = 0, last = -1;
};

inline void HideRange(IconRange r) {
  if (!r.icons) return;
  for (int i = r.first; i <= r.last; ++i)
    if (i >= 0 && static_cast<std::size_t>(i) < r.icons->size())
      SetActive((*r.icons)[static_cast<std::size_t>(i)], false);
}

inline Routine HideLater(double seconds, IconRange a, IconRange b = {}) {
  co_await WaitForSeconds{seconds};
  HideRange(a);
  HideRange(b);
}

// The time an exchange, a delivery or a dish takes.
inline constexpr float kOrderSeconds = 3.0f;

// A standing order: press to start, the bar runs 3 seconds, then the goods
// leave the stock and the reward is paid as money and score.
template <class C>
struct StandingOrder {
  const char* op;
  std::array<int DataSaveRecord::*, 3> takes;  // unused slots are null
  int reward;
  int icon;
  bool C::*pending;
  float C::*timer;
  ObjectRef C::*button;
  ObjectRef C::*slider;
  ObjectRef C::*sliderObject;
  ObjectRef C::*okButton;

  bool inStock(const DataSaveRecord& d) const {
    for (auto t : takes)
      if (t && d.*t < 1) return false;
    return true;
  }
};

// Start: only with everything in stock; a second press while pending only counts.
template <class C>
void StartOrder(C& c, const StandingOrder<C>& o, int DataSaveRecord::*pressCounter) {
  DataSaveRecord& d = c.world().DataSave;
  if (!o.inStock(d)) return;
  SetActive(c.*o.sliderObject, true);
  SetActive(c.*o.okButton, false);
  c.*o.pending = true;
  AddTo(d.*pressCounter, 1);
}

// One frame of a pending order. The goods are checked again at the end:
// cooking may have used them meanwhile, and then the order ends unpaid
// rather than driving a counter below 0.
template <class C>
void StepOrder(C& c, const StandingOrder<C>& o, const ObjectList& scoreIcons, const ObjectList& moneyIcons) {
  if (!(c.*o.pending)) return;
  float& t = c.*o.timer;
  if (t < kOrderSeconds) {
    t += c.engine().deltaTime();
    if (GameObject* s = c.*o.slider; s && s->slider) s->slider->setValue(t);
    return;
  }
  SetActive(c.*o.sliderObject, false);
  SetActive(c.*o.okButton, true);
  c.*o.pending = false;
  t = 0;
  World& w = c.world();
  if (!o.inStock(w.DataSave)) return;
  for (auto take : o.takes)
    if (take) AddTo(w.DataSave.*take, -1);
  AddTo(w.HomeController.Money, o.reward);
  AddTo(w.HomeController.Score, o.reward);
  w.events.emit(GameEvent::CoinsGained);
  ShowIcon(scoreIcons, o.icon);
  ShowIcon(moneyIcons, o.icon);
  c.StartCoroutine(HideLater(0.5, {&scoreIcons, o.icon, o.icon}, {&moneyIcons, o.icon, o.icon}));
}

template <class C>
void EnableOrderButton(C& c, const StandingOrder<C>& o) {
  SetInteractable(c.*o.button, o.inStock(c.world().DataSave));
}

// Slider maxima follow the timers they show.
inline void SetSliderMax(GameObject* o, float max) {
  if (o && o->slider) o->slider->maxValue = max;
}

}  // namespace hd
