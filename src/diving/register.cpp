/*
 * Adds the surveys' controller class to the registry for scene data.
 */
#include "diving/diving_script.h"
#include "engine/controller.h"

namespace hd {
void registerDiving(Registry& r) { r.add<DivingScript>(); }
}  // namespace hd
