/*
 * Draws one plot's crop from its saved day. Start keeps the ripe look and the crop's name, then
 * each update reads the save: picture, size and note are redrawn when the day changes, stage flags
 * are set every time.
 */
#include "farm/growth_display.h"

#include <utility>

#include "state/world.h"

namespace hd {

namespace {
constexpr const char* kStage[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
static_assert(std::size(kStage) >= 10, "a stage flag per growth day");

template <std::size_t... I>
void addAll(Registry& r, std::index_sequence<I...>) {
  (r.add<GrowthDisplayOf<I / 3, I % 3>>(), ...);
}
}  // namespace

void GrowthDisplay::Start() {
  animator = &gameObject();
  GameObject& o = gameObject();
  if (o.image) ripe_ = *o.image;
  ripeSize_ = o.size;
  // The name moves from the picture onto the note beneath it.
  if (o.label) {
    name_ = o.label->textId.empty() ? TextArgOf("name", o.label->text()) : IdArg("name", o.label->textId);
    o.label.reset();
  }
  for (const auto& child : o.children())
    if (child->label) {
      note_ = child.get();
      break;
    }
  Refresh();
}

// A third of the way a seedling, then the vegetable small, then full size.
void GrowthDisplay::Stage(int day, int growthDays) {
  if (day == shownDay_) return;
  shownDay_ = day;
  GameObject& o = gameObject();
  const bool ripe = day >= growthDays;
  // With 7 growth days, day 2 is a seedling (6 < 7) and day 3 is not (9).
  const bool seedling = !ripe && day * 3 < growthDays;
  if (o.image) {
    *o.image = ripe_;
    if (seedling) {
      o.image->sprite = "🌱";
      o.image->color = {255, 255, 255, 255};
      o.image->badge.clear();
    }
  }
  const float k = ripe ? 1.0f : seedling ? 0.5f : 0.72f;
  // Scaled from the kept size, so repeated changes do not compound.
  o.size = {ripeSize_.x * k, ripeSize_.y * k};
  if (!note_ || !note_->label) return;
  const int left = growthDays - day;
  if (ripe)
    SetTextId(note_, "farm.crop.ripe", {name_});
  else
    SetTextId(note_, "farm.crop.growing", {name_, NumberArg("n", left)});
}

void GrowthDisplay::Refresh() {
  const Vegetable& veg = kVegetables[vegetable_];
  const DataSaveRecord& d = world().DataSave;
  if (d.*veg.flags[plot_] != 1 || !animator) return;
  const int day = d.*kFarmPlots[plot_].day;
  const int g = veg.growthDays;
  Stage(day, g);
  if (day == 0) {
    for (int s = 0; s < g; ++s) animator->SetBool(kStage[s], s == 0);
  } else if (day >= 1 && day < g) {
    // Earlier flags stay set until day 0 clears them. With 5 growth days, day 4 sets "3" and day 5
    // sets "4".
    animator->SetBool(kStage[day - 1], true);
  } else {
    animator->SetBool(kStage[g - 1], true);
  }
}

void registerGrowthDisplays(Registry& r) { addAll(r, std::make_index_sequence<kVegetables.size() * 3>{}); }

}  // namespace hd
