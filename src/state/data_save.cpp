/*
 * Passes scene start and both operations to the free functions; hd:: reaches past the members' own
 * names.
 */
#include "state/data_save.h"

#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

void DataSave::Describe(ClassBuilder<DataSave>& b) { HD_OPS(b, DataSave, LoadDATA, SaveDATA) }

void DataSave::Start() { hd::LoadDATA(world()); }
void DataSave::LoadDATA() { hd::LoadDATA(world()); }
void DataSave::SaveDATA() { hd::SaveDATA(world()); }

}  // namespace hd
