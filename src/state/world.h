#pragma once
// World: everything that outlives a scene. The game-state records are named
// after their owner classes so code reads `world.HomeController.Money`,
// `world.DataSave.Farm1Day`, `world.Player.TrashScore`. A test creates a
// fresh World for a fresh game.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "engine/game_events.h"
#include "engine/log.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "state/counter.h"
#include "state/save_status.h"
#include "state/save_tracker.h"
#include "state/fields.h"
#include "state/screen_capture.h"
#include "state/settings.h"

namespace hd {

class Audio;
class GamesService;
class Services;

#define HD_DECLARE_FIELD(O, type, name, init, stored) type name = init;
#define HD_DECLARE_RECORD(Owner)               \
  struct Owner##Record {                       \
    HD_FIELDS_##Owner(HD_DECLARE_FIELD, Owner) \
  };
HD_WORLD_OWNERS(HD_DECLARE_RECORD)
#undef HD_DECLARE_RECORD

// The single-instance references (a destroyed instance reads as empty).
struct UIManagerRecord {
  Ref<Controller> instance;
};
struct AdmanagerRecord {
  Ref<Controller> instance;
};
struct DataManagerRecord {
  Ref<Controller> m_instance;
};
struct ScreenshotHandlerRecord {
  Ref<Controller> instance;
};

enum class ValueKind { Int, Float, Bool, String };

// One world field as the console and the store see it.
struct WorldField {
  std::string_view owner;
  std::string_view name;
  ValueKind kind;
  void* (*addr)(struct World&);
  bool progress;  // stored in the progress block under its own name
};

struct World {
#define HD_MEMBER(Owner) Owner##Record Owner;
  HD_WORLD_OWNERS(HD_MEMBER)
#undef HD_MEMBER
  UIManagerRecord UIManager;
  AdmanagerRecord Admanager;
  DataManagerRecord DataManager;
  ScreenshotHandlerRecord ScreenshotHandler;

  Log log;
  PrefsStore prefs;
  // The current scene's save set, written at the end of every frame it changed.
  SaveTracker saves;
  // What the save banner shows; every way of saving reports here.
  SaveProblems saveProblems;
  Random random;
  Settings settings;
  std::shared_ptr<Services> services;
  ScreenCapture screen;
  // Game events go out on this bus; the sound service is one listener.
  GameEvents events;
  std::shared_ptr<Audio> audio;

  World() = default;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Every field of the records above, in declaration order.
  static const std::vector<WorldField>& fields();
  static const WorldField* field(std::string_view owner, std::string_view name);
  int* intField(std::string_view owner, std::string_view name);
};

}  // namespace hd
