#include "engine/controller.h"

namespace hd {
void registerServices(Registry& r) { (void)r; }
}  // namespace hd
