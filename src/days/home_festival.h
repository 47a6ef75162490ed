#pragma once
// The vegetable festival's fields and operations on the home controller.
// HomeController inherits this part; describeHomeFestival registers it.
namespace hd {

class HomeController;
template <class T>
class ClassBuilder;

struct HomeFestivalPart {};

void describeHomeFestival(ClassBuilder<HomeController>& b);

}  // namespace hd
