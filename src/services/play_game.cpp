/*
 * Signs in to the games service, posts scores to it and draws the built-in leaderboard panel.
 * Sign-in and score posts pass a callback that logs the answer and, for sign-in, also sets
 * mainText. LeaderboardView polls the shared leaderboardScreen state in Update and rebuilds its
 * rows when that state's version or the text language changes.
 */
#include "services/play_game.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"
#include "services/local_services.h"
#include "services/services.h"
#include "state/world.h"

namespace hd {

void PlayGameController::Describe(ClassBuilder<PlayGameController>& b) {
  HD_FIELDS(b, PlayGameController, mainText)
  HD_OPS(b, PlayGameController, AuthenticateUser)
  b.op("ShowLeaderboardUI", [](PlayGameController& p) { ShowLeaderboardUI(p.world()); });
}

void PlayGameController::Start() { AuthenticateUser(); }

void PlayGameController::AuthenticateUser() {
  // No games service configured: no sign-in and no line about it.
  if (!world().settings.games_service_enabled) {
    SetText(mainText, "");
    return;
  }
  if (!world().services) return;
  GamesService& games = world().services->games();
  games.activate();
  // Held as a Ref and looked up when the answer comes, so an answer after this controller has gone
  // is dropped.
  Ref<Controller> self(this);
  games.authenticate([self](bool ok) {
    auto* me = static_cast<PlayGameController*>(self.get());
    if (!me) return;
    if (ok) {
      me->world().log.debug("log in to google play game service");
      SetTextId(me->mainText, "signin.ok");
    } else {
      me->world().log.error("unable to sing in to google play game service");
      SetTextId(me->mainText, "signin.failed");
      if (me->mainText && me->mainText->label) me->mainText->label->setColor(Color{255, 0, 0, 255});
    }
  });
}

void PlayGameController::PostToLeaderboard(World& world, int newScore) {
  if (!world.services) return;
  // The answer logs through this pointer, so the World must outlive the request.
  World* w = &world;
  world.services->games().reportScore(newScore, world.settings.leaderboard_id, [w](bool ok) {
    if (ok)
      w->log.debug("posted new score to leaderboard");
    else
      w->log.error("unable to post new score to leaderboard");
  });
}

void PlayGameController::ShowLeaderboardUI(World& world) {
  if (world.services) world.services->games().showLeaderboard(world.settings.leaderboard_id);
}

// ---- leaderboard panel

std::string leaderboardRowText(std::string_view head, std::string_view date, std::string_view tail) {
  constexpr std::size_t kMaxDateBytes = 40;
  // The date comes from the file: cut at a character boundary, never inside one.
  std::size_t cut = std::min(date.size(), kMaxDateBytes);
  // date[cut] is the first byte left out; while it continues a UTF-8 character, the cut moves
  // back. A three-byte character at bytes 39 to 41 gives a cut of 39.
  if (cut < date.size())
    while (cut > 0 && (static_cast<unsigned char>(date[cut]) & 0xC0) == 0x80) --cut;
  std::string out(head);
  out += date.substr(0, cut);
  out += tail;
  return out;
}

void LeaderboardView::Describe(ClassBuilder<LeaderboardView>& b) {
  HD_FIELDS(b, LeaderboardView, LeaderboardPanel, LeaderboardEmpty, LeaderboardRow)
  HD_OPS(b, LeaderboardView, Close)
}

void LeaderboardView::Update() {
  if (!world().services) return;
  const LeaderboardScreen& s = world().services->leaderboardScreen();
  SetActive(LeaderboardPanel, s.open);
  const std::uint64_t language = engine().texts().generation();
  // A closed panel is not rebuilt; shownVersion_ stays behind, so changes made meanwhile are
  // picked up at the next opening.
  if (!s.open || (s.version == shownVersion_ && language == shownLanguage_)) return;
  shownVersion_ = s.version;
  shownLanguage_ = language;
  SetActive(LeaderboardEmpty, s.rows.empty());
  for (std::size_t i = 0; i < LeaderboardRow.size(); ++i) {
    GameObject* row = LeaderboardRow[i];
    if (!row) continue;
    const bool has = i < s.rows.size();
    row->SetActive(has);
    if (!has) continue;
    const ScoreRow& r = s.rows[i];
    // Room for the longest case: 20 digits of place, 3 characters, 20 for a 64-bit score, 3 more
    // and the end byte make 47.
    char head[48];
    std::snprintf(head, sizeof head, "%2zu.  %ld   ", i + 1, r.score);
    SetText(row, leaderboardRowText(head, r.date, r.latest ? "   " + engine().texts().text("leaderboard.latest") : ""));
    if (row->label) row->label->setColor(r.latest ? Color{255, 214, 64, 255} : Color{255, 255, 255, 255});
  }
}

void LeaderboardView::Close() {
  // Does nothing when localGames() gives null.
  if (world().services && world().services->localGames()) world().services->localGames()->closeLeaderboard();
}

}  // namespace hd
