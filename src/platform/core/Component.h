// Components: the behaviour attached to scene objects, with the lifecycle callbacks the engine calls.
// A component is live while it is enabled and its object is active in the hierarchy.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>

namespace engine {

class Collider;
struct Collision;
class Engine;
class GameObject;
class Subsystem;
class Transform;

// Which frame callbacks a class overrides, so the frame walk can pass over components that have none.
enum FrameCallbackBits : std::uint8_t {
    kCallsFixedUpdate = 1,
    kCallsUpdate = 2,
    kCallsLateUpdate = 4,
    kCallsAllFrameSteps = 7,
};

class Component : public Object {
public:
    using Super = void;
    static const TypeInfo& StaticType();
    const TypeInfo& GetType() const override { return StaticType(); }

    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // The object's Transform, kept on the component itself: reading it is one load, not a walk through the object.
    Transform& transform() const { return *transform_; }
    Engine& engine() const;
    // Internal: the facility registered under exactly `type`; Facility<T>() is the call to use.
    Subsystem* FindFacility(std::type_index type) const;
    // The engine's facility of class T (physics world, input, event system, audio, scenes); null when the engine
    // has none. The one way for a component to reach a facility.
    template <typename T>
    T* Facility() const {
        return static_cast<T*>(FindFacility(std::type_index(typeid(T))));
    }
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // The frame callbacks this class overrides (ENGINE_COMPONENT works it out); a class declared without the
    // macro gets every callback, which is always correct, only slower.
    virtual std::uint8_t FrameCallbacks() const { return kCallsAllFrameSteps; }

    // Internal: the order in which components were registered with the engine (0 on templates).
    std::uint64_t creationOrder() const { return creationSequence_; }
    // Internal: the class's execution order (TypeBuilder::ExecutionOrder), read once when registered.
    int executionOrder() const { return executionOrder_; }

    // Plain components cannot be switched off; behaviours can.
    virtual bool enabled() const { return true; }
    // Run-time state beyond the reflected fields, added to the scene dump (`--dump`) so scripted checks can
    // read it: what a source plays, how many particles are alive. Nothing by default.
    virtual void DumpRuntime(Json& /*entry*/) const {}
    // Enabled and on an object active in the hierarchy: the component receives its frame callbacks. A flag kept
    // up to date at every change of what it depends on, so the frame walk reads the component alone.
    bool IsLive() const { return live_; }

    // ---- timed sequences ----
    // Runs `sequence` up to its first wait inside this call; the rest runs in later frames. Ends when the
    // object is deactivated or destroyed. The handle may be kept to stop it or to wait for it.
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(const SequenceHandle& handle);
    void StopAllSequences();

    // ---- delayed calls by method name (through the reflected method table) ----
    // Calls `method` after `delay` game seconds; logs an error when the class has no such method.
    void Invoke(const std::string& method, float delay);
    void InvokeRepeating(const std::string& method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;
    // Calls a reflected method now; false when there is none of that name.
    bool CallMethod(const std::string& method, const Value& argument = {});

protected:
    // Lifecycle, in the order they first run. See docs/engine.md for what each may do.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Behaviour;

    void SetLiveState(bool live);
    void MarkDestroyed();
    // Works out IsLive() again; called on every change of the enabled flag, the object's activity or destruction.
    void RefreshLive();

    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's Transform, which never changes
    uint64_t creationSequence_ = 0;
    int executionOrder_ = 0;
    std::uint8_t frameCallbacks_ = kCallsAllFrameSteps;  // FrameCallbacks(), read once when registered
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool liveNotified_ = false;  // OnEnable delivered and OnDisable not yet
    bool destroyed_ = false;
    bool live_ = false;
};

class Behaviour : public Component {
public:
    using Super = Component;
    static const TypeInfo& StaticType();
    const TypeInfo& GetType() const override { return StaticType(); }

    bool enabled() const override { return enabled_; }
    // Switching a behaviour on or off sends OnEnable/OnDisable when its object is active.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return IsLive(); }

private:
    friend class Engine;
    bool enabled_ = true;
};

// The callback bits of a class from the types of its members: `&T::Update` has the type `void (Component::*)()`
// exactly when neither T nor any class between it and Component overrides Update.
template <typename FixedStep, typename FrameStep, typename LateStep>
constexpr std::uint8_t FrameCallbacksOf(FixedStep, FrameStep, LateStep) {
    using Default = void (Component::*)();
    return static_cast<std::uint8_t>((std::is_same_v<FixedStep, Default> ? 0 : kCallsFixedUpdate) |
                                     (std::is_same_v<FrameStep, Default> ? 0 : kCallsUpdate) |
                                     (std::is_same_v<LateStep, Default> ? 0 : kCallsLateUpdate));
}

// ---- templates of Reflection.h that need Component ----

template <typename C>
template <typename R>
void TypeBuilder<C>::Finish(C& self, R&& result) {
    if constexpr (std::is_same_v<std::decay_t<R>, Sequence>) {
        self.StartSequence(std::forward<R>(result));
    }
}

template <typename T, typename = void>
struct HasOwnReflect : std::false_type {};
template <typename T>
struct HasOwnReflect<T, std::void_t<decltype(static_cast<void (*)(TypeBuilder<T>&)>(&T::Reflect))>> : std::true_type {};

template <typename T>
TypeInfo BuildTypeInfo(const char* name) {
    TypeInfo info;
    info.name = name;
    if constexpr (!std::is_void_v<typename T::Super>) {
        info.base = &T::Super::StaticType();
        info.executionOrder = info.base->executionOrder;
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.create = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (HasOwnReflect<T>::value) {
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
    return info;
}

}  // namespace engine
