#include "home/data_manager.h"

#include "home/home_controller.h"

namespace hd {

void DataManager::Describe(ClassBuilder<DataManager>& b) {
  HD_FIELDS(b, DataManager, dontDestroy, homecontroller)
  for (int i = 0; i < kGrantCount; ++i) b.op(grantForwarder(i), [i](DataManager& d) { d.Add(i); });
}

// The instance may outlive the home scene it was wired in, so the hub is
// looked up afresh; a purchase that completes elsewhere is still granted.
void DataManager::Add(int bundle) {
  homecontroller = engine().findObjectOfType<HomeController>();
  GrantBundle(world(), homecontroller, bundle);
}

bool HubGrants::grant(int bundle) {
  auto* dm = static_cast<DataManager*>(engine_.world().DataManager.m_instance.get());
  if (!dm) dm = engine_.findObjectOfType<DataManager>();
  if (!dm) return false;
  dm->Add(bundle);
  engine_.world().log.debug("purchase granted: " + std::string(grantName(bundle)));
  return true;
}

}  // namespace hd
