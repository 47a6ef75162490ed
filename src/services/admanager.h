#pragma once
// The one component that talks to the advertising service, and the view of
// the built-in house ads, and the holder of the reward panel it shows.
#include <memory>
#include <string>
#include <vector>

#include "engine/controller.h"

namespace hd {

class AdInterstitial;
class AdRewardedVideo;
class AdBanner;

class Admanager : public ControllerOf<Admanager> {
 public:
  static constexpr const char* kClassName = "Admanager";
  static void Describe(ClassBuilder<Admanager>& b);
  // Admanager.instance: the live manager, or null.
  static Admanager* instance(World& w);

  std::string appID, bannerID, fullScreenAdID, rewardedAdID;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void RequestFullScreenAd();
  void RequestRewardedAd();
  void RequestBanner();
  void Hidebanner();
  void ShowFullScreedAd();
  void ShowRewardedAd();
  // Starts the rewarded video; false when it did not start.
  bool showRewarded();

  // The service's answers about the rewarded video.
  void OnRewarded();
  void OnClosed();

 private:
  std::unique_ptr<AdBanner> bannerView;
  std::unique_ptr<AdInterstitial> fullScreenAd;
  AdRewardedVideo* rewardedAd = nullptr;
  bool subscribed_ = false;
};

// Draws the house ad on screen: the full-screen overlay with its countdown
// and close button, and the bottom banner.
class HouseAdView : public ControllerOf<HouseAdView> {
 public:
  static constexpr const char* kClassName = "HouseAdView";
  static void Describe(ClassBuilder<HouseAdView>& b);

  ObjectRef HouseAdOverlay;
  ObjectRef HouseAdCountdown;
  ObjectRef HouseAdBanner;
  ObjectList HouseAdFeature;

  void Update() override;
  void Close();

 private:
  int shownSeconds_ = -1;
  int shownKind_ = -1;
  int shownFeature_ = -1;
  char buf_[48] = {};
};

class UIManager : public ControllerOf<UIManager> {
 public:
  static constexpr const char* kClassName = "UIManager";
  static void Describe(ClassBuilder<UIManager>& b);
  ObjectRef MoneyUI;
  ObjectRef RewardPanel;
  void Awake() override;
};

}  // namespace hd
