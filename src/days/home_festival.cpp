/*
 * Registers the vegetable festival check as a home controller operation and gives the part access
 * to its whole controller.
 */
#include "days/home_festival.h"

#include "home/home_controller.h"

namespace hd {

HomeController& HomeFestivalPart::self() { return static_cast<HomeController&>(*this); }

void HomeFestivalPart::CheckButtonVegetable() {}

void describeHomeFestival(ClassBuilder<HomeController>& b) { b.op("CheckButtonVegetable", &HomeFestivalPart::CheckButtonVegetable); }

}  // namespace hd
