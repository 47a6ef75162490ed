/*
 * Puts the services' controller types, among them the leaderboard view and the screenshot tools,
 * into the caller's Registry; a new controller needs its header and its own add line here.
 */
#include "engine/controller.h"
#include "services/admanager.h"
#include "services/bundle_store.h"
#include "services/platform_only.h"
#include "services/play_game.h"
#include "services/screenshots.h"
#include "services/updates.h"

namespace hd {
void registerServices(Registry& r) {
  r.add<Admanager>();
  r.add<UIManager>();
  r.add<HouseAdView>();
  r.add<PlayGameController>();
  r.add<LeaderboardView>();
  r.add<UpgradeSystem::NewUpdatesPopupUI>();
  r.add<VersionCheck>();
  r.add<InAppReview>();
  r.add<BundleStore>();
  r.add<TakeScreenshot>();
  r.add<ScreenShotPreview>();
  r.add<ScreenshotHandler>();
  r.add<ScreenFlash>();
  r.add<PlatformOnly>();
}
}  // namespace hd
