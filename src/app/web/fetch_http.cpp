// HTTP GET through the browser's fetch, with the desktop client's limits:
// http and https only, a size cap on the body, a time-out. Answers arrive
// from the page's event loop and are handed out on the next poll, on the
// game thread, as with libcurl.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <vector>

#include "services/services.h"
#include "state/world.h"

namespace hd {
namespace {

// Returns to the caller while the fetch goes on; the outcome comes back through hd_web_fetch_done.
// The url is turned into a script string at once, so the caller's buffer need only last for this
// call. The body and error buffers are freed as soon as the callback returns, so the callback must
// copy them.
EM_JS(void, js_fetch, (void* client, double id, const char* url, double maxBytes, double timeoutMs), {
  const target = UTF8ToString(url);
  const done = (status, body, error) => {
    const bytes = body || new Uint8Array(0);
    const bodyPtr = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, bodyPtr);
    const errLen = lengthBytesUTF8(error) + 1;
    const errPtr = _malloc(errLen);
    stringToUTF8(error, errPtr, errLen);
    _hd_web_fetch_done(client, id, status, bodyPtr, bytes.length, errPtr);
    _free(bodyPtr);
    _free(errPtr);
  };
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  (async () => {
    let status = 0;
    try {
      // The timer is cleared only at the very end, so the time-out covers reading the body as well
      // as waiting for the headers.
      const response = await fetch(target, {signal: abort.signal, redirect: "follow", credentials: "omit"});
      status = response.status;
      // A redirect may not lead off the web either.
      if (!/^https?:/i.test(response.url || target)) throw new Error("redirected away from http and https");
      const reader = response.body.getReader();
      const parts = [];
      let size = 0;
      for (;;) {
        const {done: end, value} = await reader.read();
        if (end) break;
        // The size is checked before a part is kept. With a cap of 100 bytes, parts of 60 and 40
        // pass, while 60 and 41 make 101 and stop the download.
        size += value.length;
        if (size > maxBytes) {
          abort.abort();
          // Reported here, followed by a return, because the catch below would call an aborted
          // fetch timed out.
          done(status, null, "response larger than " + maxBytes + " bytes");
          return;
        }
        parts.push(value);
      }
      const body = new Uint8Array(size);
      let at = 0;
      for (const p of parts) { body.set(p, at); at += p.length; }
      done(status, body, "");
    } catch (e) {
      done(status, null, abort.signal.aborted ? "timed out" : String(e && e.message || e));
    } finally {
      clearTimeout(timer);
    }
  })();
});

}  // namespace

class FetchHttp : public HttpClient {
 public:
  HttpRequestId get(const std::string& url, const HttpOptions& options,
                    std::function<void(const HttpResult&)> done) override {
    const HttpRequestId id = ++lastId_;
    ++started_;
    // A refused address is queued like an answer instead of calling done from inside get, so the
    // caller has its id before the callback runs. It still needs its entry in live_, or poll would
    // skip the result.
    if (!hasWebScheme(url)) {
      HttpResult r;
      r.error = "only http and https addresses are fetched: \"" + url + "\"";
      finished_.push_back({id, std::move(r)});
      live_.emplace(id, std::move(done));
      return id;
    }
    // Entered before the fetch starts, so an answer finds its request however early it comes.
    live_.emplace(id, std::move(done));
    maxBytes_[id] = options.maxBytes;
    // The time-out becomes whole milliseconds, rounded up and at least 1: 2.5 seconds gives 2500,
    // and 0 gives 1.
    js_fetch(this, static_cast<double>(id), url.c_str(), static_cast<double>(options.maxBytes),
             std::max(1.0, std::ceil(options.timeoutSeconds * 1000.0)));
    return id;
  }

  void cancel(HttpRequestId id) override {
    // The fetch itself runs on; its answer finds no request and is dropped.
    live_.erase(id);
    maxBytes_.erase(id);
    finished_.erase(std::remove_if(finished_.begin(), finished_.end(), [id](const Done& d) { return d.id == id; }),
                    finished_.end());
  }

  void poll() override {
    std::vector<Done> ready;
    // Callbacks may call get or cancel, which change finished_, so the loop works on a list of its
    // own. A result queued during the loop waits for the next poll.
    ready.swap(finished_);
    for (auto& d : ready) {
      auto it = live_.find(d.id);
      // An earlier callback in this same loop may have cancelled this request.
      if (it == live_.end()) continue;
      auto fn = std::move(it->second);
      // The entry goes before the callback runs, since the callback may itself change live_.
      live_.erase(it);
      maxBytes_.erase(d.id);
      if (fn) fn(d.result);
    }
  }

  std::size_t requestsStarted() const override { return started_; }

  // Only queues the result; poll delivers it. A transport error outranks the status, and the
  // status outranks the size, so a 404 reads "HTTP status 404" and its body is dropped.
  void answer(HttpRequestId id, long status, std::string body, std::string error) {
    if (!live_.count(id)) return;
    HttpResult r;
    r.status = status;
    if (!error.empty()) {
      r.error = std::move(error);
    } else if (status < 200 || status > 299) {
      r.error = "HTTP status " + std::to_string(status);
    } else if (body.size() > maxBytes_[id]) {
      r.error = "response larger than " + std::to_string(maxBytes_[id]) + " bytes";
    } else {
      r.ok = true;
      r.body = std::move(body);
    }
    finished_.push_back({id, std::move(r)});
  }

  ~FetchHttp() override { alive().erase(this); }
  FetchHttp() { alive().push_back(this); }

  // A fetch may answer after its client is gone (a new game): only live clients are told.
  static bool isAlive(FetchHttp* c) {
    // Only the pointer's value is compared, so a client already destroyed is never read.
    auto& a = alive();
    return std::find(a.begin(), a.end(), c) != a.end();
  }

 private:
  struct Done {
    HttpRequestId id;
    HttpResult result;
  };
  struct Alive : std::vector<FetchHttp*> {
    void erase(FetchHttp* c) { std::vector<FetchHttp*>::erase(std::remove(begin(), end(), c), end()); }
  };
  static Alive& alive() {
    // Built on first use, so it is ready for the first client whenever that is made.
    static Alive a;
    return a;
  }

  HttpRequestId lastId_ = 0;
  std::size_t started_ = 0;
  std::map<HttpRequestId, std::function<void(const HttpResult&)>> live_;
  std::map<HttpRequestId, std::size_t> maxBytes_;
  std::vector<Done> finished_;
};

std::unique_ptr<HttpClient> makePlatformHttpClient(World& /*world*/) { return std::make_unique<FetchHttp>(); }

}  // namespace hd

extern "C" EMSCRIPTEN_KEEPALIVE void hd_web_fetch_done(void* client, double id, int status, const char* body,
                                                       int length, const char* error) {
  auto* c = static_cast<hd::FetchHttp*>(client);
  if (!hd::FetchHttp::isAlive(c)) return;
  // The length is passed along because a body may contain zero bytes. Both strings are copied
  // here, before the page frees its buffers.
  c->answer(static_cast<hd::HttpRequestId>(id), status, std::string(body, static_cast<std::size_t>(length)),
            error ? std::string(error) : std::string());
}
