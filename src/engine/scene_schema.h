#pragma once
// A JSON schema of scene files, for editors that complete and check them:
// the reader's entries, and every controller class with its fields and
// operations as the registry knows them.
#include <nlohmann/json.hpp>

#include "engine/controller.h"

namespace hd {

nlohmann::json sceneSchema(const Registry& registry);

}  // namespace hd
