#include "app/window/window.h"

#include <iostream>

namespace hd {
int runWindow(Game&, bool) {
  std::cerr << "harbour-days: the window front end is not built yet; run with --headless for the console\n";
  return 1;
}
}  // namespace hd
