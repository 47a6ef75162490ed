// Sign-in on the title screen, score posts on the way back to it, and the
// local leaderboard kept in the data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/core/game.h"
#include "home/home_controller.h"
#include "services/local_services.h"
#include "services/play_game.h"
#include "services/services.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// Every test works in a new directory of its own under the system's temporary one. Games made by
// makeGame share it, so a second game in the same test reads the board the first one left.
class GamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hd-games-XXXXXX").string();
    // mkdtemp writes the generated name over the X's, so it needs the string's own writable
    // buffer. If it fails, SetUp returns with dir_ still empty and the test body does not run.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The board's id is set even when the service is off, so the flag is the one difference between
  // the two kinds of game. The id is also the key under "boards" in the saved file.
  std::unique_ptr<Game> makeGame(bool enabled = true) {
    GameOptions o;
    o.dataDir = dir_;
    o.settings.games_service_enabled = enabled;
    o.settings.leaderboard_id = "board-1";
    return std::make_unique<Game>(o);
  }
  // Starts the way back and steps frames until the title is up, 200 at the most, so a return that
  // never ends gives false instead of a hang. It needs a scene with a HomeController, as the
  // pointer is used unchecked.
  static bool toTitle(Game& g) {
    g.engine().findObjectOfType<HomeController>()->BackToMain();
    for (int i = 0; i < 200 && g.engine().sceneName() != "Main"; ++i) g.engine().frame();
    g.engine().frames(2);
    return g.engine().sceneName() == "Main";
  }
  nlohmann::json board() {
    std::ifstream in(dir_ / "leaderboard.json");
    // With exceptions off, a missing or malformed file gives a discarded value, for which
    // is_object() is false. Tests assert that before they index into the document.
    return nlohmann::json::parse(in, nullptr, false);
  }
  fs::path dir_;
};

// A configured service that refuses the sign-in.
class RefusingGames : public GamesService {
 public:
  void authenticate(std::function<void(bool)> done) override {
    if (done) done(false);
  }
  bool signedIn() const override { return false; }
  void reportScore(long, std::string_view, std::function<void(bool)>) override {}
  void showLeaderboard(std::string_view) override {}
};

TEST_F(GamesTest, SignInStatusOnTheTitle) {
  struct Case {
    const char* name;
    bool configured, refuses;
    const char* text;  // the sign-in line; empty: none
    Color color;
    const char* logged;  // empty: no sign-in was tried
  };
  const Case cases[] = {
      {"signed in", true, false, "[Logged In]", Color{255, 255, 255, 255}, "log in to google play game service"},
      {"refused", true, true, "[Can't login to google play game service]", Color{255, 0, 0, 255},
       "unable to sing in to google play game service"},
      // Nothing configured: no line, no leaderboard button, no attempt.
      {"not configured", false, false, "", Color{255, 255, 255, 255}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = makeGame(c.configured);
    // The swap has to come before the scene loads, because the sign-in is tried as the title comes
    // up.
    if (c.refuses) g->world().services->setGames(std::make_unique<RefusingGames>());
    ASSERT_TRUE(g->engine().loadScene("Main"));
    g->engine().frames(2);
    const Label& l = *g->engine().find("SignInText")->label;
    EXPECT_EQ(l.text(), c.text);
    EXPECT_EQ(l.color, c.color);
    // Both lines are checked in each case, so where a sign-in was tried one must be there and the
    // other must not. With logged empty the comparison is false twice, and neither line may
    // appear.
    for (const char* line : {"log in to google play game service", "unable to sing in to google play game service"})
      EXPECT_EQ(g->world().log.contains(line), std::string(c.logged) == line) << line;
    EXPECT_EQ(g->world().services->games().signedIn(), c.configured && !c.refuses);

    // The leaderboard button is there with a service; it writes its line,
    // and the panel needs the sign-in.
    GameObject* button = g->engine().find("LeaderboardButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(IsActive(button), c.configured);
    if (c.configured) {
      ASSERT_TRUE(g->engine().press(*button));
      g->engine().frames(2);
      EXPECT_TRUE(g->world().log.contains("showing leaderboard"));
      // After a refusal the press still writes its log line, but the panel stays closed.
      EXPECT_EQ(IsActive(g->engine().find("LeaderboardPanel")), !c.refuses);
      if (!c.refuses) {
        ASSERT_TRUE(g->engine().press(*g->engine().find("LeaderboardCloseButton")));
        g->engine().frame();
      }
    }
    // And the game goes on.
    ASSERT_TRUE(g->engine().press(*g->engine().find("StartGameButton")));
    for (int i = 0; i < 200 && g->engine().sceneName() != "Home"; ++i) g->engine().frame();
    EXPECT_EQ(g->engine().sceneName(), "Home");
  }
}

TEST_F(GamesTest, EveryReturnToTheTitlePostsTheScore) {
  auto g = makeGame();
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frames(2);
  // Two rounds with the same score show that each return adds an entry and that equal scores are
  // not merged.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(g->engine().loadScene("Home"));
    g->engine().frames(2);
    g->world().HomeController.Score = 1234;
    ASSERT_TRUE(toTitle(*g));
    EXPECT_EQ(g->engine().sceneName(), "Main");
  }
  EXPECT_TRUE(g->world().log.contains("posted new score to leaderboard"));
  const nlohmann::json doc = board();
  ASSERT_TRUE(doc.is_object());
  const auto& entries = doc["boards"]["board-1"];
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["score"], 1234);
  EXPECT_EQ(entries[1]["score"], 1234);
  EXPECT_FALSE(fs::exists(dir_ / "leaderboard.json.tmp"));

  ASSERT_TRUE(g->engine().press(*g->engine().find("LeaderboardButton")));
  g->engine().frames(2);
  ASSERT_TRUE(IsActive(g->engine().find("LeaderboardPanel")));
  EXPECT_FALSE(IsActive(g->engine().find("LeaderboardEmpty")));
  const Label& first = *g->engine().find("LeaderboardRow[0]")->label;
  EXPECT_NE(first.text().find("1234"), std::string::npos);
  EXPECT_NE(first.text().find("(latest)"), std::string::npos);
  // Of two equal scores the newer stands first, so the mark is on row 0 and not on row 1.
  EXPECT_EQ(g->engine().find("LeaderboardRow[1]")->label->text().find("(latest)"), std::string::npos);
  EXPECT_FALSE(IsActive(g->engine().find("LeaderboardRow[2]")));
  // Rows are built from pieces: a language switch builds them again.
  ASSERT_TRUE(g->engine().setLanguage("th"));
  g->engine().frame();
  EXPECT_NE(first.text().find("(ล่าสุด)"), std::string::npos) << first.text();
  ASSERT_TRUE(g->engine().setLanguage("en"));
  ASSERT_TRUE(g->engine().press(*g->engine().find("LeaderboardCloseButton")));
  g->engine().frame();
  EXPECT_FALSE(IsActive(g->engine().find("LeaderboardPanel")));
}

TEST_F(GamesTest, BoardKeepsTheTenBestAcrossRunsAndHighlightsTheLatest) {
  {
    // This game ends with the block, so the rows that the next one shows can only have come from
    // the file.
    auto g = makeGame();
    ASSERT_TRUE(g->engine().loadScene("Main"));
    g->engine().frames(2);
    // Twelve scores for ten places: 50 and 100 drop out. 950 is posted last, so the latest entry
    // is second and not the best one.
    for (int s : {500, 100, 900, 300, 700, 200, 800, 400, 600, 1000, 50, 950})
      PlayGameController::PostToLeaderboard(g->world(), s);
    g->engine().frame();
    EXPECT_TRUE(g->world().log.contains("posted new score to leaderboard"));
  }
  auto g = makeGame();
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frames(2);
  PlayGameController::ShowLeaderboardUI(g->world());
  g->engine().frame();
  const LeaderboardScreen& s = g->world().services->leaderboardScreen();
  ASSERT_EQ(s.rows.size(), 10u);
  const long want[] = {1000, 950, 900, 800, 700, 600, 500, 400, 300, 200};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(s.rows[i].score, want[i]) << i;
    EXPECT_EQ(s.rows[i].latest, want[i] == 950) << i;
  }
  EXPECT_NE(g->engine().find("LeaderboardRow[1]")->label->color, g->engine().find("LeaderboardRow[0]")->label->color);
}

TEST_F(GamesTest, FailedPostsOnlyLog) {
  auto g = makeGame(false);
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frames(2);
  // With the service off the post fails: it logs a line, and no board file is created.
  PlayGameController::PostToLeaderboard(g->world(), 77);
  g->engine().frame();
  EXPECT_TRUE(g->world().log.contains("unable to post new score to leaderboard"));
  EXPECT_FALSE(fs::exists(dir_ / "leaderboard.json"));
}

TEST_F(GamesTest, DamagedBoardFileIsKeptAsideAndStartsAgain) {
  const fs::path file = dir_ / "leaderboard.json";
  // Each make puts one unusable thing at the board's path, and why is a piece of the log line
  // expected for it. The NUL case gives its length, 16, because the literal would otherwise end at
  // the NUL: 14 bytes of complete JSON, the NUL and one more brace.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a malformed entry", [&] { std::ofstream(file) << "{\"boards\": {\"board-1\": [{\"score\": \"x\"}]}}"; },
       "malformed entry"},
      {"a value nested 100,000 deep",
       [&] { std::ofstream(file) << "{\"boards\": " << std::string(100000, '[') << std::string(100000, ']') << "}"; },
       "nested deeper"},
      {"text after a NUL byte", [&] { std::ofstream(file) << std::string("{\"boards\": {}}\0{", 16); }, "NUL byte"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); }, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes a link itself and not its target, and does nothing when the name is free, as in the
    // first round.
    fs::remove(file);
    fs::remove(dir_ / "leaderboard.json.bad");
    c.make();
    auto g = makeGame();
    ASSERT_TRUE(g->engine().loadScene("Main"));
    g->engine().frames(2);
    PlayGameController::PostToLeaderboard(g->world(), 42);
    g->engine().frame();
    EXPECT_TRUE(g->world().log.contains(c.why));
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "leaderboard.json.bad")));
    // By now a regular file must have taken the name; opening a pipe that has no writer would
    // block here.
    const nlohmann::json doc = board();
    ASSERT_TRUE(doc.is_object());
    ASSERT_EQ(doc["boards"]["board-1"].size(), 1u);
    EXPECT_EQ(doc["boards"]["board-1"][0]["score"], 42);
  }
}

TEST_F(GamesTest, BoardFileInAnyOrderIsShownBestFirstWithWholeCharacters) {
  // Written by hand (or an older build): out of order, with a long date of
  // two-byte characters.
  std::string longDate;
  for (int i = 0; i < 60; ++i) longDate += "\xc3\xa9";
  nlohmann::json rows = nlohmann::json::array();
  for (int s : {300, 900, 100, 600}) rows.push_back({{"score", s}, {"date", longDate}, {"seq", s}});
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the game reads it.
  std::ofstream(dir_ / "leaderboard.json") << nlohmann::json{{"boards", {{"board-1", rows}}}}.dump();
  auto g = makeGame();
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frames(2);
  PlayGameController::ShowLeaderboardUI(g->world());
  g->engine().frames(2);
  const LeaderboardScreen& s = g->world().services->leaderboardScreen();
  ASSERT_EQ(s.rows.size(), 4u);
  const long want[] = {900, 600, 300, 100};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.rows[i].score, want[i]) << i;
  const std::string shown = g->engine().find("LeaderboardRow[0]")->label->text();
  EXPECT_NE(shown.find("900"), std::string::npos) << shown;
  // The JSON writer refuses text that is not valid UTF-8.
  EXPECT_NO_THROW((void)nlohmann::json(shown).dump()) << "a character was split";
  // Cut short of the whole date, at a character boundary whichever byte the cut falls on.
  for (const std::string lead : {"", "x"}) {
    // "1. " takes 3 bytes and the date at most 40. Without the lead, 20 whole characters fill the
    // 40; with "x" in front, 1 + 19 * 2 = 39, since the next character would need bytes 40 and 41.
    const std::string row = leaderboardRowText("1. ", lead + longDate, "");
    EXPECT_LE(row.size(), 3u + 40u);
    EXPECT_GE(row.size(), 3u + 39u);
    EXPECT_NO_THROW((void)nlohmann::json(row).dump()) << "lead \"" << lead << "\"";
  }
}

}  // namespace
}  // namespace hd
