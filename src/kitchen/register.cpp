#include "engine/controller.h"

namespace hd {
void registerKitchen(Registry& r) { (void)r; }
}  // namespace hd
