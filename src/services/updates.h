#pragma once
// Keeping the installed game in touch with its store: the update popup fed
// by the version document, the plain-text version check with its update
// screen, and the store's review flow.
#include <string>

#include "engine/controller.h"
#include "services/services.h"

namespace hd {

namespace UpgradeSystem {

// The version document: a JSON object of strings. A missing member, or one
// that is not a string, reads as empty.
struct GameData {
  std::string Description;
  std::string Version;
  std::string Url;
};

// False (with the reason) when the text is not a JSON object.
bool parseGameData(const std::string& text, GameData& out, std::string& error);

class NewUpdatesPopupUI : public ControllerOf<NewUpdatesPopupUI> {
 public:
  static constexpr const char* kClassName = "NewUpdatesPopupUI";
  static void Describe(ClassBuilder<NewUpdatesPopupUI>& b);

  ObjectRef uiCanvas;
  ObjectRef uiNotNowButton;
  ObjectRef uiUpdateButton;
  ObjectRef uiDescriptionText;
  std::string jsonDataURL;
  float timeoutSeconds = 60;
  GameData latestGameData;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void ShowPopup();
  void HidePopup();

 private:
  Routine CheckForUpdates();
  void release();
  HttpRequestId request_ = 0;
  bool done_ = false;
  HttpResult result_;
};

}  // namespace UpgradeSystem

class VersionCheck : public ControllerOf<VersionCheck> {
 public:
  static constexpr const char* kClassName = "VersionCheck";
  static void Describe(ClassBuilder<VersionCheck>& b);

  std::string CurrentVer;
  std::string URL;
  std::string LatesttVer;
  ObjectRef UpdateScreen;
  float timeoutSeconds = 60;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void CheckVersion();
  void UpdateNow(const std::string& url);
  void Later();

 private:
  HttpRequestId request_ = 0;
};

class InAppReview : public ControllerOf<InAppReview> {
 public:
  static constexpr const char* kClassName = "InAppReview";
  static void Describe(ClassBuilder<InAppReview>& b);

  void Start() override;

 private:
  Routine requireRate();
  bool stepDone_ = false;
  bool stepOk_ = false;
};

}  // namespace hd
