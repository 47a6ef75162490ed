#pragma once
// Controllers: the behaviour components that sit on scene objects. Each class
// describes its fields and parameterless operations in one small table, so
// scene data can wire buttons by name ("HomeController.PlantOpen") and the
// console can call and inspect them.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/macros.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace hd {

class Engine;
struct World;
class Controller;

enum class FieldKind { Int, Float, Bool, String, Object, ObjectArray, ControllerRef };

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::function<void*(Controller&)> addr;
  // ControllerRef only: the referenced class and a checked assignment.
  std::string refClass;
  std::function<bool(Controller& self, Controller* target)> assignRef;
  std::function<Controller*(Controller& self)> readRef;
};

struct OpInfo {
  std::string name;
  std::function<void(Controller&)> call;
};

struct ClassInfo {
  std::string name;
  std::function<std::unique_ptr<Controller>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // Whether the class has its own Update / FixedUpdate: the frame loop only
  // visits those that do.
  bool hasUpdate = true;
  bool hasFixedUpdate = true;
  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // `member` may belong to T or to one of its bases (a controller split into parts).
  template <class M, class B>
  ClassBuilder& field(std::string_view name, M B::*member) {
    static_assert(std::is_base_of_v<B, T>, "field of another class");
    return fieldAt<M>(name, [member](T& self) -> M& { return self.*member; });
  }
  // Element `i` of an array member, under a name of its own: one field a row
  // of a table ("Fish3Text" for row 2).
  template <class M, std::size_t N, class B>
  ClassBuilder& element(std::string_view name, std::array<M, N> B::*member, std::size_t i) {
    static_assert(std::is_base_of_v<B, T>, "field of another class");
    return fieldAt<M>(name, [member, i](T& self) -> M& { return (self.*member).at(i); });
  }

  template <class B>
  ClassBuilder& op(std::string_view name, void (B::*fn)()) {
    static_assert(std::is_base_of_v<B, T>, "operation of another class");
    info_.ops.push_back(OpInfo{std::string(name), [fn](Controller& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class F>
  ClassBuilder& op(std::string_view name, F fn) {
    info_.ops.push_back(OpInfo{std::string(name), [fn](Controller& c) { fn(static_cast<T&>(c)); }});
    return *this;
  }

 private:
  template <class M, class Get>
  ClassBuilder& fieldAt(std::string_view name, Get get) {
    FieldInfo f;
    f.name = std::string(name);
    f.addr = [get](Controller& c) -> void* { return &get(static_cast<T&>(c)); };
    if constexpr (std::is_same_v<M, int>) {
      f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<M, float>) {
      f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<M, bool>) {
      f.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<M, std::string>) {
      f.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<M, ObjectRef>) {
      f.kind = FieldKind::Object;
    } else if constexpr (std::is_same_v<M, ObjectList>) {
      f.kind = FieldKind::ObjectArray;
    } else if constexpr (IsRef<M>::value) {
      using R = typename IsRef<M>::Target;
      f.kind = FieldKind::ControllerRef;
      f.refClass = R::kClassName;
      f.assignRef = [get](Controller& self, Controller* target) {
        R* r = target ? dynamic_cast<R*>(target) : nullptr;
        if (target && !r) return false;
        get(static_cast<T&>(self)) = r;
        return true;
      };
      f.readRef = [get](Controller& self) -> Controller* { return get(static_cast<T&>(self)).get(); };
    } else {
      // Raw GameObject* and controller pointers dangle once their object goes:
      // fields hold ObjectRef, ObjectList and Ref<T>.
      static_assert(sizeof(M) == 0, "unsupported field type");
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  ClassInfo& info_;
};

// Builds (once) the table of a controller class from its static Describe().
template <class T>
const ClassInfo& classInfoOf() {
  static const ClassInfo info = [] {
    ClassInfo i;
    i.name = T::kClassName;
    i.create = [] { return std::unique_ptr<Controller>(new T()); };
    // Inherited from Controller, the member pointer has Controller's type.
    i.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Controller::*)()>;
    i.hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Controller::*)()>;
    ClassBuilder<T> b(i);
    T::Describe(b);
    return i;
  }();
  return info;
}

class Controller {
 public:
  virtual ~Controller();
  Controller() = default;
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  virtual const ClassInfo& classInfo() const = 0;
  const std::string& className() const { return classInfo().name; }

  // Engine callbacks, all optional.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(GameObject& /*other*/) {}
  virtual void OnTriggerExit2D(GameObject& /*other*/) {}
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

  GameObject& gameObject() const { return *object_; }
  World& world() const { return *world_; }
  Engine& engine() const { return *engine_; }

  RoutineId StartCoroutine(Routine r);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  bool enabled = true;
  bool started() const { return started_; }
  bool destroyed() const { return destroyed_; }
  // Liveness token for handles that must notice destruction.
  std::weak_ptr<void> life() const { return life_; }

 private:
  friend class Engine;
  friend class Scene;
  friend RoutineFrames* routineFramesOf(const Controller& c);
  GameObject* object_ = nullptr;
  World* world_ = nullptr;
  Engine* engine_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// CRTP base: `class Timer : public ControllerOf<Timer>` with
// `static constexpr const char* kClassName = "Timer";` and
// `static void Describe(ClassBuilder<Timer>&);`.
template <class T>
class ControllerOf : public Controller {
 public:
  const ClassInfo& classInfo() const override { return classInfoOf<T>(); }
};

// The set of controller classes the scene files may name.
class Registry {
 public:
  template <class T>
  void add() {
    add(classInfoOf<T>());
  }
  void add(const ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  const std::vector<const ClassInfo*>& all() const { return classes_; }

 private:
  std::vector<const ClassInfo*> classes_;
};

}  // namespace hd

// Field and operation lists: HD_FIELDS(b, Self, a, b, c) registers Self::a ...
#define HD_FIELD_ONE(b_, Self_, f_) b_.field(#f_, &Self_::f_);
#define HD_OP_ONE(b_, Self_, f_) b_.op(#f_, &Self_::f_);
#define HD_FIELDS(b_, Self_, ...) HD_FOR_EACH2(HD_FIELD_ONE, b_, Self_, __VA_ARGS__)
#define HD_OPS(b_, Self_, ...) HD_FOR_EACH2(HD_OP_ONE, b_, Self_, __VA_ARGS__)

// A controller split into parts names each part's fields once, in a list file of
// HD_PART_FIELD(type, name) lines read twice: in the part's body with HD_PART_FIELD
// defined as HD_DECLARE_FIELD, and in its describe function as HD_REGISTER_FIELD,
// which registers the member of `Part` on the builder `b` in scope.
#define HD_DECLARE_FIELD(type_, name_) type_ name_{};
#define HD_REGISTER_FIELD(type_, name_) b.field(#name_, &Part::name_);
