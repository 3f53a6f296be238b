// Scene objects: activation, component lists, physics event delivery and paths.
#include "platform/core/GameObject.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

// Keeps a scene object's cached activity flag, component list and tag in step with the engine. A
// change of the active flag first recomputes the cached flag over the whole subtree, and a second
// walk then passes it to the components, so callbacks find the flags below already updated. New
// components are linked, stored and registered before they can wake. Physics events reach only
// components that are live when their turn comes.
const TypeInfo& GameObject::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo type;
        type.name = "GameObject";
        return type;
    }();
    return info;
}

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {}
GameObject::~GameObject() = default;

// Reads only the parent's cached flag, so a parent has to be refreshed before its children; the
// recursion keeps that order. Under an inactive parent, a child whose own flag is true still gets
// false.
void GameObject::RefreshHierarchyActive() {
    const Transform* parent = transform_->parent();
    activeInHierarchy_ = !destroyed_ && activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    for (const auto& component : components_) component->RefreshLive();
    for (Transform* child : transform_->children()) child->gameObject().RefreshHierarchyActive();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    RefreshHierarchyActive();
    // During a build, and on templates, only the flags change here and no component is told.
    if (!engine_->IsBuilding() && !isTemplate_) RefreshLiveState();
}

void GameObject::RefreshLiveState() {
    const bool active = activeInHierarchy();
    // Index loops: callbacks may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->SetLiveState(active);
    for (size_t i = 0; i < transform_->children().size(); ++i) {
        transform_->children()[i]->gameObject().RefreshLiveState();
    }
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // The new tag is in place before the engine is told, so the old one is kept aside for it.
    const std::string previous = std::exchange(tag_, std::move(tag));
    engine_->Retag(*this, previous);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& added = *component;
    added.gameObject_ = this;
    added.transform_ = transform_;
    added.RefreshLive();
    // Stored before it can wake, so a callback running inside SetLiveState already finds it in the
    // list. The reference stays valid because only ownership moves.
    components_.push_back(std::move(component));
    if (isTemplate_) return;
    engine_->Register(added);
    if (engine_->IsBuilding()) {
        // An object made before the build still gets its new component woken when the build ends.
        engine_->JoinBuild(*this);
    } else {
        added.SetLiveState(activeInHierarchy());
    }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto component = type.create();
    Component* added = component.get();
    Attach(std::move(component));
    return added;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& component : components_) {
        // Destroyed components may still sit in the list and are passed over. A derived type
        // matches too, and the first in list order wins.
        if (!component->destroyed_ && component->GetType().IsA(type)) return component.get();
    }
    return nullptr;
}

void GameObject::SendTriggerEnter(Collider& other) {
    for (size_t i = 0; i < components_.size(); ++i) {
        // Checked just before each call, so a component switched off by an earlier handler gets
        // nothing.
        if (components_[i]->IsLive()) components_[i]->OnTriggerEnter(other);
    }
}

void GameObject::SendTriggerStay(Collider& other) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (components_[i]->IsLive()) components_[i]->OnTriggerStay(other);
    }
}

void GameObject::SendTriggerExit(Collider& other) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (components_[i]->IsLive()) components_[i]->OnTriggerExit(other);
    }
}

void GameObject::SendCollisionEnter(const Collision& collision) {
    for (size_t i = 0; i < components_.size(); ++i) {
        if (components_[i]->IsLive()) components_[i]->OnCollisionEnter(collision);
    }
}

std::string GameObject::Path() const {
    std::string path = name_;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) {
        // Grows from the leaf upwards: "Wheel", then "Axle/Wheel", then "Car/Axle/Wheel".
        path.insert(0, "/");
        path.insert(0, t->gameObject().name());
    }
    return path;
}

Object* FindReferencedComponent(GameObject* object, const std::function<bool(Object*)>& matches) {
    if (!object) return nullptr;
    if (matches(object)) return object;
    for (const auto& component : object->components()) {
        if (component->IsAlive() && matches(component.get())) return component.get();
    }
    return nullptr;
}

std::string ReferencePath(const Object* target) {
    if (!target) return {};
    if (auto* object = dynamic_cast<const GameObject*>(target)) return object->Path();
    // A component is written as its owner's path, so two components on one object give the same
    // text.
    if (auto* component = dynamic_cast<const Component*>(target)) return component->gameObject().Path();
    return target->name();
}

}  // namespace engine
