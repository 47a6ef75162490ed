#include "services/services.h"

#include <string>

#include "state/world.h"

namespace hd {

namespace {

// Until the leaderboard lands, scores are logged and kept in memory.
class LocalGames : public GamesService {
 public:
  explicit LocalGames(World& w) : world_(w) {}
  void authenticate(std::function<void(bool)> done) override {
    signedIn_ = world_.settings.games_service_enabled;
    if (done) done(signedIn_);
  }
  bool signedIn() const override { return signedIn_; }
  void reportScore(long score, std::string_view board, std::function<void(bool)> done) override {
    world_.log.debug("report score " + std::to_string(score) + " to " + std::string(board));
    if (done) done(true);
  }
  void showLeaderboard(std::string_view board) override {
    world_.log.debug("leaderboard " + std::string(board));
  }

 private:
  World& world_;
  bool signedIn_ = false;
};

class LocalServices : public Services {
 public:
  explicit LocalServices(World& w) : games_(w) {}
  GamesService& games() override { return games_; }

 private:
  LocalGames games_;
};

}  // namespace

std::shared_ptr<Services> makeLocalServices(World& world) { return std::make_shared<LocalServices>(world); }

}  // namespace hd
