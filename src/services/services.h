#pragma once
// The outside services behind small interfaces of ours. Their built-in local
// implementations make each feature real on a desktop.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hd {

struct World;

class GamesService {
 public:
  virtual ~GamesService() = default;
  virtual void authenticate(std::function<void(bool ok)> done) = 0;
  virtual bool signedIn() const = 0;
  // Posts a score; `done` runs on the game thread when the service answers.
  virtual void reportScore(long score, std::string_view leaderboardId, std::function<void(bool ok)> done) = 0;
  virtual void showLeaderboard(std::string_view leaderboardId) = 0;
};

class Services {
 public:
  virtual ~Services() = default;
  virtual GamesService& games() = 0;
  // Runs once per frame on the game thread: delivers finished callbacks.
  virtual void poll() {}
};

// The built-in services of a desktop game.
std::shared_ptr<Services> makeLocalServices(World& world);

}  // namespace hd
