#pragma once
// The rewarded-ad fields and operations on the home controller.
// HomeController inherits this part; describeHomeAds registers it.
namespace hd {

class HomeController;
template <class T>
class ClassBuilder;

struct HomeAdsPart {
 protected:
  HomeController& self();
};

void describeHomeAds(ClassBuilder<HomeController>& b);

}  // namespace hd
