#include "engine/controller.h"

namespace hd {
void registerDays(Registry& r) { (void)r; }
}  // namespace hd
