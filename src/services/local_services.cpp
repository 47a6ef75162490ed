/*
 * Supplies the game's ads, leaderboard, purchases and review prompts locally, with no remote
 * service behind them. Services owns one of each, along with the HTTP client and URL opener, and
 * its poll drives them. Ads and the leaderboard reach the views through shared screen structs.
 * Answers to callers go through Services::post, so they arrive during a poll and not inside the
 * call that caused them; purchases keep a queue of their own to the same effect. Scores persist in
 * one JSON file, read on first use and rewritten after each accepted report.
 */
#include "services/local_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/outside_file.h"
#include "state/world.h"

namespace hd {

// ---------------------------------------------------------------- house ads

class HouseVideo : public AdRewardedVideo {
 public:
  explicit HouseVideo(HouseAds& owner) : owner_(owner) {}
  void load(std::string_view /*unitId*/) override {
    ++owner_.rewardedLoads_;
    if (!owner_.initialized_) {
      owner_.services_.post([this] { fire(&AdEvents::failedToLoad); });
      return;
    }
    // There is nothing to fetch, so the video is ready at once; only the event waits for the
    // queue.
    loaded_ = true;
    owner_.services_.post([this] { fire(&AdEvents::loaded); });
  }
  bool isLoaded() const override { return loaded_; }
  bool show() override {
    // One ad at a time: a refusal keeps loaded_, so the same video can be shown later.
    if (!loaded_ || owner_.services_.adScreen().showing != HouseAdKind::None) return false;
    loaded_ = false;
    owner_.startShowing(HouseAdKind::Rewarded);
    return true;
  }
  void setEvents(AdEvents events) override { events_ = std::move(events); }

  void fire(std::function<void()> AdEvents::*which) {
    // Copy first: a handler may replace the listeners.
    auto fn = events_.*which;
    if (fn) fn();
  }

 private:
  HouseAds& owner_;
  AdEvents events_;
  bool loaded_ = false;
};

// A full-screen ad without events; a load before initialize leaves it not loaded, and each load
// allows a single showing.
class HouseInterstitial : public AdInterstitial {
 public:
  explicit HouseInterstitial(HouseAds& owner) : owner_(owner) {}
  void load() override { loaded_ = owner_.initialized_; }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || owner_.services_.adScreen().showing != HouseAdKind::None) return;
    loaded_ = false;
    ++owner_.interstitialShows_;
    owner_.startShowing(HouseAdKind::Interstitial);
  }

 private:
  HouseAds& owner_;
  bool loaded_ = false;
};

// Holds no state of its own: every house banner switches the same flag on the shared screen, so
// hiding one hides them all.
class HouseBanner : public AdBanner {
 public:
  explicit HouseBanner(HouseAds& owner) : owner_(owner) {}
  void load() override { owner_.services_.adScreen().banner = owner_.initialized_; }
  void hide() override { owner_.services_.adScreen().banner = false; }

 private:
  HouseAds& owner_;
};

HouseAds::HouseAds(World& world, Services& services)
    : world_(world), services_(services), video_(std::make_unique<HouseVideo>(*this)) {}
HouseAds::~HouseAds() = default;

void HouseAds::initialize(std::string_view /*appId*/) { initialized_ = true; }

std::unique_ptr<AdInterstitial> HouseAds::createInterstitial(std::string_view /*unitId*/) {
  return std::make_unique<HouseInterstitial>(*this);
}

AdRewardedVideo& HouseAds::rewardedVideo() { return *video_; }

std::unique_ptr<AdBanner> HouseAds::createBanner(std::string_view /*unitId*/) {
  return std::make_unique<HouseBanner>(*this);
}

void HouseAds::startShowing(HouseAdKind kind) {
  HouseAdScreen& s = services_.adScreen();
  s.showing = kind;
  s.secondsLeft = world_.settings.ads.video_seconds;
  s.feature = nextFeature_++;
}

// Runs the countdown. With 0.3 seconds left and a dt of 0.5 the time goes to -0.2, is set to 0 and
// the ad ends; a rewarded video ends as watched, an interstitial just leaves the screen.
void HouseAds::tick(double dt) {
  HouseAdScreen& s = services_.adScreen();
  if (s.showing == HouseAdKind::None) return;
  s.secondsLeft -= dt;
  if (s.secondsLeft > 0) return;
  s.secondsLeft = 0;
  if (s.showing == HouseAdKind::Rewarded)
    finishRewarded(true);
  else
    s.showing = HouseAdKind::None;
}

// Closing a rewarded video before its countdown ends forfeits the reward: only the closed event
// follows.
void HouseAds::closeShown() {
  HouseAdScreen& s = services_.adScreen();
  if (s.showing == HouseAdKind::Rewarded)
    finishRewarded(false);
  else
    s.showing = HouseAdKind::None;
}

// The screen is freed before the events run, so a handler can show another ad. rewarded is posted
// ahead of closed, so the reward is handled before Admanager loads the next video.
void HouseAds::finishRewarded(bool watched) {
  services_.adScreen().showing = HouseAdKind::None;
  HouseVideo* v = video_.get();
  if (watched) services_.post([v] { v->fire(&AdEvents::rewarded); });
  services_.post([v] { v->fire(&AdEvents::closed); });
}

// ------------------------------------------------------- local leaderboard

namespace {

using nlohmann::json;

constexpr std::size_t kKeptPerBoard = 100;
constexpr std::size_t kShownRows = 10;

std::string today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
  return buf;
}

// Temp file, fsync, rename, fsync of the folder: a crash leaves the old file
// or the new one, never half of either.
bool writeAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
  // The temp file sits next to the target, because a rename replaces a file in one step only
  // within one file system.
  const std::filesystem::path tmp = file.string() + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is built before close and unlink, which may change errno.
      error = tmp.string() + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    error = tmp.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // Only a fully synced temp file gets here, so the name never points at half-written scores.
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    error = file.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

namespace {
// Best first; of equal scores the later one first. Only the best are kept.
void sortBoard(std::vector<ScoreEntry>& list) {
  // Of two scores of 500 with seq 3 and 7, the one with 7 comes first. The cut below relies on
  // this order to drop the worst.
  std::stable_sort(list.begin(), list.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
    return a.score != b.score ? a.score > b.score : a.seq > b.seq;
  });
  if (list.size() > kKeptPerBoard) list.resize(kKeptPerBoard);
}
}  // namespace

LocalGames::LocalGames(World& world, Services& services) : world_(world), services_(services) {
  // Without a file-backed store file_ stays empty; load and save then do nothing, and scores last
  // only for the run.
  if (world.prefs.fileBacked()) file_ = world.prefs.dir() / "leaderboard.json";
}

void LocalGames::authenticate(std::function<void(bool)> done) {
  signedIn_ = world_.settings.games_service_enabled;
  const bool ok = signedIn_;
  if (done) services_.post([done, ok] { done(ok); });
}

const std::vector<ScoreEntry>& LocalGames::entries(const std::string& board) {
  load();
  for (auto& [name, list] : boards_)
    if (name == board) return list;
  boards_.emplace_back(board, std::vector<ScoreEntry>{});
  return boards_.back().second;
}

void LocalGames::load() {
  if (loaded_) return;
  // Set before reading, so a missing or damaged file is not tried again.
  loaded_ = true;
  if (file_.empty()) return;
  auto bad = [&](const std::string& why) {
    // Keep the damaged file for a look; the board starts again.
    world_.log.error(file_.string() + ": " + why + "; kept as " + file_.filename().string() + ".bad");
    std::error_code ec;
    // Moved away because the next save writes to the same path. Boards read before the damage was
    // found are dropped as well.
    std::filesystem::rename(file_, file_.string() + ".bad", ec);
    boards_.clear();
  };
  // Lives in the data folder, so it is as outside as the store: a pipe, a
  // device or a deep value in its place is a damaged file.
  const FileRead got = readOutsideFile(file_, kMaxLeaderboardBytes);
  if (got.status == FileRead::Status::Missing) return;  // no scores yet
  if (!got.ok()) return bad(got.problem(kMaxLeaderboardBytes));
  json doc;
  std::string why;
  if (!parseOutsideJson(got.text, doc, why, JsonLimits{.maxDepth = 8})) return bad(why);
  if (!doc.is_object() || !doc.contains("boards") || !doc["boards"].is_object()) return bad("not a leaderboard file");
  for (auto& [name, list] : doc["boards"].items()) {
    if (!list.is_array()) return bad("board \"" + name + "\" is not a list");
    std::vector<ScoreEntry> out;
    for (const json& e : list) {
      // A score may be negative but not fractional; seq must not be negative, as the parser marks
      // only non-negative integers as unsigned.
      if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() || !e.contains("seq") ||
          !e["seq"].is_number_unsigned())
        return bad("board \"" + name + "\" has a malformed entry");
      ScoreEntry s;
      s.score = e["score"].get<long>();
      s.seq = e["seq"].get<std::uint64_t>();
      if (e.contains("date") && e["date"].is_string()) s.date = e["date"].get<std::string>();
      // With seq 3, 9 and 5 in the file, seq_ becomes 9 and the next report gets 10, so a new
      // entry ranks above old ones of equal score.
      seq_ = std::max(seq_, s.seq);
      out.push_back(std::move(s));
    }
    // The file may come in any order (edited, or from an older build).
    sortBoard(out);
    boards_.emplace_back(name, std::move(out));
  }
}

bool LocalGames::save() {
  if (file_.empty()) return true;
  json boards = json::object();
  for (auto& [name, list] : boards_) {
    json arr = json::array();
    for (auto& e : list) arr.push_back({{"score", e.score}, {"date", e.date}, {"seq", e.seq}});
    boards[name] = std::move(arr);
  }
  std::string error;
  if (!writeAtomically(file_, json{{"boards", boards}}.dump(1) + "\n", error)) {
    world_.log.error("leaderboard not saved: " + error);
    return false;
  }
  return true;
}

void LocalGames::reportScore(long score, std::string_view boardIn, std::function<void(bool)> done) {
  bool ok = false;
  if (signedIn_) {
    const std::string board(boardIn);
    // This also loads the file: without that, ++seq_ would start from zero and save would replace
    // the old scores with just this one.
    entries(board);  // creates the board
    for (auto& [name, list] : boards_) {
      if (name != board) continue;
      list.push_back(ScoreEntry{score, today(), ++seq_});
      sortBoard(list);
    }
    // The score stays on the board in memory even if saving fails, and the callback then gets
    // false. Without a sign-in nothing is stored and the answer is false too.
    ok = save();
    refreshScreen(board);
  }
  if (done) services_.post([done, ok] { done(ok); });
}

void LocalGames::refreshScreen(const std::string& board) {
  LeaderboardScreen& s = services_.leaderboardScreen();
  const auto& list = entries(board);
  std::uint64_t latest = 0;
  // Finds the newest entry still on the board, which is an older one if the latest score was too
  // low to be kept.
  for (auto& e : list) latest = std::max(latest, e.seq);
  s.rows.clear();
  for (std::size_t i = 0; i < list.size() && i < kShownRows; ++i)
    s.rows.push_back(ScoreRow{list[i].score, list[i].date, list[i].seq == latest});
  ++s.version;
}

void LocalGames::showLeaderboard(std::string_view board) {
  if (!signedIn_) {
    world_.log.debug("leaderboard not shown: not signed in");
    return;
  }
  refreshScreen(std::string(board));
  services_.leaderboardScreen().open = true;
}

void LocalGames::closeLeaderboard() { services_.leaderboardScreen().open = false; }

// ------------------------------------------------ purchases and reviews

namespace {

// Test purchases without a store: buy queues the delivery, and poll keeps calling it until it
// returns true. BundleStore's delivery returns false while there are no grants to ask.
class LocalPurchases : public PurchaseService {
 public:
  explicit LocalPurchases(World& w) : world_(w) {}
  bool available() const override { return world_.settings.store_test_purchases; }
  bool buy(std::string_view product, std::function<bool()> deliver) override {
    if (!available() || !deliver) return false;
    world_.log.debug("test purchase completed: " + std::string(product));
    pending_.push_back(std::move(deliver));
    return true;
  }
  std::size_t pending() const override { return pending_.size(); }
  // Completed purchases are offered until granted.
  void poll() override {
    if (pending_.empty()) return;
    std::vector<std::function<bool()>> now;
    // Swapped out first, since a delivery may start another purchase and add to pending_ during
    // the loop; refused ones go back for the next poll.
    now.swap(pending_);
    for (auto& d : now)
      if (!d()) pending_.push_back(std::move(d));
  }

 private:
  World& world_;
  std::vector<std::function<bool()>> pending_;
};

// The store decides whether a review dialog shows; a desktop has none, so
// both steps succeed without showing anything.
class LocalReview : public ReviewService {
 public:
  explicit LocalReview(Services& s) : services_(s) {}
  void requestReviewFlow(std::function<void(bool)> done) override {
    if (done) services_.post([done] { done(true); });
  }
  void launchReviewFlow(std::function<void(bool)> done) override {
    if (done) services_.post([done] { done(true); });
  }

 private:
  Services& services_;
};

}  // namespace

// ---------------------------------------------------------------- services

Services::Services(World& world) : world_(world) {
  auto ads = std::make_unique<HouseAds>(world, *this);
  houseAds_ = ads.get();
  ads_ = std::move(ads);
  auto games = std::make_unique<LocalGames>(world, *this);
  localGames_ = games.get();
  games_ = std::move(games);
  purchases_ = std::make_unique<LocalPurchases>(world);
  http_ = makePlatformHttpClient(world);
  urls_ = makePlatformUrlOpener(world);
  review_ = std::make_unique<LocalReview>(*this);
}

Services::~Services() = default;

void Services::setAds(std::unique_ptr<AdService> s) {
  // Null for any other implementation, and poll then skips the countdown. The cast has to come
  // before the move, which empties s.
  houseAds_ = dynamic_cast<HouseAds*>(s.get());
  ads_ = std::move(s);
}

void Services::setGames(std::unique_ptr<GamesService> s) {
  localGames_ = dynamic_cast<LocalGames*>(s.get());
  games_ = std::move(s);
}

void Services::post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }

void Services::poll(double dt) {
  // Runs before the queue, so events posted by an ad that ends here are delivered in this same
  // poll.
  if (houseAds_) houseAds_->tick(dt);
  http_->poll();
  urls_->poll();
  purchases_->poll();
  // Most frames have nothing queued.
  if (queue_.empty()) return;
  // Callbacks queued while running wait for the next frame.
  running_.clear();
  // Swapping leaves queue_ free for new posts; adding to the vector being walked could invalidate
  // the loop.
  running_.swap(queue_);
  for (auto& fn : running_) fn();
  running_.clear();
  (void)world_;
}

std::shared_ptr<Services> makeLocalServices(World& world) { return std::make_shared<Services>(world); }

}  // namespace hd
