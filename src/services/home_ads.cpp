/*
 * Turns the ad part back into the HomeController that inherits it; registers nothing.
 */
#include "services/home_ads.h"

#include "home/home_controller.h"

namespace hd {

HomeController& HomeAdsPart::self() { return static_cast<HomeController&>(*this); }

void describeHomeAds(ClassBuilder<HomeController>& b) { (void)b; }

}  // namespace hd
