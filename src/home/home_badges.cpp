// Menu badges: a small mark on a menu icon while something there waits for
// the player. Each condition reads state that is already kept up to date
// (the stored counters, the marks and buttons other panels refresh), so the
// table costs a few pointer reads a frame.
#include "home/home_controller.h"
#include "home/home_parts.h"
#include "state/world.h"

namespace hd {

namespace {

using H = HomeController;

bool anyEnabled(const ObjectList& v) {
  for (GameObject* o : v)
    if (o && o->button && o->button->interactable) return true;
  return false;
}

// activeSelf: the OK buttons sit in a panel that may be closed.
bool anyShownSelf(const ObjectList& v) {
  for (GameObject* o : v)
    if (o && o->activeSelf()) return true;
  return false;
}

struct BadgeRule {
  ObjectRef H::*badge;
  bool (*due)(const H&);
};
constexpr BadgeRule kBadges[] = {
    // A reward can be collected.
    {&H::AwardBadge, [](const H& h) { return h.RewardWaiting(); }},
    // A crop is ripe.
    {&H::HarvestBadge, [](const H& h) { return IsActive(h.FarmMark); }},
    // The cat is back with its finds.
    {&H::CatBadge, [](const H& h) { return IsActive(h.CatReadyMark); }},
    // A cooked dish waits for its OK.
    {&H::CookBadge, [](const H& h) { return anyShownSelf(h.CookDoneButtons); }},
    // An order can be filled from the stock.
    {&H::DeliveryBadge, [](const H& h) { return anyEnabled(h.DeliveryButtons); }},
    {&H::ExchangeBadge, [](const H& h) { return anyEnabled(h.ExchangeButtons); }},
};

// The cat figure on the harbour that is shown, if any.
GameObject* shownCat(const H& h) {
  for (GameObject* c : {h.CatPlayer.get(), h.CatDiving.get(), h.CatDig.get()})
    if (IsActive(c)) return c;
  return nullptr;
}

}  // namespace

void HomeController::refreshBadges() {
  for (const BadgeRule& r : kBadges) SetActive(this->*r.badge, r.due(*this));
  // The ready mark sits on the cat's head, wherever the cat is drawn.
  if (GameObject* mark = CatReadyMark; mark && mark->activeSelf())
    if (GameObject* cat = shownCat(*this)) {
      const Vec2 p = cat->worldPos();
      mark->setWorldPos({p.x + cat->size.x * 0.35f, p.y - cat->size.y * 0.5f - mark->size.y * 0.3f});
    }
}

void describeHomeBadges(ClassBuilder<HomeController>& b) {
  using Part = HomeBadgesPart;
#define HD_PART_FIELD HD_REGISTER_FIELD
#include "home/home_badges_fields.inc"
#undef HD_PART_FIELD
}

}  // namespace hd
