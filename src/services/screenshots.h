#pragma once
// Screenshots: the camera button's screen capture, the preview panel that
// browses the saved pictures, and the fixed-size camera capture.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/routine.h"

namespace hd {

struct World;

// "Screenshot" + dd-MM-yyyy-HH-mm-ss + ".png".
std::string screenshotFileName(const std::tm& localTime);
// A PNG signature followed by a sound header chunk (checksum included).
bool isPngFile(const std::filesystem::path& file);
// The width and height in a sound PNG header; nullopt when it is not one.
struct PictureSize {
  std::uint32_t width = 0, height = 0;
};
std::optional<PictureSize> pngSize(const std::filesystem::path& file);
// Pictures larger than this either way are not decoded (memory).
constexpr std::uint32_t kMaxPictureSide = 4096;
inline bool pictureTooLarge(PictureSize s) { return s.width > kMaxPictureSide || s.height > kMaxPictureSide; }
// The "*.png" files directly in a folder, by name; empty when it is missing.
std::vector<std::filesystem::path> listPictures(const std::filesystem::path& dir);

class TakeScreenshot : public ControllerOf<TakeScreenshot> {
 public:
  static constexpr const char* kClassName = "TakeScreenshot";
  static void Describe(ClassBuilder<TakeScreenshot>& b);
  ObjectRef blink;  // template of the flash
  // A short note over the screen once the picture is written ("Saved").
  ObjectRef SavedToast;
  float toastSeconds = 1.5f;
  void TakeAShot();

 private:
  Routine CaptureIt();
  Routine HideToast();
};

class ScreenShotPreview : public ControllerOf<ScreenShotPreview> {
 public:
  static constexpr const char* kClassName = "ScreenShotPreview";
  static void Describe(ClassBuilder<ScreenShotPreview>& b);
  ObjectRef canvas;
  std::vector<std::filesystem::path> files;
  int whichScreenShotIsShown = 0;
  void OnEnable() override;
  void NextPicture();
  void PreviousPicture();

 private:
  // Shows picture i, or the nearest readable one in `step` direction.
  void show(int i, int step);
};

class ScreenshotHandler : public ControllerOf<ScreenshotHandler> {
 public:
  static constexpr const char* kClassName = "ScreenshotHandler";
  static void Describe(ClassBuilder<ScreenshotHandler>& b);
  bool takeScrenshotOnNextFrame = false;
  void Awake() override;
  void OnDestroy() override;
  // Asks the live handler for a width x height capture of its camera.
  static void TakeScreenShot_Static(World& world, int width, int height);
  void TakeScreenShot(int width, int height);

 private:
  Routine CaptureAfterRender();
  int width_ = 0, height_ = 0;
};

// Fades a flash out and removes it.
class ScreenFlash : public ControllerOf<ScreenFlash> {
 public:
  static constexpr const char* kClassName = "ScreenFlash";
  static void Describe(ClassBuilder<ScreenFlash>& b);
  float duration = 0.3f;
  void Start() override;
  void Update() override;

 private:
  float elapsed_ = 0;
  std::uint8_t alpha_ = 255;
};

}  // namespace hd
