// HTTP GET over libcurl's multi interface: requests advance a little on every
// poll (once per frame), so the game thread never blocks and no thread of
// ours is started.
#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "services/services.h"
#include "state/world.h"

namespace hd {

namespace {

// The libcurl functions the client calls, each named once.
#define HD_CURL_FUNCTIONS(X)                                                                                      \
  X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_cleanup) X(easy_strerror) X(multi_init)     \
      X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_info_read) X(multi_cleanup)

// libcurl and the TLS, Kerberos and LDAP libraries it brings along are loaded
// at the first request: most runs make none (a headless year), and every
// process starts some 3.5 ms sooner without mapping them.
struct CurlApi {
#define HD_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
  HD_CURL_FUNCTIONS(HD_CURL_MEMBER)
#undef HD_CURL_MEMBER
};

// Null when libcurl cannot be loaded or set up.
std::optional<CurlApi> loadCurl() {
  void* handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  CurlApi api;
  bool ok = true;
#define HD_CURL_LOOK_UP(name)                                                      \
  api.name = reinterpret_cast<decltype(api.name)>(::dlsym(handle, "curl_" #name)); \
  ok = ok && api.name;
  HD_CURL_FUNCTIONS(HD_CURL_LOOK_UP)
#undef HD_CURL_LOOK_UP
  if (!ok || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return api;
}

// Loaded and set up once per process (the library stays); null when it
// cannot be. The game thread is the only caller.
const CurlApi* curlApi() {
  static const std::optional<CurlApi> api = loadCurl();
  return api ? &*api : nullptr;
}
#undef HD_CURL_FUNCTIONS

class CurlHttp : public HttpClient {
 public:
  explicit CurlHttp(World& /*world*/) {}
  ~CurlHttp() override {
    for (auto& [id, r] : live_) drop(*r);
    if (multi_) curl_->multi_cleanup(multi_);
  }

  HttpRequestId get(const std::string& url, const HttpOptions& options,
                    std::function<void(const HttpResult&)> done) override {
    const HttpRequestId id = ++lastId_;
    ++started_;
    auto fail = [&](std::string why) {
      HttpResult r;
      r.error = std::move(why);
      failed_.push_back({id, std::move(r), std::move(done)});
      return id;
    };
    if (!hasWebScheme(url)) return fail("only http and https addresses are fetched: \"" + url + "\"");
    if (!ensureMulti()) return fail("the HTTP client could not start");
    auto req = std::make_unique<Request>();
    req->id = id;
    req->maxBytes = options.maxBytes;
    req->done = std::move(done);
    CURL* e = curl_->easy_init();
    if (!e) return fail("the HTTP client could not start");
    req->easy = e;
    const long timeoutMs = static_cast<long>(std::max(1.0, std::ceil(options.timeoutSeconds * 1000.0)));
    curl_->easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_->easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
    // Neither the first address nor a redirect may lead anywhere but the web.
    curl_->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_->easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlHttp::onData);
    curl_->easy_setopt(e, CURLOPT_WRITEDATA, req.get());
    curl_->easy_setopt(e, CURLOPT_ERRORBUFFER, req->errorBuf);
    curl_->easy_setopt(e, CURLOPT_PRIVATE, req.get());
    if (curl_->multi_add_handle(multi_, e) != CURLM_OK) {
      curl_->easy_cleanup(e);
      return fail("the HTTP request could not start");
    }
    live_.emplace(id, std::move(req));
    return id;
  }

  // Drops the request from whichever list holds it without calling its callback; an unknown id
  // changes nothing.
  void cancel(HttpRequestId id) override {
    if (auto it = live_.find(id); it != live_.end()) {
      drop(*it->second);
      live_.erase(it);
    }
    failed_.erase(std::remove_if(failed_.begin(), failed_.end(), [id](const Failed& f) { return f.id == id; }),
                  failed_.end());
  }

  void poll() override {
    if (failed_.empty() && live_.empty()) return;  // nothing in flight, as on most frames
    // Finished requests are collected first: a callback may start or cancel others.
    std::vector<Failed> finished;
    finished.swap(failed_);
    if (multi_ && !live_.empty()) {
      int running = 0;
      curl_->multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* m = curl_->multi_info_read(multi_, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Request* r = nullptr;
        curl_->easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &r);
        if (!r) continue;
        Failed f{r->id, result(*r, m->data.result), std::move(r->done)};
        drop(*r);
        live_.erase(f.id);
        finished.push_back(std::move(f));
      }
    }
    for (auto& f : finished)
      if (f.done) f.done(f.result);
  }

  std::size_t requestsStarted() const override { return started_; }
  // Refused requests count until poll() has taken them up for their callbacks.
  std::size_t inFlight() const override { return live_.size() + failed_.size(); }

 private:
  struct Request {
    HttpRequestId id = 0;
    CURL* easy = nullptr;
    std::string body;
    std::size_t maxBytes = 0;
    // Stopping in onData reaches result() as a plain write error; this flag lets it name the real
    // cause.
    bool tooLarge = false;
    char errorBuf[CURL_ERROR_SIZE] = {};
    std::function<void(const HttpResult&)> done;
  };
  struct Failed {
    HttpRequestId id;
    HttpResult result;
    std::function<void(const HttpResult&)> done;
  };

  // A body of exactly maxBytes is kept: with a limit of 10 and 6 bytes held, a chunk of 4 is
  // added, while a chunk of 5 makes 11 and stops the transfer.
  static std::size_t onData(char* data, std::size_t size, std::size_t count, void* user) {
    auto* r = static_cast<Request*>(user);
    const std::size_t n = size * count;
    if (r->body.size() + n > r->maxBytes) {
      r->tooLarge = true;
      return 0;  // aborts the transfer
    }
    r->body.append(data, n);
    return n;
  }

  HttpResult result(Request& r, CURLcode code) {
    HttpResult out;
    curl_->easy_getinfo(r.easy, CURLINFO_RESPONSE_CODE, &out.status);
    if (r.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      out.error = "response larger than " + std::to_string(r.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
      out.error = r.errorBuf[0] ? std::string(r.errorBuf) : std::string(curl_->easy_strerror(code));
    } else if (out.status < 200 || out.status > 299) {
      out.error = "HTTP status " + std::to_string(out.status);
    } else {
      out.ok = true;
      out.body = std::move(r.body);
    }
    return out;
  }

  void drop(Request& r) {
    if (!r.easy) return;
    curl_->multi_remove_handle(multi_, r.easy);
    curl_->easy_cleanup(r.easy);
    r.easy = nullptr;
    std::string().swap(r.body);
  }

  bool ensureMulti() {
    if (multi_) return true;
    curl_ = curlApi();
    if (!curl_) return false;
    multi_ = curl_->multi_init();
    return multi_ != nullptr;
  }

  // Set with multi_: every request and handle comes after it.
  const CurlApi* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  HttpRequestId lastId_ = 0;
  std::size_t started_ = 0;
  std::map<HttpRequestId, std::unique_ptr<Request>> live_;
  std::vector<Failed> failed_;
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient(World& world) { return std::make_unique<CurlHttp>(world); }
std::unique_ptr<HttpClient> makePlatformHttpClient(World& world) { return makeCurlHttpClient(world); }

}  // namespace hd
