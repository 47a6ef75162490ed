#include "services/home_ads.h"

#include "home/home_controller.h"

namespace hd {

void describeHomeAds(ClassBuilder<HomeController>& b) { (void)b; }

}  // namespace hd
