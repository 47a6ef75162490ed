/*
 * Adds DataSave to the registry that the caller passes in.
 */
#include "engine/controller.h"
#include "state/data_save.h"

namespace hd {
void registerState(Registry& r) { r.add<DataSave>(); }
}  // namespace hd
