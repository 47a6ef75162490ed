#pragma once
// The outside services behind small interfaces of ours. Their built-in local
// implementations make each feature real on a desktop. Every answer of a
// service reaches the game on the game thread: services queue their
// callbacks and Services::poll (once per frame) delivers them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

struct World;

// ---- advertising

struct AdEvents {
  std::function<void()> loaded, failedToLoad, rewarded, closed;
};

class AdInterstitial {
 public:
  virtual ~AdInterstitial() = default;
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

class AdRewardedVideo {
 public:
  virtual ~AdRewardedVideo() = default;
  virtual void load(std::string_view unitId) = 0;
  virtual bool isLoaded() const = 0;
  // False when the video cannot start (not loaded, or another ad is showing).
  virtual bool show() = 0;
  // Replaces the listeners (one subscriber at a time).
  virtual void setEvents(AdEvents events) = 0;
};

class AdBanner {
 public:
  virtual ~AdBanner() = default;
  virtual void load() = 0;
  virtual void hide() = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialize(std::string_view appId) = 0;
  virtual std::unique_ptr<AdInterstitial> createInterstitial(std::string_view unitId) = 0;
  // The one rewarded-video object of the process.
  virtual AdRewardedVideo& rewardedVideo() = 0;
  // A standard-size banner at the bottom of the screen.
  virtual std::unique_ptr<AdBanner> createBanner(std::string_view unitId) = 0;
};

// ---- games service

class GamesService {
 public:
  virtual ~GamesService() = default;
  // Sets the service up with its default configuration (before sign-in).
  virtual void activate() {}
  virtual void authenticate(std::function<void(bool ok)> done) = 0;
  virtual bool signedIn() const = 0;
  // Posts a score; `done` runs on the game thread when the service answers.
  virtual void reportScore(long score, std::string_view leaderboardId, std::function<void(bool ok)> done) = 0;
  virtual void showLeaderboard(std::string_view leaderboardId) = 0;
};

// ---- store purchases

class PurchaseService {
 public:
  virtual ~PurchaseService() = default;
  virtual bool available() const = 0;
  // Starts a purchase. `deliver` runs on the game thread once it completed and
  // returns whether the goods were granted; a purchase not granted stays
  // pending and is offered again on the next frame, so it is never lost.
  // Returns false when the store cannot take the purchase.
  virtual bool buy(std::string_view product, std::function<bool()> deliver) = 0;
  virtual std::size_t pending() const = 0;
  // Called every frame on the game thread: delivers what completed.
  virtual void poll() {}
};

// What a completed bundle purchase gives, handed down by the layer that owns
// the goods. `grant` returns false while nothing can take it (the purchase
// then stays pending).
class PurchaseGrants {
 public:
  virtual ~PurchaseGrants() = default;
  // `bundle` indexes the store's bundle table (0 starter, 1 gems, 2..4 level packs).
  virtual bool grant(int bundle) = 0;
};

// ---- HTTP

struct HttpOptions {
  double timeoutSeconds = 60;
  std::size_t maxBytes = 64 * 1024;
  long maxRedirects = 5;
};

struct HttpResult {
  bool ok = false;  // transfer done and a 2xx status
  long status = 0;  // HTTP status, 0 when none arrived
  std::string body;
  std::string error;  // why it failed, for the log
};

using HttpRequestId = std::uint64_t;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a GET; never blocks. `done` runs on the game thread.
  virtual HttpRequestId get(const std::string& url, const HttpOptions& options,
                            std::function<void(const HttpResult&)> done) = 0;
  // Drops a request and its buffer; its callback never runs.
  virtual void cancel(HttpRequestId id) = 0;
  virtual void poll() = 0;
  virtual std::size_t requestsStarted() const = 0;
  // Requests started whose callback has not run yet.
  virtual std::size_t inFlight() const { return 0; }
};

// ---- system URL opener and store review flow

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // Opens an http: or https: address with the system; anything else is
  // refused. Returns whether it was accepted.
  virtual bool open(std::string_view url) = 0;
  virtual void poll() {}
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual void requestReviewFlow(std::function<void(bool ok)> done) = 0;
  virtual void launchReviewFlow(std::function<void(bool ok)> done) = 0;
};

// ---- what the built-in services draw inside the game's own scenes

enum class HouseAdKind { None, Interstitial, Rewarded };

struct HouseAdScreen {
  HouseAdKind showing = HouseAdKind::None;
  double secondsLeft = 0;
  int feature = 0;      // which harbour feature the ad shows
  bool banner = false;  // bottom banner shown
};

struct ScoreRow {
  long score = 0;
  std::string date;
  bool latest = false;
};

struct LeaderboardScreen {
  bool open = false;
  std::vector<ScoreRow> rows;  // best first, at most ten
  std::uint64_t version = 0;   // bumped whenever rows change
};

// The built-in advertising service: house ads of the game's own features.
class HouseAds;
// The built-in games service: a leaderboard kept in the data directory.
class LocalGames;

class Services {
 public:
  explicit Services(World& world);
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  AdService& ads() { return *ads_; }
  GamesService& games() { return *games_; }
  PurchaseService& purchases() { return *purchases_; }
  HttpClient& http() { return *http_; }
  UrlOpener& urls() { return *urls_; }
  ReviewService& review() { return *review_; }

  // Another implementation of a service (other platforms, tests).
  void setAds(std::unique_ptr<AdService> s);
  void setGames(std::unique_ptr<GamesService> s);
  void setPurchases(std::unique_ptr<PurchaseService> s) { purchases_ = std::move(s); }
  void setHttp(std::unique_ptr<HttpClient> s) { http_ = std::move(s); }
  void setUrls(std::unique_ptr<UrlOpener> s) { urls_ = std::move(s); }
  void setReview(std::unique_ptr<ReviewService> s) { review_ = std::move(s); }
  // Who grants completed bundle purchases; none means they stay pending.
  void setGrants(std::unique_ptr<PurchaseGrants> g) { grants_ = std::move(g); }
  PurchaseGrants* grants() { return grants_.get(); }

  // Queues a callback for the game thread (the next poll runs it).
  void post(std::function<void()> fn);
  // Runs once per frame on the game thread: advances the built-in services
  // by `dt` seconds and delivers finished callbacks.
  void poll(double dt = 0);

  // The built-in services when installed, else null (their scene views).
  HouseAds* houseAds() { return houseAds_; }
  LocalGames* localGames() { return localGames_; }
  HouseAdScreen& adScreen() { return adScreen_; }
  LeaderboardScreen& leaderboardScreen() { return boardScreen_; }

 private:
  World& world_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<GamesService> games_;
  std::unique_ptr<PurchaseService> purchases_;
  std::unique_ptr<PurchaseGrants> grants_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<UrlOpener> urls_;
  std::unique_ptr<ReviewService> review_;
  HouseAds* houseAds_ = nullptr;
  LocalGames* localGames_ = nullptr;
  HouseAdScreen adScreen_;
  LeaderboardScreen boardScreen_;
  std::vector<std::function<void()>> queue_, running_;
};

// The built-in services of a desktop game.
std::shared_ptr<Services> makeLocalServices(World& world);

// The built-in parts, one by one (tests and other front ends).
std::unique_ptr<HttpClient> makeCurlHttpClient(World& world);
// The platform's HTTP client: libcurl's on the desktop; a build for another
// platform links its own in place of http.cpp.
std::unique_ptr<HttpClient> makePlatformHttpClient(World& world);
// `program` is started with the URL as its only argument (default xdg-open).
std::unique_ptr<UrlOpener> makeSystemUrlOpener(World& world, std::string program = "xdg-open");
// The platform's opener: the system's (xdg-open) on the desktop; a build for
// another platform links its own in place of url_open.cpp.
std::unique_ptr<UrlOpener> makePlatformUrlOpener(World& world);
// Whether an address may be handed to the system: http or https, a host, and
// no characters a shell or a handler could read as something else.
// http:// or https://, in any case: the only addresses the update check fetches.
bool hasWebScheme(std::string_view url);
bool isOpenableUrl(std::string_view url);

}  // namespace hd
