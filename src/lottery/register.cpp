#include "engine/controller.h"

namespace hd {
void registerLottery(Registry& r) { (void)r; }
}  // namespace hd
