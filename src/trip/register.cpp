/*
 * Adds the fishing trip's types to a registry that the caller supplies, naming each as a template
 * argument, so no instance is built or passed here.
 */
#include "engine/controller.h"
#include "trip/cast.h"
#include "trip/feedback.h"
#include "trip/game_controller.h"
#include "trip/hook.h"
#include "trip/outcome.h"
#include "trip/player.h"
#include "trip/props.h"
#include "trip/reel.h"

namespace hd {
// Keeps no state of its own: the registry is borrowed by reference. A type added here must be
// declared by one of the headers above.
void registerTrip(Registry& r) {
  r.add<GameController>();
  r.add<Player>();
  r.add<LongClickButton>();
  r.add<BaitFollow>();
  r.add<BaitOnFish>();
  r.add<Float>();
  r.add<FollowThePath>();
  r.add<HookClick>();
  r.add<SpinClick>();
  r.add<ReelCoach>();
  r.add<fishTriggerScript>();
  r.add<SliderMarker>();
  r.add<ReelTrackFit>();
  r.add<Timer>();
  r.add<TankIconBar>();
  r.add<NoneClick>();
  r.add<ResetButton>();
  // Passes the same registry on, so the badge types are listed in that function instead of here.
  registerFishBadges(r);
  r.add<FishBar>();
  r.add<BarScript>();
  r.add<Frame>();
  r.add<Effect>();
  r.add<CatHarth>();
  r.add<Rod>();
  r.add<Giftbox>();
  r.add<RodScript>();
  r.add<BackClick>();
  r.add<CloudGeneratorScript>();
  r.add<CloudScript>();
  r.add<TripNotice>();
  r.add<TripSplashes>();
  r.add<Fade>();
  r.add<Sway>();
  r.add<Tumble>();
  r.add<LineTension>();
}
}  // namespace hd
