#include "engine/controller.h"

namespace hd {
void registerFarm(Registry& r) { (void)r; }
}  // namespace hd
