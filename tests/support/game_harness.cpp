/*
 * Gives tests a DataSave integer by reference, so they can read or set it in place.
 */
#include "support/game_harness.h"

namespace hd::testing {

int& GameHarness::saved(std::string_view field) {
  int* p = world().intField("DataSave", field);
  if (!p) failMissing("no DataSave field " + std::string(field));
  return *p;
}

}  // namespace hd::testing
