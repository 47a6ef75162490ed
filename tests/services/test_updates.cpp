// The update popup, the version file check and opening links, against a real
// HTTP server on loopback.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/core/game.h"
#include "engine/log.h"
#include "services/services.h"
#include "services/test_server.h"
#include "services/updates.h"

namespace hd {
namespace {

namespace fs = std::filesystem;
using testing::Route;
using testing::TestServer;
using UpgradeSystem::NewUpdatesPopupUI;

// Runs frames (with a little real time for the network) until `done`.
template <class F>
bool pumpUntil(Game& g, F done, double seconds = 10) {
  // The condition is tested first, so one that already holds costs no frame. False means the time
  // ran out, which callers turn into a failure with ASSERT_TRUE.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g.engine().frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A missing file reads as an empty string, which opened() relies on to report that nothing was
// recorded.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class UpdatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hd-updates-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so dir_ can only be taken from tmpl afterwards.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // Stands in for xdg-open: records how many arguments it got and each one.
    recorder_ = dir_ / "open-recorder";
    // One argument is recorded as a count of 1 and then its text, so a link split on the way would
    // show up in either.
    std::ofstream(recorder_) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '"
                             << (dir_ / "opened.txt").string() << "'\n";
    fs::permissions(recorder_, fs::perms::owner_all);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<Game> makeGame(Settings s) {
    GameOptions o;
    o.settings = std::move(s);
    auto g = std::make_unique<Game>(o);
    // The opener needs the game's world, so it is swapped after construction. From here on links
    // go to the recorder script, not the desktop's handler.
    g->world().services->setUrls(makeSystemUrlOpener(g->world(), recorder_.string()));
    return g;
  }
  // What the recorder saw, once its process has had time to write.
  std::string opened(double waitSeconds = 0) {
    // With the default of 0 the deadline has passed by the first check and the current content is
    // returned at once.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (!fs::exists(dir_ / "opened.txt") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return readFile(dir_ / "opened.txt");
  }

  // The flag sits in the world, so it outlives a scene change. Failed checks set it too, which
  // makes it the signal that a check is over.
  static bool checked(Game& g) { return g.world().NewUpdatesPopupUI.isAlreadyCheckedForUpdates; }

  TestServer server;
  fs::path dir_, recorder_;
};

TEST_F(UpdatesTest, PopupOnlyForADifferentPublishedVersion) {
  struct Case {
    const char* name;
    Route doc;
    bool popup;
    const char* logged;  // part of the log line for a failed check
  };
  const Case cases[] = {
      {"same version",
       {200, R"({"Version":"1.4.0","Description":"New boats","Url":"https://e.com/a"})"},
       false,
       nullptr},
      {"empty version", {200, R"({"Version":"","Description":"New boats"})"}, false, nullptr},
      {"trailing .0", {200, R"({"Version":"1.4.0.0","Description":"New boats","Other":[1]})"}, true, nullptr},
      {"trailing line break", {200, "{\"Version\":\"1.4.0\\n\",\"Description\":\"New boats\"}"}, true, nullptr},
      {"missing version", {200, R"({"Description":"New boats"})"}, false, nullptr},
      {"version not a text", {200, R"({"Version":140,"Description":"New boats"})"}, false, nullptr},
      {"not an object", {200, R"(["1.5.0"])"}, false, "not a JSON object"},
      {"invalid JSON", {200, R"({"Version": "1.5.0")"}, false, "not valid JSON"},
      {"not found", {404, R"({"Version":"1.5.0"})"}, false, "HTTP status 404"},
      {"1 MiB body", {200, std::string(1 << 20, ' ') + R"({"Version":"1.5.0"})"}, false, "larger than"},
      {"deeply nested",
       {200, R"({"Version":"1.5.0","Other":)" + std::string(30000, '[') + std::string(30000, ']') + "}"},
       false,
       "nested deeper"},
      {"text after a NUL byte",
       {200, std::string("{\"Version\":\"1.4.0\"}\0{\"Version\":\"1.5.0\"}", 39)},
       false,
       "a NUL byte"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/doc" + std::to_string(i++);
    server.route(path, c.doc);
    Settings s;
    s.version_name = "1.4.0";
    s.version_document_url = server.url(path);
    auto g = makeGame(s);
    ASSERT_TRUE(g->engine().loadScene("Main"));
    ASSERT_TRUE(pumpUntil(*g, [&] { return checked(*g); }));
    g->engine().frames(2);
    EXPECT_EQ(IsActive(g->engine().find("UpdatePopup")), c.popup);
    if (c.popup) {
      EXPECT_EQ(g->engine().find("UpdateDescriptionText")->label->text(), "New boats");
    }
    if (c.logged) {
      EXPECT_TRUE(g->world().log.contains(c.logged));
    }
    EXPECT_EQ(server.hits(path), 1);
  }
}

// After one finished check, coming back to the title must neither send a request nor show the
// popup. Closing must also take the handlers off both buttons, including the one not pressed.
TEST_F(UpdatesTest, OneRequestPerProcessAndButtonsDetachOnClose) {
  server.route("/doc", {200, R"({"Version":"2.0","Description":"Big update","Url":"https://e.com/app"})"});
  Settings s;
  s.version_document_url = server.url("/doc");
  s.open_urls = false;
  auto g = makeGame(s);
  ASSERT_TRUE(g->engine().loadScene("Main"));
  ASSERT_TRUE(pumpUntil(*g, [&] { return checked(*g); }));
  g->engine().frame();
  GameObject* notNow = g->engine().find("NotNowButton");
  ASSERT_TRUE(IsActive(g->engine().find("UpdatePopup")));
  ASSERT_TRUE(g->engine().press(*notNow));
  g->engine().frames(2);
  EXPECT_FALSE(IsActive(g->engine().find("UpdatePopup")));
  EXPECT_TRUE(notNow->button->onClick.empty());
  EXPECT_TRUE(g->engine().find("UpdateButton")->button->onClick.empty());

  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(g->engine().loadScene("Home"));
    g->engine().frames(2);
    ASSERT_TRUE(g->engine().loadScene("Main"));
    g->engine().frames(30);
    EXPECT_FALSE(IsActive(g->engine().find("UpdatePopup")));
  }
  // The server counts requests that arrived, the client those it began, so one that never got
  // through would still show.
  EXPECT_EQ(server.hits("/doc"), 1);
  EXPECT_EQ(g->world().services->http().requestsStarted(), 1u);
}

// The answer is held back 4000 ms while the popup waits 0.3 s, so ending within 2 s can only come
// from the time-out.
TEST_F(UpdatesTest, SlowServerEndsTheCheckAtTheTimeOut) {
  server.route("/slow", {200, R"({"Version":"9.9"})", "", 4000});
  Settings s;
  s.version_document_url = server.url("/slow");
  auto g = makeGame(s);
  ASSERT_TRUE(g->engine().loadScene("Main"));
  // The component exists only once the scene is loaded, and the limit has to be in place before
  // the check's frames run.
  g->engine().findObjectOfType<NewUpdatesPopupUI>()->timeoutSeconds = 0.3f;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(pumpUntil(
      *g, [&] { return checked(*g); }, 3));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(IsActive(g->engine().find("UpdatePopup")));
  EXPECT_TRUE(g->world().log.contains("update check failed"));
}

// Three frames start the request, then the scene changes. Sleeping 800 ms outlasts the server's
// 600 ms delay, so the late answer has had its chance and must still leave the flag unset. The
// next title asks again, giving two requests.
TEST_F(UpdatesTest, LeavingTheTitleMidRequestDropsItAndTheNextTitleAsksAgain) {
  server.route("/slow", {200, R"({"Version":"9.9","Description":"x"})", "", 600});
  Settings s;
  s.version_document_url = server.url("/slow");
  auto g = makeGame(s);
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frames(3);
  ASSERT_TRUE(g->engine().loadScene("Home"));
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  g->engine().frames(5);
  EXPECT_FALSE(checked(*g));
  ASSERT_TRUE(g->engine().loadScene("Main"));
  ASSERT_TRUE(pumpUntil(*g, [&] { return checked(*g); }));
  g->engine().frame();
  EXPECT_TRUE(IsActive(g->engine().find("UpdatePopup")));
  EXPECT_EQ(g->world().services->http().requestsStarted(), 2u);
}

// The first link holds an ampersand, which a shell would take as the end of a command, so it must
// be recorded whole. Two refused links hold text that would create the file pwned if a shell ran
// it, which the final check rules out.
TEST_F(UpdatesTest, UpdateButtonOpensOnlyWebLinksAsOneArgument) {
  struct Case {
    std::string url;
    bool opens;
  };
  const Case cases[] = {
      {"https://store.example/details?id=harbour.days&hl=en", true},
      {"https://e.com/a;touch${IFS}" + (dir_ / "pwned").string(), false},
      {"https://e.com/\"$(touch " + (dir_ / "pwned").string() + ")\"", false},
      {"https://e.com/x' 'y", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The recorder appends, so the previous record has to go first; removing a missing file is not
    // an error.
    fs::remove(dir_ / "opened.txt");
    const std::string path = "/doc" + std::to_string(i++);
    std::string escaped;
    // Quotes and backslashes are escaped so the document stays valid JSON and the opener, not the
    // parser, refuses the link.
    for (char ch : c.url) {
      if (ch == '"' || ch == '\\') escaped += '\\';
      escaped += ch;
    }
    server.route(path, {200, "{\"Version\":\"2.0\",\"Description\":\"d\",\"Url\":\"" + escaped + "\"}"});
    Settings s;
    s.version_document_url = server.url(path);
    auto g = makeGame(s);
    ASSERT_TRUE(g->engine().loadScene("Main"));
    ASSERT_TRUE(pumpUntil(*g, [&] { return checked(*g); }));
    g->engine().frame();
    ASSERT_TRUE(g->engine().press(*g->engine().find("UpdateButton")));
    g->engine().frames(2);
    EXPECT_FALSE(IsActive(g->engine().find("UpdatePopup")));
    if (c.opens) {
      EXPECT_EQ(opened(5), "1\n" + c.url + "\n");
      EXPECT_TRUE(g->world().log.contains("open URL: " + c.url));
    } else {
      // A process started by mistake gets 100 ms to write, since opened() doesn't wait here.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(opened(), "");
      EXPECT_TRUE(g->world().log.contains("refused to open URL"));
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(UpdatesTest, LinksAreOnlyLoggedWhenOpeningIsOff) {
  Settings s;
  s.open_urls = false;
  auto g = makeGame(s);
  // open() returns true although nothing is launched.
  EXPECT_TRUE(g->world().services->urls().open("https://e.com/app"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(g->world().log.contains("open URL: https://e.com/app"));
  EXPECT_EQ(opened(), "");
}

TEST(OpenableUrl, WebLinksWithPlainCharactersOnly) {
  // The scheme's case doesn't matter, but a host must follow and may not begin with a hyphen. A
  // raw quote is refused while its encoded form %22 passes.
  const std::pair<const char*, bool> cases[] = {
      {"https://store.example/details?id=harbour.days", true},
      {"HTTP://e.com/", true},
      {"http://e.com:8080/a/b#frag", true},
      {"https://e.com/%22quoted%22", true},
      {"https://", false},
      {"https:///path", false},
      {"https://-oProxyCommand=x", false},
      {"https://e.com/a b", false},
      {"https://e.com/a;b", false},
      {"https://e.com/\"", false},
      {"https://e.com/'", false},
      {"https://e.com/`id`", false},
      {"https://e.com/\\x", false},
      {"https://e.com/\n", false},
      {"https://e.com/\xc3\xa9", false},
      {"ftp://e.com/", false},
      {"file:///etc/passwd", false},
      {"mailto:a@e.com", false},
      {"e.com", false},
  };
  for (auto& [url, ok] : cases) EXPECT_EQ(isOpenableUrl(url), ok) << url;
}

TEST_F(UpdatesTest, VersionFileComparesExactText) {
  struct Case {
    const char* name;
    Route file;
    bool screen;
  };
  // A final line break is enough to bring up the screen, while a 404 or an oversized body shows
  // nothing although its text differs.
  const Case cases[] = {
      {"same", {200, "1.4.0"}, false},         {"trailing line break", {200, "1.4.0\n"}, true},
      {"trailing .0", {200, "1.4.0.0"}, true}, {"newer", {200, "1.5.0"}, true},
      {"not found", {404, "1.5.0"}, false},    {"too large", {200, std::string(1 << 20, '1')}, false},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/ver" + std::to_string(i++);
    server.route(path, c.file);
    Settings s;
    s.version_name = "1.4.0";
    s.version_file_url = server.url(path);
    auto g = makeGame(s);
    ASSERT_TRUE(g->engine().loadScene("Main"));
    auto* vc = g->engine().findObjectOfType<VersionCheck>();
    // The first text marks a finished comparison, the second a failed check; either ends the wait.
    ASSERT_TRUE(pumpUntil(
        *g, [&] { return g->world().log.contains("Cver ") || g->world().log.contains("version check failed"); }));
    g->engine().frame();
    EXPECT_EQ(IsActive(g->engine().find("UpdateScreen")), c.screen);
    EXPECT_EQ(vc->CurrentVer, "1.4.0");
    if (c.file.status == 200 && c.file.body.size() < 100) {
      // The log shows the version text with its control bytes escaped.
      EXPECT_TRUE(g->world().log.contains("Cver 1.4.0  lver" + escapeControl(c.file.body)));
    }
  }
}

// With 2.0.0 against 1.4.0 the version screen is due, but it stays hidden while the popup is
// active and appears within two frames of its closing.
TEST_F(UpdatesTest, TheTitleShowsOneDialogAtATime) {
  server.route("/ver", {200, "2.0.0"});
  Settings s;
  s.version_name = "1.4.0";
  s.version_file_url = server.url("/ver");
  auto g = makeGame(s);
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frame();
  // The update popup is up when the version file answers: the screen waits.
  SetActive(g->engine().find("UpdatePopup"), true);
  ASSERT_TRUE(pumpUntil(*g, [&] { return g->world().log.contains("Cver "); }));
  g->engine().frames(5);
  EXPECT_FALSE(IsActive(g->engine().find("UpdateScreen")));
  SetActive(g->engine().find("UpdatePopup"), false);
  g->engine().frames(2);
  EXPECT_TRUE(IsActive(g->engine().find("UpdateScreen")));
  EXPECT_EQ(g->engine().topModal(), g->engine().find("UpdateScreen"));
}

TEST_F(UpdatesTest, NoAddressesNoRequestsNoScreens) {
  auto g = makeGame(Settings{});
  ASSERT_TRUE(g->engine().loadScene("Main"));
  g->engine().frames(10);
  EXPECT_EQ(g->world().services->http().requestsStarted(), 0u);
  EXPECT_FALSE(IsActive(g->engine().find("UpdateScreen")));
  EXPECT_FALSE(IsActive(g->engine().find("UpdatePopup")));
}

TEST(GameData, MembersReadAsTextOrEmpty) {
  struct Case {
    const char* text;
    bool ok;
    UpgradeSystem::GameData want;
  };
  // Unknown members are ignored and one that isn't a string reads as empty, so the number 1.1 does
  // not become text. The top level must be an object with nothing after it.
  const Case cases[] = {
      {R"({"Description":"d","Version":"1.1","Url":"https://e.com"})", true, {"d", "1.1", "https://e.com"}},
      {R"({"Version":"1.1","Extra":{"a":1}})", true, {"", "1.1", ""}},
      {R"({"Description":null,"Version":1.1,"Url":["x"]})", true, {"", "", ""}},
      {R"({})", true, {"", "", ""}},
      {R"("1.1")", false, {}},
      {R"([{"Version":"1.1"}])", false, {}},
      {"", false, {}},
      {"{\"Version\":\"1.1\"} trailing", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from old shows that a successful parse clears members the document lacks instead of
    // keeping earlier values.
    UpgradeSystem::GameData d{"old", "old", "old"};
    std::string error;
    EXPECT_EQ(UpgradeSystem::parseGameData(c.text, d, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(d.Description, c.want.Description);
      EXPECT_EQ(d.Version, c.want.Version);
      EXPECT_EQ(d.Url, c.want.Url);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
}  // namespace hd
