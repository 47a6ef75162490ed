#include <emscripten.h>

#include "services/services.h"
#include "state/world.h"

namespace hd {

namespace {

EM_JS(void, js_open_url, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

class BrowserUrlOpener : public UrlOpener {
 public:
  explicit BrowserUrlOpener(World& w) : world_(w) {}
  bool open(std::string_view url) override {
    // The address comes from a downloaded document: checked as strictly as on the desktop.
    if (!isOpenableUrl(url)) {
      world_.log.debug("refused to open URL: " + std::string(url.substr(0, 300)));
      return false;
    }
    world_.log.debug("open URL: " + std::string(url));
    if (world_.settings.open_urls) js_open_url(std::string(url).c_str());
    return true;
  }

 private:
  World& world_;
};

}  // namespace

std::unique_ptr<UrlOpener> makePlatformUrlOpener(World& world) { return std::make_unique<BrowserUrlOpener>(world); }

}  // namespace hd
