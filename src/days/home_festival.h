#pragma once
// The vegetable festival's fields and operations on the home controller.
// HomeController inherits this part; describeHomeFestival registers it.
namespace hd {

class HomeController;
template <class T>
class ClassBuilder;

struct HomeFestivalPart {
  // The festival entry check: each vegetable button enabled exactly when that
  // vegetable is in stock. Called by the day layout on festival days.
  void CheckButtonVegetable();

 protected:
  HomeController& self();
};

void describeHomeFestival(ClassBuilder<HomeController>& b);

}  // namespace hd
