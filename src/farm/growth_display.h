#pragma once
// The thirty growth displays: one component, configured by vegetable and
// plot, registered under thirty class names so scene data can name them.
// Each drives its object's stage flags "0".."G-1" from the plot's day, and
// draws the stage: a seedling, the vegetable growing, the vegetable ripe,
// with "ripe in N days" on the object's first child label.
#include <cstddef>
#include <string>

#include "engine/controller.h"
#include "farm/plant_shop.h"

namespace hd {

class GrowthDisplay : public Controller {
 public:
  ObjectRef animator;

  void Start() override;
  void Update() override { Refresh(); }

 protected:
  GrowthDisplay(std::size_t vegetable, std::size_t plot) : vegetable_(vegetable), plot_(plot) {}

 private:
  void Refresh();
  void Stage(int day, int growthDays);
  std::size_t vegetable_;
  std::size_t plot_;
  // The ripe picture and size, as the scene gave them.
  Image ripe_;
  Vec2 ripeSize_{};
  TextArg name_;  // the crop's name, for its note
  GameObject* note_ = nullptr;
  int shownDay_ = -1;
};

template <std::size_t V, std::size_t P>
class GrowthDisplayOf final : public GrowthDisplay {
 public:
  static constexpr const char* kClassName = kVegetables[V].growthClass[P];
  static void Describe(ClassBuilder<GrowthDisplayOf>& b) { b.field("animator", &GrowthDisplay::animator); }
  const ClassInfo& classInfo() const override { return classInfoOf<GrowthDisplayOf>(); }
  GrowthDisplayOf() : GrowthDisplay(V, P) {}
};

void registerGrowthDisplays(Registry& r);

}  // namespace hd
