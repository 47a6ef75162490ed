/*
 * Adds Wheels and the four followers mirroring it to the registry.
 */
#include "engine/controller.h"
#include "lottery/wheels.h"

namespace hd {
void registerLottery(Registry& r) {
  r.add<Wheels>();
  r.add<HingeGetBall>();
  r.add<BallGold>();
  r.add<BallSilver>();
  r.add<SpinKnobScript>();
}
}  // namespace hd
