/*
 * Runs three independent scene controllers that talk to the store side through world().services.
 * NewUpdatesPopupUI fetches a JSON document, compares its version with the installed one and wires
 * and shows a popup; VersionCheck does a similar comparison with a plain text file and an update
 * screen; InAppReview walks through the two stages of the review flow. Answers arrive in callbacks
 * that hold a Ref to the controller and look it up again before touching it. The popup check and
 * the review flow are coroutines that wait frame by frame for a flag set by such a callback. Both
 * update dialogs open through showDialog, which queues behind an open one.
 */
#include "services/updates.h"

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/outside_file.h"
#include "state/world.h"

namespace hd {

namespace {
// The title's dialogs come one at a time: one asked for while another is
// open waits until that one is closed.
Routine showWhenNoneOpen(Engine& e, GameObject* dialog) {
  while (e.modalOpen()) co_await NextFrame{};
  SetActive(dialog, true);
}

// A missing or already active dialog is left alone. The wait runs as a coroutine of the owner, so
// the owner's StopAllCoroutines also drops a dialog still waiting.
void showDialog(Controller& owner, GameObject* dialog) {
  if (!dialog || IsActive(dialog)) return;
  if (owner.engine().modalOpen())
    owner.StartCoroutine(showWhenNoneOpen(owner.engine(), dialog));
  else
    SetActive(dialog, true);
}
}  // namespace

namespace UpgradeSystem {

bool parseGameData(const std::string& text, GameData& out, std::string& error) {
  nlohmann::json doc;
  std::string why;
  // Whoever serves the document decides its shape: a deep one is refused unbuilt.
  if (!parseOutsideJson(text, doc, why, JsonLimits{.maxDepth = 8})) {
    // The prefix is added unless the reason already begins with it, so it does not appear twice.
    error = "version document is " + (why.starts_with("not valid JSON") ? why : "not valid JSON: " + why);
    return false;
  }
  if (!doc.is_object()) {
    error = "version document is not a JSON object";
    return false;
  }
  // The type is tested first because get<std::string>() throws on a number or an object.
  auto member = [&](const char* key) {
    auto it = doc.find(key);
    return (it != doc.end() && it->is_string()) ? it->get<std::string>() : std::string();
  };
  // Written on success alone; after a refusal `out` keeps its old contents.
  out = GameData{member("Description"), member("Version"), member("Url")};
  return true;
}

void NewUpdatesPopupUI::Describe(ClassBuilder<NewUpdatesPopupUI>& b) {
  HD_FIELDS(b, NewUpdatesPopupUI, uiCanvas, uiNotNowButton, uiUpdateButton, uiDescriptionText, jsonDataURL,
            timeoutSeconds)
  HD_OPS(b, NewUpdatesPopupUI, ShowPopup, HidePopup)
}

void NewUpdatesPopupUI::Awake() {
  // An address from the settings wins; otherwise the field keeps the value it has.
  if (!world().settings.version_document_url.empty()) jsonDataURL = world().settings.version_document_url;
}

void NewUpdatesPopupUI::Start() {
  if (world().NewUpdatesPopupUI.isAlreadyCheckedForUpdates) return;
  // A repeated Start ends the running check and its request first, so two checks do not share
  // request_, done_ and result_.
  StopAllCoroutines();
  release();
  StartCoroutine(CheckForUpdates());
}

Routine NewUpdatesPopupUI::CheckForUpdates() {
  // Leaves before the checked flag is set, so a later Start may try again.
  if (jsonDataURL.empty() || !world().services) {
    world().log.debug("update check skipped: no version document address");
    co_return;
  }
  HttpOptions opts;
  opts.timeoutSeconds = timeoutSeconds;
  // Cleared before the request is made: an answer delivered inside get() would otherwise be wiped
  // out and the loop below would wait on.
  done_ = false;
  Ref<Controller> self(this);
  request_ = world().services->http().get(jsonDataURL, opts, [self](const HttpResult& r) {
    if (auto* me = static_cast<NewUpdatesPopupUI*>(self.get())) {
      me->result_ = r;
      me->done_ = true;
    }
  });
  while (!done_) co_await NextFrame{};
  // The request has been answered, so release() has nothing to cancel.
  request_ = 0;
  // Set before the result is judged: a failed download or a bad document also counts as checked.
  world().NewUpdatesPopupUI.isAlreadyCheckedForUpdates = true;
  if (!result_.ok) {
    world().log.debug("update check failed: " + result_.error);
    release();
    co_return;
  }
  std::string error;
  GameData data;
  // Parsing has to come before release(), which empties result_ along with the body.
  const bool parsed = parseGameData(result_.body, data, error);
  release();
  if (!parsed) {
    world().log.debug("update check failed: " + error);
    co_return;
  }
  // Kept in the member because the update button reads Url from it later, when clicked.
  latestGameData = std::move(data);
  // Another version name is enough, as no order is worked out: "1.2" against "1.3" shows the
  // popup, an empty Version does not.
  if (!latestGameData.Version.empty() && latestGameData.Version != world().settings.version_name) {
    SetText(uiDescriptionText, latestGameData.Description);
    ShowPopup();
  }
}

// Id 0 means no request is pending, so repeated calls are harmless, as when OnDisable and
// OnDestroy both run.
void NewUpdatesPopupUI::release() {
  if (request_ && world().services) world().services->http().cancel(request_);
  request_ = 0;
  result_ = HttpResult{};
}

void NewUpdatesPopupUI::OnDisable() { release(); }
void NewUpdatesPopupUI::OnDestroy() {
  StopAllCoroutines();
  release();
}

void NewUpdatesPopupUI::ShowPopup() {
  Ref<Controller> self(this);
  // One handler each, however often the popup is shown.
  for (GameObject* o : {uiNotNowButton, uiUpdateButton})
    if (o && o->button) {
      o->button->onClick.clear();
      o->button->wiring.clear();
    }
  if (uiNotNowButton && uiNotNowButton->button)
    uiNotNowButton->button->onClick.push_back([self] {
      if (auto* me = static_cast<NewUpdatesPopupUI*>(self.get())) me->HidePopup();
    });
  if (uiUpdateButton && uiUpdateButton->button)
    uiUpdateButton->button->onClick.push_back([self] {
      auto* me = static_cast<NewUpdatesPopupUI*>(self.get());
      if (!me) return;
      // The address is read at the click, not when the popup was wired.
      if (me->world().services) me->world().services->urls().open(me->latestGameData.Url);
      me->HidePopup();
    });
  // Comes last, so the buttons already work when the popup appears, at once or after a wait.
  showDialog(*this, uiCanvas);
}

void NewUpdatesPopupUI::HidePopup() {
  SetActive(uiCanvas, false);
  auto clear = [](GameObject* o) {
    if (o && o->button) {
      o->button->onClick.clear();
      o->button->wiring.clear();
    }
  };
  // Always deferred: HidePopup runs from inside these buttons' own handlers.
  StartCoroutine([](NewUpdatesPopupUI* me, decltype(clear) c) -> Routine {
    // Clearing onClick during a click would destroy the handler that is still running. The pointer
    // and the helper are passed as parameters because a coroutine copies those into its frame;
    // captures would die with the temporary lambda.
    co_await WaitForEndOfFrame{};
    c(me->uiNotNowButton);
    c(me->uiUpdateButton);
  }(this, clear));
}

}  // namespace UpgradeSystem

// ---- plain-text version file

void VersionCheck::Describe(ClassBuilder<VersionCheck>& b) {
  // CheckVersion and Later take no arguments; UpdateNow needs an address, so its operation is a
  // lambda that passes the store page from the settings.
  HD_FIELDS(b, VersionCheck, CurrentVer, URL, LatesttVer, UpdateScreen, timeoutSeconds)
  HD_OPS(b, VersionCheck, CheckVersion, Later)
  b.op("UpdateNow", [](VersionCheck& v) { v.UpdateNow(v.world().settings.store_page_url); });
}

void VersionCheck::Awake() {
  const Settings& s = world().settings;
  CurrentVer = s.version_name;
  if (!s.version_file_url.empty()) URL = s.version_file_url;
}

void VersionCheck::Start() {
  // Without an address there is nothing to compare with: no update screen.
  if (URL.empty() || !world().services) {
    SetActive(UpdateScreen, false);
    world().log.debug("version check skipped: no version file address");
    return;
  }
  HttpOptions opts;
  opts.timeoutSeconds = timeoutSeconds;
  Ref<Controller> self(this);
  // No coroutine waits here; the comparison runs inside the callback itself. A failed request
  // leaves the update screen as it was.
  request_ = world().services->http().get(URL, opts, [self](const HttpResult& r) {
    auto* me = static_cast<VersionCheck*>(self.get());
    if (!me) return;
    // Cleared first, so that a later OnDisable does not cancel a finished request.
    me->request_ = 0;
    if (!r.ok) {
      // An error page or an empty text is no version name.
      me->world().log.debug("version check failed: " + r.error);
      return;
    }
    me->LatesttVer = r.body;
    me->CheckVersion();
  });
}

void VersionCheck::OnDisable() {
  if (request_ && world().services) world().services->http().cancel(request_);
  request_ = 0;
}

void VersionCheck::OnDestroy() { OnDisable(); }

void VersionCheck::CheckVersion() {
  // The strings are compared whole, with the file's text as received; equal names close the
  // screen.
  if (CurrentVer != LatesttVer)
    showDialog(*this, UpdateScreen);
  else
    SetActive(UpdateScreen, false);
  world().log.debug("Cver " + CurrentVer + "  lver" + LatesttVer);
}

void VersionCheck::UpdateNow(const std::string& url) {
  if (world().services) world().services->urls().open(url);
}

void VersionCheck::Later() { SetActive(UpdateScreen, false); }

// ---- review flow

void InAppReview::Describe(ClassBuilder<InAppReview>& b) { (void)b; }

void InAppReview::Start() {
  StopAllCoroutines();
  // Day 7 does not ask, day 8 does.
  if (world().HomeController.Endofday > 7) StartCoroutine(requireRate());
}

Routine InAppReview::requireRate() {
  if (!world().services) co_return;
  ReviewService& review = world().services->review();
  Ref<Controller> self(this);
  // Both stages report through this one callback and share stepOk_ and stepDone_, so they must run
  // one after the other.
  auto step = [self](bool ok) {
    if (auto* me = static_cast<InAppReview*>(self.get())) {
      me->stepOk_ = ok;
      me->stepDone_ = true;
    }
  };
  world().log.debug("review flow requested");
  // Reset before the call, since the answer may come before requestReviewFlow returns; the launch
  // below follows the same order.
  stepDone_ = false;
  review.requestReviewFlow(step);
  while (!stepDone_) co_await NextFrame{};
  // Without a successful request there is nothing to launch, and the flow ends quietly.
  if (!stepOk_) co_return;
  stepDone_ = false;
  review.launchReviewFlow(step);
  while (!stepDone_) co_await NextFrame{};
  if (stepOk_) world().log.debug("review flow finished");
}

}  // namespace hd
