#include "engine/controller.h"

namespace hd {
void registerDiving(Registry& r) { (void)r; }
}  // namespace hd
