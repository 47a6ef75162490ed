#include "days/home_festival.h"

#include "home/home_controller.h"

namespace hd {

void describeHomeFestival(ClassBuilder<HomeController>& b) { (void)b; }

}  // namespace hd
