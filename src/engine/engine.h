#pragma once
// The frame loop and the platform the controllers stand on: scenes and their
// loading, physics steps and trigger contacts, input and pointer events,
// timed routines. Nothing here knows about a window; the window front end
// feeds input in and draws the current scene.
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/art.h"
#include "engine/controller.h"
#include "engine/engine_contacts.h"
#include "engine/engine_destroy_queue.h"
#include "engine/engine_input_state.h"
#include "engine/engine_motion_state.h"
#include "engine/engine_screen_state.h"
#include "engine/game_events.h"
#include "engine/input.h"
#include "engine/lang.h"
#include "engine/motion.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"

namespace hd {

struct World;
class Log;
struct ScenePrototype;

struct Time {
  double time = 0;            // game time at the start of this frame
  float deltaTime = 0;        // this frame's step (the fixed step inside FixedUpdate)
  float unscaledFrameDt = 0;  // this frame's step, always
  float fixedDeltaTime = 0.02f;
  std::uint64_t frameCount = 0;
};

// An asynchronous scene load: progress rises to 0.9 while loading, and the
// scene switches (isDone) on a later frame.
struct AsyncOperation {
  std::string scene;
  float progress = 0;
  bool isDone = false;
  int framesWaited = 0;
};

struct EngineConfig {
  double frameDt = 1.0 / 60.0;
  double fixedStep = 0.02;
  std::filesystem::path assetsDir;
  Log* log = nullptr;
  const GameEvents* events = nullptr;  // button taps and panels shown or hidden
  // The game's seed, for presentational random streams kept apart from the logic's draws.
  std::uint64_t seed = 1;
};

// The engine's state of the pointer and keys, of the screen order and modals,
// of panel motions, of trigger contacts and of the destroys waiting for a safe
// point sits in parts of its own, kept apart from the scenes, their loading and
// the frame loop held here.
class Engine : private EngineInputState,
               private EngineScreenState,
               private EngineMotionState,
               private EngineContactState,
               private EngineDestroyQueue {
 public:
  Engine(World& world, const Registry& registry, EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  World& world() { return world_; }
  // The art table (assets/art.json), read on first use; a table that cannot
  // be read is empty and artError() says why.
  const ArtTable& art();
  const std::string& artError() { return art(), artError_; }
  // The texts of every language (assets/lang), read on first use; the art
  // table's names are its English names of things ("thing.KEY").
  Catalogue& texts();
  // Switches the language and writes every label that shows a catalogue
  // text again, at once: the next frame draws the new language. False for a
  // language without a catalogue.
  bool setLanguage(std::string_view code);
  // Writes again the labels under `root` resolved in another language (a
  // scene copied from its parsed form, a copy of a template).
  void followLanguage(GameObject& root);
  const Registry& registry() const { return registry_; }
  const EngineConfig& config() const { return config_; }
  void setFrameDt(double dt) { config_.frameDt = dt; }

  // --- scenes
  // Loads a scene. Between frames it switches at once; during a frame the
  // switch happens at the end of that frame. Returns false (and logs why) when
  // the scene file is missing or invalid; the current scene then stays.
  bool loadScene(std::string_view name);
  // The same, for a caller that reports the problem itself (the console, the
  // command line): on failure `error` gets the message and the log only a
  // debug line, so it is shown once.
  bool loadScene(std::string_view name, std::string* error);
  std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
  Scene* scene() const { return scene_.get(); }
  std::string sceneName() const { return scene_ ? scene_->name() : std::string(); }
  int loadCount(std::string_view name) const;
  // Parses a scene file into a fresh scene, without switching (tests, tools).
  std::unique_ptr<Scene> buildScene(std::string_view name);
  std::filesystem::path scenePath(std::string_view name) const;
  // The last scene-file problem reported (empty when none).
  const std::string& lastError() const { return lastError_; }
  // Scene changes the game asked for that could not be made (a missing or
  // invalid file), counted, and the message of the last one, which names the
  // file. The game stays where it was; the front end shows the problem.
  std::uint64_t sceneChangeFailures() const { return sceneChangeFailures_; }
  const std::string& sceneChangeError() const { return sceneChangeError_; }
  // False from a scene switch until the next frame has run its start pass.
  bool sceneStarted() const { return sceneStarted_; }
  // Detaches the object from its parent and keeps it across loads (takes
  // effect at the next safe point of the frame).
  void dontDestroyOnLoad(GameObject& obj);
  // A new empty object at the root of the current scene.
  GameObject& createObject(std::string name);
  Scene& persistent() { return *persistent_; }

  // --- frames
  void frame();
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  const Time& time() const { return time_; }
  float deltaTime() const { return time_.deltaTime; }
  Scheduler& scheduler() { return scheduler_; }
  bool inFrame() const { return inFrame_; }
  // Called once per frame between the updates and the end-of-frame routines
  // (the window draws here).
  std::function<void()> onRender;
  // Called at the very end of every frame (the game flushes the store here).
  std::function<void()> onEndFrame;
  // Called just before the current scene's controllers go (the game writes
  // what the scene changed while they can still be read).
  std::function<void()> beforeUnload;

  // --- objects
  // Where object references look their objects up.
  ObjectSlots& objectSlots() { return objects_; }
  GameObject* find(std::string_view name) const;
  Controller* findController(std::string_view className) const;
  template <class T>
  T* findObjectOfType() const {
    return dynamic_cast<T*>(findController(T::kClassName));
  }
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  void destroy(GameObject* obj);
  void destroy(Controller* c);
  // Adds a controller to an object at run time (awakened at once if active).
  // Returns null when its Awake destroyed it.
  Controller* addController(GameObject& obj, std::string_view className);

  // --- physics
  // Top-most active collider at a screen point (a zero-length 2D ray).
  GameObject* raycast(Vec2 screenPoint) const;
  Vec2 screenToWorld(Vec2 p) const { return p; }

  // --- input (applied at the start of the next frame)
  void mouseDown(Vec2 p);
  void mouseUp(Vec2 p);
  void mouseMove(Vec2 p);
  void touchBegin(Vec2 p);
  void touchMove(Vec2 p);
  void touchEnd(Vec2 p);
  // A key goes down or up (applied at the start of the next frame, like the
  // pointer). Main presses the scene's main action, Accept the button under
  // the focus ring (else the main action), both held while the key is; Back
  // presses the top panel's close button; the rest move the focus ring.
  void keyDown(Key k);
  void keyUp(Key k);
  const Input& input() const { return input_; }
  // The shown button of the scene's main-action list that a player can
  // reach (the first such in the list); else the only button of a dialog
  // open on top; else null.
  GameObject* mainAction() const;
  // What Back presses: the first shown button with the close role in the
  // top-most open panel (the top modal, an object with the panel role, or a
  // group whose backdrop takes the pointer); null when none is open.
  GameObject* closeButton() const;
  // The button under the focus ring while it shows, else null.
  GameObject* focusTarget() const;
  bool focusShown() const { return focusShown_; }
  // The buttons the ring visits on the top-most screen, in reading order:
  // shown, drawn, interactable, reachable, and what a tap on their centre hits.
  std::vector<GameObject*> focusCandidates() const;
  // A button held down by the pointer or by a key, for drawing.
  const GameObject* pointerHeld() const { return pressedButton_.get(); }
  const GameObject* keyHeld() const { return keyHeld_.get(); }
  // Transitions the renderer draws; logic never reads them.
  const Motion& motion() const { return motion_; }
  // Called when an object's own shown flag changed (panels start a motion).
  void panelMotion(GameObject& obj, bool active);
  // Top-most active button (or pointer-blocking image) under a point that
  // the top-most open modal leaves usable.
  GameObject* pointerTarget(Vec2 p) const;

  // --- screen order and modality
  // The current scene's and the kept objects, layer by layer (in each layer
  // the scene's first), re-sorted only after a structure change.
  const std::vector<GameObject*>& screenOrder() const;
  // The screen order less what is hidden or destroyed, kept until something
  // is shown, hidden or destroyed or the order changes: a still frame need
  // not visit every hidden object of a large scene.
  const std::vector<GameObject*>& shownScreenOrder() const;
  // How the screen order and the update lists kept up with the scene: sorted
  // or copied afresh (a scene load, a structure change) against patched in
  // place (spawns and removals). For benchmarks.
  struct OrderCounts {
    std::uint64_t screenSorts = 0, screenPatches = 0, listCopies = 0, listPatches = 0;
  };
  const OrderCounts& orderCounts() const { return orderCounts_; }
  // The lists the frame runs Update and FixedUpdate from (tests).
  const std::vector<Controller*>& updateOrder() {
    return updateList(updateList_, &Scene::updaters, Scene::ControllerList::Update);
  }
  const std::vector<Controller*>& fixedUpdateOrder() {
    return updateList(fixedList_, &Scene::fixedUpdaters, Scene::ControllerList::FixedUpdate);
  }
  // The top-most shown modal object, or null.
  GameObject* topModal() const;
  bool modalOpen() const { return topModal() != nullptr; }
  // The objects the top-most modal keeps usable beneath it (and their children).
  const std::vector<GameObject*>& liveUnderTopModal() const;
  // False for an object beneath the top-most open modal and not kept live by it.
  bool reachable(const GameObject& o) const;
  // A player's press on a button: pointer down, up, click. False when the
  // object is hidden or not interactable.
  bool press(GameObject& obj);
  // Runs handlers from outside the frame loop (console, tests) so that scene
  // loads and destroys they ask for happen once they return. A template, so
  // a handler with many captures is not copied to the heap.
  template <class Fn>
  void dispatch(Fn&& fn) {
    ++dispatchDepth_;
    fn();
    --dispatchDepth_;
    if (dispatchDepth_ == 0 && !inFrame_) afterDispatch();
  }
  void pointerDownOn(GameObject& obj);
  void pointerUpOn(GameObject& obj, bool click);

  // --- process
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Called when an object becomes hidden/shown in the hierarchy.
  void objectActivated(GameObject& obj, bool active);
  // Called when a SetActive showed or hid the object itself (not through a parent).
  void objectToggled(GameObject& obj, bool shown);
  void emit(GameEvent e, float value = 0) const {
    if (config_.events) config_.events->emit(e, value);
  }

 private:
  friend class SceneReader;
  // First: every object of every scene below frees its slot here.
  ObjectSlots objects_;
  void switchTo(std::unique_ptr<Scene> next);
  void unloadCurrent();
  void awakeTree(GameObject& root);
  void awake(Controller& c);
  void startPending();
  void applyInput();
  void endFrameInput();
  bool focusable(const GameObject& o) const;
  void moveFocus(Key k);
  void settleFocus();
  void applyKey(Key k, bool down);
  void noteCounters();
  void physicsStep();
  void finishDestroys();
  void processAsync();
  void destroyNow(GameObject* obj);
  void setupController(Controller& c, GameObject& obj);
  // The one way objects are copied (scene copies and instantiate): each
  // original tree with its parts, controllers and field values; then every
  // object reference, controller reference and button listener of the copies
  // that names a copied original points at its copy. `pairs` receives
  // (original, copy) for every copied object.
  std::vector<std::unique_ptr<GameObject>> copyObjects(const std::vector<const GameObject*>& originals,
                                                       std::vector<std::pair<const GameObject*, GameObject*>>& pairs);
  std::unique_ptr<GameObject> cloneTree(const GameObject& src,
                                        std::vector<std::pair<const GameObject*, GameObject*>>& map);
  void activateRoots(Scene& s);
  // The lists the start pass and the updates walk, copied because a call may
  // add or remove controllers; copied again only after the structure changed.
  struct UpdateList {
    std::vector<Controller*> list;
    std::uint64_t epoch = 0, sceneGen = 0, persistentGen = 0;
    bool valid = false;
  };
  UpdateList startList_, fixedList_, updateList_;
  const ScreenList& screen() const;
  // Spawns and destroys in the scene since the list was made, applied in
  // place; false when they cannot be (the list is then made afresh).
  bool patchScreen(std::uint64_t sceneGen) const;
  const ModalEntry* topModalEntry() const;
  std::uint64_t sceneEpoch_ = 0;  // counts scene switches
  std::uint64_t sceneFrame_ = 0;  // the frame count when the current scene came in
  const std::vector<Controller*>& updateList(UpdateList& cache, const std::vector<Controller*>& (Scene::*list)() const,
                                             Scene::ControllerList which);
  mutable OrderCounts orderCounts_;
  std::vector<GameObject*> pendingPersist_;
  // Scene files already parsed, by path, with the text they were parsed from.
  struct SceneFile {
    std::string text;
    std::shared_ptr<const void> doc;
  };
  std::map<std::string, SceneFile, std::less<>> sceneFiles_;
  // Each scene as read from its files, never woken: later loads of an
  // unchanged scene copy it instead of reading the data again.
  std::map<std::string, std::shared_ptr<ScenePrototype>, std::less<>> prototypes_;
  bool prototypeCurrent(const ScenePrototype& proto) const;
  std::unique_ptr<Scene> cloneScene(const ScenePrototype& proto);
  std::string lastError_;
  ArtTable art_;
  std::string artError_;
  bool artLoaded_ = false;
  std::unique_ptr<Catalogue> texts_;
  void reportSceneError(const std::string& message);
  void sceneChangeFailed(const std::string& message);
  std::string sceneChangeError_;
  std::uint64_t sceneChangeFailures_ = 0;
  bool sceneStarted_ = true;
  bool pendingLoadFromFrame_ = false;  // the load running was asked for inside a frame or handler

  World& world_;
  const Registry& registry_;
  EngineConfig config_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> persistent_;
  Scheduler scheduler_;
  Time time_;
  std::shared_ptr<AsyncOperation> async_;
  std::string pendingImmediate_;
  std::map<std::string, int, std::less<>> loadCounts_;
  double accumulator_ = 0;
  bool inFrame_ = false;
  int dispatchDepth_ = 0;
  // The destroys and the scene load that waited for the outermost dispatch.
  void afterDispatch();
  bool startsPending_ = false;  // some awake controller has not started yet
  std::vector<Ref<Controller>> toStart_;  // awake, not started yet (a superset: gone ones are dropped)
  bool quitRequested_ = false;
};

}  // namespace hd
