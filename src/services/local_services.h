#pragma once
// The built-in services whose screens the game draws itself: house ads and
// the local leaderboard.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "services/services.h"

namespace hd {

class HouseVideo;

class HouseAds : public AdService {
 public:
  HouseAds(World& world, Services& services);
  ~HouseAds() override;
  void initialize(std::string_view appId) override;
  std::unique_ptr<AdInterstitial> createInterstitial(std::string_view unitId) override;
  AdRewardedVideo& rewardedVideo() override;
  std::unique_ptr<AdBanner> createBanner(std::string_view unitId) override;

  // The ad on screen runs down by `dt`; a rewarded video that reaches its
  // end pays (rewarded) and closes.
  void tick(double dt);
  // The player's close button: a rewarded video closed early pays nothing.
  void closeShown();

  bool initialized() const { return initialized_; }
  int rewardedLoads() const { return rewardedLoads_; }
  int interstitialShows() const { return interstitialShows_; }

 private:
  friend class HouseVideo;
  friend class HouseInterstitial;
  friend class HouseBanner;
  void startShowing(HouseAdKind kind);
  void finishRewarded(bool watched);

  World& world_;
  Services& services_;
  std::unique_ptr<HouseVideo> video_;
  bool initialized_ = false;
  int rewardedLoads_ = 0;
  int interstitialShows_ = 0;
  int nextFeature_ = 0;
};

struct ScoreEntry {
  long score = 0;
  std::string date;
  std::uint64_t seq = 0;  // order of posting; the highest is the latest
};

class LocalGames : public GamesService {
 public:
  LocalGames(World& world, Services& services);
  void authenticate(std::function<void(bool)> done) override;
  bool signedIn() const override { return signedIn_; }
  void reportScore(long score, std::string_view board, std::function<void(bool)> done) override;
  void showLeaderboard(std::string_view board) override;

  void closeLeaderboard();
  const std::vector<ScoreEntry>& entries(const std::string& board);
  // Empty when the leaderboard lives in memory only.
  std::filesystem::path file() const { return file_; }

 private:
  void load();
  bool save();
  void refreshScreen(const std::string& board);

  World& world_;
  Services& services_;
  std::filesystem::path file_;
  bool loaded_ = false;
  bool signedIn_ = false;
  std::uint64_t seq_ = 0;
  std::vector<std::pair<std::string, std::vector<ScoreEntry>>> boards_;
};

}  // namespace hd
