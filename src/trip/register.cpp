#include "engine/controller.h"

namespace hd {
void registerTrip(Registry& r) { (void)r; }
}  // namespace hd
