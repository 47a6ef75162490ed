// The HTTP client against a real server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "services/services.h"
#include "services/test_server.h"
#include "state/world.h"

namespace hd {
namespace {

using Clock = std::chrono::steady_clock;

// result stays empty when the deadline passes without an answer, so tests assert it before reading
// through it.
struct Fetch {
  std::optional<HttpResult> result;
  double seconds = 0;
  double longestPoll = 0;
};

// get() only hands over the request; the answer arrives through the callback while poll() is
// called in this loop. The loop ends at the first answer or after 20 seconds, so a client that
// stays silent fails the test instead of hanging it.
Fetch fetch(HttpClient& http, const std::string& url, HttpOptions opts = {}) {
  Fetch f;
  const auto start = Clock::now();
  http.get(url, opts, [&](const HttpResult& r) { f.result = r; });
  while (!f.result && Clock::now() - start < std::chrono::seconds(20)) {
    const auto t = Clock::now();
    http.poll();
    // Times poll() alone, without the 2 ms sleep, so a poll that blocks on the network shows up
    // here even if the whole fetch is quick.
    f.longestPoll = std::max(f.longestPoll, std::chrono::duration<double>(Clock::now() - t).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return f;
}

// Members are destroyed in reverse order: the client goes first, while the world it was made with
// and the server still exist.
class HttpTest : public ::testing::Test {
 protected:
  World world;
  testing::TestServer server;
  std::unique_ptr<HttpClient> http = makeCurlHttpClient(world);
};

TEST_F(HttpTest, AnswersAndRefusals) {
  // 1 << 20 is 1048576 bytes, sixteen times the 65536 limit, while /limit serves exactly 64 * 1024
  // = 65536 bytes and has to pass: the limit is inclusive.
  const std::string big(1 << 20, 'x');
  server.route("/doc", {200, R"({"Version":"1.2"})", "", 0});
  server.route("/limit", {200, std::string(64 * 1024, 'y'), "", 0});
  server.route("/big", {200, big, "", 0});
  // Without a Content-Length the client can't refuse from the headers; it has to count the bytes
  // as they come in.
  server.route("/big-unsized", {200, big, "", 0, true});
  server.route("/to-doc", {302, "", "Location: /doc\r\n", 0});
  server.route("/to-file", {302, "", "Location: file:///etc/passwd\r\n", 0});
  for (int i = 0; i < 7; ++i)
    server.route("/loop" + std::to_string(i), {302, "", "Location: /loop" + std::to_string(i + 1) + "\r\n", 0});
  server.route("/loop7", {200, "end", "", 0});

  struct Case {
    std::string url;
    bool ok;
    std::string bodyOrError;  // the body when ok, part of the error otherwise
  };
  const Case cases[] = {
      {server.url("/doc"), true, R"({"Version":"1.2"})"},
      {server.url("/limit"), true, std::string(64 * 1024, 'y')},
      {server.url("/missing"), false, "HTTP status 404"},
      {server.url("/big"), false, "larger than 65536"},
      {server.url("/big-unsized"), false, "larger than 65536"},
      {server.url("/to-doc"), true, R"({"Version":"1.2"})"},
      {server.url("/to-file"), false, ""},
      {server.url("/loop0"), false, ""},  // seven redirects, five allowed
      {"file:///etc/passwd", false, "only http and https"},
      {"ftp://127.0.0.1/x", false, "only http and https"},
      {"", false, "only http and https"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Fetch f = fetch(*http, c.url);
    ASSERT_TRUE(f.result);
    EXPECT_EQ(f.result->ok, c.ok) << f.result->error;
    if (c.ok) {
      EXPECT_EQ(f.result->body, c.bodyOrError);
    } else {
      EXPECT_TRUE(f.result->body.empty());
      EXPECT_NE(f.result->error.find(c.bodyOrError), std::string::npos) << f.result->error;
    }
  }
  // Five redirects lead from /loop0 to /loop5; following a sixth would have asked for /loop6.
  EXPECT_EQ(server.hits("/loop6"), 0);
  // Addresses refused for their scheme count as started requests too, so the total equals the
  // number of cases.
  EXPECT_EQ(http->requestsStarted(), std::size(cases));
}

TEST_F(HttpTest, SlowServerTimesOutWithoutBlocking) {
  server.route("/slow", {200, "late", "", 3000});
  HttpOptions opts;
  // The 0.3 s timeout lies far below the server's 3 s delay, and the 2 s bound below sits between
  // them: passing it means the client gave up by itself.
  opts.timeoutSeconds = 0.3;
  Fetch f = fetch(*http, server.url("/slow"), opts);
  ASSERT_TRUE(f.result);
  EXPECT_FALSE(f.result->ok);
  EXPECT_LT(f.seconds, 2.0);
  EXPECT_LT(f.longestPoll, 0.1);  // each poll only advances the transfer
}

TEST_F(HttpTest, CancelledRequestNeverAnswers) {
  server.route("/slow", {200, "late", "", 300});
  bool called = false;
  const HttpRequestId id = http->get(server.url("/slow"), {}, [&](const HttpResult&) { called = true; });
  http->poll();
  http->cancel(id);
  // The refusal of a bad scheme must not be delivered inside get(), or called would be true before
  // cancel() had a chance to drop it.
  const HttpRequestId bad = http->get("file:///x", {}, [&](const HttpResult&) { called = true; });
  http->cancel(bad);
  // 50 rounds of 10 ms make at least 500 ms, well past the server's 300 ms delay, so a late answer
  // would have time to show up.
  for (int i = 0; i < 50; ++i) {
    http->poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace hd
