#include "engine/controller.h"
#include "services/screenshots.h"

namespace hd {
void registerServices(Registry& r) {
  r.add<TakeScreenshot>();
  r.add<ScreenShotPreview>();
  r.add<ScreenshotHandler>();
  r.add<ScreenFlash>();
}
}  // namespace hd
