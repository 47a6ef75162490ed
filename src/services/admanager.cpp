/*
 * Connects the game's ad buttons and reward panel to whatever ad service the world holds. Start
 * initializes the service, asks for a full-screen ad and a rewarded video, and listens to the
 * video: its rewarded event opens the panel through UIManager, and its closed event loads the next
 * video. The view works the other way, with each Update copying the shared HouseAdScreen onto
 * scene objects. Both managers claim a world slot in Awake, where a second copy destroys itself.
 */
#include "services/admanager.h"

#include <cmath>
#include <cstdio>

#include "engine/engine.h"
#include "services/local_services.h"
#include "services/services.h"
#include "state/world.h"

namespace hd {

void Admanager::Describe(ClassBuilder<Admanager>& b){
    HD_FIELDS(b, Admanager, appID, bannerID, fullScreenAdID, rewardedAdID)
        HD_OPS(b, Admanager, RequestFullScreenAd, RequestRewardedAd, RequestBanner, Hidebanner, ShowFullScreedAd,
               ShowRewardedAd)}

Admanager* Admanager::instance(World& w) {
  return static_cast<Admanager*>(w.Admanager.instance.get());
}

void Admanager::Awake() {
  Ref<Controller>& slot = world().Admanager.instance;
  if (Controller* c = slot.get(); c && c != this) {
    engine().destroy(this);
    return;
  }
  slot = Ref<Controller>(this);
  // The ids are configuration; a scene value is only a fallback.
  const AdSettings& s = world().settings.ads;
  if (!s.app_id.empty()) appID = s.app_id;
  if (!s.banner_id.empty()) bannerID = s.banner_id;
  if (!s.interstitial_id.empty()) fullScreenAdID = s.interstitial_id;
  if (!s.rewarded_id.empty()) rewardedAdID = s.rewarded_id;
}

void Admanager::Start() {
  if (!world().services) return;
  AdService& ads = world().services->ads();
  // Initialization comes before the requests, because house ads do not load until it has run.
  ads.initialize(appID);
  RequestFullScreenAd();
  rewardedAd = &ads.rewardedVideo();
  // The video belongs to the service and may outlive this component, so the handlers hold a Ref
  // and check it instead of capturing this.
  Ref<Controller> self(this);
  AdEvents ev;
  ev.rewarded = [self] {
    if (auto* me = static_cast<Admanager*>(self.get())) me->OnRewarded();
  };
  ev.closed = [self] {
    if (auto* me = static_cast<Admanager*>(self.get())) me->OnClosed();
  };
  rewardedAd->setEvents(std::move(ev));
  subscribed_ = true;
  RequestRewardedAd();
}

void Admanager::OnDestroy() {
  // subscribed_ is set only in Start, so a manager that never got there leaves the live one's
  // listeners on the shared video alone.
  if (subscribed_ && rewardedAd) rewardedAd->setEvents({});
  subscribed_ = false;
}

void Admanager::RequestFullScreenAd() {
  if (!world().services) return;
  fullScreenAd = world().services->ads().createInterstitial(fullScreenAdID);
  fullScreenAd->load();
}

void Admanager::RequestRewardedAd() {
  if (rewardedAd) rewardedAd->load(rewardedAdID);
}

void Admanager::RequestBanner() {
  if (!world().services) return;
  bannerView = world().services->ads().createBanner(bannerID);
  bannerView->load();
}

void Admanager::Hidebanner() {
  if (bannerView) bannerView->hide();
}

void Admanager::ShowFullScreedAd() {
  if (fullScreenAd && fullScreenAd->isLoaded())
    fullScreenAd->show();
  else
    world().log.debug("full screen ad not load");
  // Runs in both cases: a shown ad is spent and needs a successor, and one that was not loaded
  // gets another try.
  RequestFullScreenAd();
}

void Admanager::ShowRewardedAd() { showRewarded(); }

bool Admanager::showRewarded() {
  // show() can still refuse a loaded video, as the house one does while another ad is on screen.
  if (rewardedAd && rewardedAd->isLoaded() && rewardedAd->show()) return true;
  world().log.debug("Rewarded ad not loaded");
  return false;
}

void Admanager::OnRewarded() {
  if (auto* ui = static_cast<UIManager*>(world().UIManager.instance.get())) {
    SetActive(ui->RewardPanel, true);
    SetActive(ui->MoneyUI, false);
  }
}

void Admanager::OnClosed() { RequestRewardedAd(); }

// ---- house ad view

void HouseAdView::Describe(ClassBuilder<HouseAdView>& b) {
  HD_FIELDS(b, HouseAdView, HouseAdOverlay, HouseAdCountdown, HouseAdBanner, HouseAdFeature)
  HD_OPS(b, HouseAdView, Close)
}

void HouseAdView::Update() {
  if (!world().services) return;
  const HouseAdScreen& s = world().services->adScreen();
  const bool showing = s.showing != HouseAdKind::None;
  SetActive(HouseAdOverlay, showing);
  SetActive(HouseAdBanner, s.banner);
  if (!showing) {
    // Forgetting the kind makes the next ad write its countdown even if it starts with the same
    // kind and second.
    shownKind_ = -1;
    return;
  }
  if (!HouseAdFeature.empty() && s.feature != shownFeature_) {
    shownFeature_ = s.feature;
    // The feature number keeps growing, so the remainder picks the object: number 7 with 3 objects
    // shows index 1.
    const std::size_t pick = static_cast<std::size_t>(s.feature) % HouseAdFeature.size();
    for (std::size_t i = 0; i < HouseAdFeature.size(); ++i) SetActive(HouseAdFeature[i], i == pick);
  }
  // Rounded up, so 4.2 seconds left reads 5 and 0 is not shown while time remains.
  const int secs = static_cast<int>(std::ceil(s.secondsLeft));
  const int kind = static_cast<int>(s.showing);
  if (secs != shownSeconds_ || kind != shownKind_) {
    shownSeconds_ = secs;
    shownKind_ = kind;
    SetTextId(HouseAdCountdown, s.showing == HouseAdKind::Rewarded ? "ads.reward_in" : "ads.closes_in",
              {NumberArg("n", secs)});
  }
}

void HouseAdView::Close() {
  if (world().services && world().services->houseAds()) world().services->houseAds()->closeShown();
}

// ---- single UI manager

void UIManager::Describe(ClassBuilder<UIManager>& b) { HD_FIELDS(b, UIManager, MoneyUI, RewardPanel) }

void UIManager::Awake() {
  Ref<Controller>& slot = world().UIManager.instance;
  if (Controller* c = slot.get(); c && c != this) {
    engine().destroy(this);
    return;
  }
  slot = Ref<Controller>(this);
}

}  // namespace hd
