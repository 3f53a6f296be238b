// A scene object: name, tag, layer, active flag, hide flags, one Transform and an ordered list of components.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
struct Scene;

// Marks that keep objects out of listings; the camera search only accepts objects with none set.
enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInListings = 2,
    DontSave = 4,
    NotEditable = 8,
    HideAndDontSave = 13,
};

class GameObject final : public Object {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetType() const override { return StaticType(); }

    // Objects are made by Engine::CreateObject or Engine::Instantiate, never directly.
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer 0..31.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    HideFlags hideFlags() const { return hideFlags_; }
    void SetHideFlags(HideFlags flags) { hideFlags_ = flags; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }
    // The scene the object belongs to; nullptr for templates (which belong to no loaded scene).
    Scene* scene() const { return scene_; }
    bool IsTemplate() const { return isTemplate_; }

    // Activating sends Awake (first time) and OnEnable to the components that become live; deactivating
    // sends OnDisable and ends the timed sequences of every component below.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    // Active itself and every parent active too (kept up to date, so reading it costs nothing per frame).
    bool activeInHierarchy() const { return activeInHierarchy_; }

    // ---- components ----
    // Adds a component; on an active object it is awoken and enabled inside this call.
    template <typename T>
    T& AddComponent() {
        auto component = std::make_unique<T>();
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // By reflected type (the scene loader); nullptr for an abstract or unknown type.
    Component* AddComponent(const TypeInfo& type);

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (component->destroyed_) continue;
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (component->destroyed_) continue;
            if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
        }
        return found;
    }
    // This object first, then its descendants depth-first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitHierarchy(includeInactive, [&](const GameObject& object) {
            for (T* component : object.GetComponents<T>()) found.push_back(component);
            return true;
        });
        return found;
    }
    // This object first, then its parents up to the root.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform(); t; t = t->parent()) {
            const GameObject& object = t->gameObject();
            if (!includeInactive && !object.activeInHierarchy()) continue;
            if (T* found = object.GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // ---- events from physics, delivered to this object's live components ----
    void SendTriggerEnter(Collider& other);
    void SendTriggerStay(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(const Collision& collision);

    // Path from the scene root, names joined by '/'.
    std::string Path() const;

private:
    friend class Engine;
    friend class Component;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    // Calls `visit` on this object and its descendants until it returns false.
    template <typename F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy()) return true;
        if (!visit(*this)) return false;
        for (Transform* child : transform_->children()) {
            if (!child->gameObject().VisitHierarchy(includeInactive, visit)) return false;
        }
        return true;
    }
    // Brings every component below in line with the live rule after a change of active flags.
    void RefreshLiveState();
    // Recomputes the cached active-in-hierarchy flag of this object and its descendants; called on every
    // change of an active flag, a parent or destruction.
    void RefreshHierarchyActive();

    Engine* engine_;
    std::uint64_t creationOrder_ = 0;  // place in the engine's list of objects
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    HideFlags hideFlags_ = HideFlags::None;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_ = false;
    bool destroyed_ = false;
    // How many copies deep this object was made while the game ran: 0 for objects of a scene file or made
    // directly; a copy made under a copy, or while one wakes, is one deeper (see Engine::kMaxCopyDepth).
    std::uint16_t copyDepth_ = 0;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
