#pragma once
// The games service as the game uses it: sign-in on the title screen, the
// score post on the way back to the title, and the leaderboard screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"

namespace hd {

class PlayGameController : public ControllerOf<PlayGameController> {
 public:
  static constexpr const char* kClassName = "PlayGameController";
  static void Describe(ClassBuilder<PlayGameController>& b);

  ObjectRef mainText;

  void Start() override;
  void AuthenticateUser();

  // Reports the score; the answer is only logged.
  static void PostToLeaderboard(World& world, int newScore);
  static void ShowLeaderboardUI(World& world);
};

// One row of the leaderboard panel: `head` (place and score), the entry's
// date cut to a few dozen bytes at a character boundary, then `tail`.
std::string leaderboardRowText(std::string_view head, std::string_view date, std::string_view tail);

// The built-in leaderboard's panel: the ten best scores with their dates,
// the latest one highlighted.
class LeaderboardView : public ControllerOf<LeaderboardView> {
 public:
  static constexpr const char* kClassName = "LeaderboardView";
  static void Describe(ClassBuilder<LeaderboardView>& b);

  ObjectRef LeaderboardPanel;
  ObjectRef LeaderboardEmpty;
  ObjectList LeaderboardRow;

  void Update() override;
  void Close();

 private:
  std::uint64_t shownVersion_ = ~std::uint64_t{0};
  std::uint64_t shownLanguage_ = ~std::uint64_t{0};  // rows are built text: rebuilt on a switch
};

}  // namespace hd
