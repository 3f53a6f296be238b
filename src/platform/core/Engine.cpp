// The frame loop, object creation and destruction, cloning, scenes and finding.
#include "platform/core/Engine.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <unordered_map>

namespace engine {
namespace {
thread_local Engine* currentEngine = nullptr;
constexpr std::string_view kUntagged = "Untagged";
// Scene order of an object: its Transform is the first component registered on it.
bool CreatedBefore(const GameObject* a, const GameObject* b) {
    return a->transform().creationOrder() < b->transform().creationOrder();
}
}  // namespace

Engine::Engine() {
    MakeCurrent();
    persistentScene_ = &CreateScene("DontDestroyOnLoad");
    activeScene_ = &CreateScene("Untitled");
}

Engine::~Engine() {
    MakeCurrent();
    Shutdown();
    if (currentEngine == this) {
        currentEngine = nullptr;
        ProcessState::SetCurrent(nullptr);
    }
}

Engine* Engine::Current() { return currentEngine; }

void Engine::MakeCurrent() {
    currentEngine = this;
    ProcessState::SetCurrent(&processState_);
}

void Engine::Shutdown() {
    // Objects go first (their OnDestroy may still talk to subsystems), newest first.
    for (size_t i = objects_.size(); i-- > 0;) {
        if (i >= objects_.size() || !objects_[i].IsLive()) continue;
        GameObject& object = *objects_[i].object;
        if (!object.destroyed_ && !object.transform().parent()) DestroyNow(object);
    }
    FreeDestroyed();
    objects_.Clear();
    while (!subsystems_.empty()) {
        facilityByType_.erase(subsystems_.back().type);
        subsystems_.pop_back();
    }
}

// ---- frame loop ----

void Engine::Frame(float realDt) {
    MakeCurrent();
    realDt = std::max(realDt, 0.0f);
    ++time_.frameCount;
    time_.unscaledDeltaTime = realDt;
    time_.realtimeSinceStartup += realDt;
    time_.deltaTime = std::min(realDt, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;

    for (auto& entry : subsystems_) entry.subsystem->OnFrameBegin(realDt);

    // Physics steps catch up with game time; the step count per frame is capped by maximumDeltaTime.
    const float frameDelta = time_.deltaTime;
    while (time_.fixedDeltaTime > 0 && time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-7) {
        PhysicsStep();
    }
    time_.deltaTime = frameDelta;
    for (auto& entry : subsystems_) entry.subsystem->OnPhysicsDone();

    MergePendingComponents();
    RunStarts();
    ForEachLiveStarted(kCallsUpdate, [](Component& c) { c.Update(); });
    sequences_.ResumeAfterFrameStep();
    RunInvocations();
    RunDelayedDestroys();
    // What the frame step, sequences and delayed calls switched on gets its Start now, so that its first late
    // frame step runs in this frame: a camera switched on by a sequence is placed before the frame is drawn.
    MergePendingComponents();
    RunStarts();
    ForEachLiveStarted(kCallsLateUpdate, [](Component& c) { c.LateUpdate(); });
    for (auto& entry : subsystems_) entry.subsystem->OnLateFrame(time_.deltaTime);
    for (auto& entry : subsystems_) entry.subsystem->OnRender();
    FreeDestroyed();
    for (auto& entry : subsystems_) entry.subsystem->OnFrameEnd();
}

void Engine::PhysicsStep() {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedTimeStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    MergePendingComponents();
    ForEachLiveStarted(kCallsFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    for (auto& entry : subsystems_) entry.subsystem->OnPhysicsStep(time_.fixedDeltaTime);
    ++time_.physicsStepCount;
    time_.inFixedTimeStep = false;
    sequences_.ResumeAfterPhysicsStep();
}

template <typename F>
void Engine::ForEachLiveStarted(std::uint8_t callback, F&& call) {
    // Components added during the walk wait for the next merge; destroyed ones stay listed until freed.
    // Only the components whose class has this callback are walked: in a scene of many vehicles most components
    // (meshes, colliders) have none, and reading each of them once per walk would cost a cache miss apiece.
    const TombstoneList<FrameSlot>& list = callbackLists_[CallbackListIndex(callback)];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = list[i].component;
        if (component && component->started_ && component->IsLive()) call(*component);
    }
}

namespace {
// Frame-step order: the class's execution order, then creation. Keys are unique (creation numbers are).
bool StepsBefore(const Component* a, const Component* b) {
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return a->creationOrder() < b->creationOrder();
}
}  // namespace

// The new components were created after every listed one, so each goes at the end of its execution order's
// run: only the part of each list from the first insertion point on is merged (usually the few components of a
// late order, such as cameras), never the whole list, which holds every component of a scene of many vehicles
// that spawn effects every frame.
void Engine::MergePendingComponents() {
    if (pendingComponents_.empty()) return;
    std::stable_sort(pendingComponents_.begin(), pendingComponents_.end(), StepsBefore);
    for (const std::uint8_t callback : {kCallsFixedUpdate, kCallsUpdate, kCallsLateUpdate}) {
        mergeScratch_.clear();
        for (Component* component : pendingComponents_) {
            if (component->frameCallbacks_ & callback) {
                mergeScratch_.push_back({component->executionOrder_, component->creationSequence_, component});
            }
        }
        callbackLists_[CallbackListIndex(callback)].Merge(mergeScratch_);
    }
    pendingComponents_.clear();
}

void Engine::RunStarts() {
    // Start may create components that also need their Start before their first Update: loop until none.
    while (!startQueue_.empty()) {
        std::vector<Component*> queue;
        queue.swap(startQueue_);
        for (Component* component : queue) {
            component->startQueued_ = false;
            if (component->started_ || !component->IsLive()) continue;
            component->started_ = true;
            component->Start();
        }
        MergePendingComponents();
    }
}

void Engine::RunInvocations() {
    const size_t count = invocations_.size();
    for (size_t i = 0; i < count && i < invocations_.size(); ++i) {
        Invocation call = invocations_[i];
        if (!call.life->alive) continue;
        if (call.frame >= time_.frameCount || time_.time < call.at) continue;
        if (call.repeatRate >= 0) {
            invocations_[i].at += std::max(call.repeatRate, time_.fixedDeltaTime);
            invocations_[i].frame = time_.frameCount;
        } else {
            invocations_[i].life = nullptr;  // spent: removed below
        }
        if (call.target->gameObject().activeInHierarchy()) call.target->CallMethod(call.method);
    }
    std::erase_if(invocations_, [](const Invocation& call) { return !call.life || !call.life->alive; });
}

void Engine::RunDelayedDestroys() {
    const size_t count = delayedDestroys_.size();
    for (size_t i = 0; i < count && i < delayedDestroys_.size(); ++i) {
        PendingDestroy pending = delayedDestroys_[i];
        if (!pending.life->alive || time_.time < pending.at) continue;
        delayedDestroys_[i].life = nullptr;
        if (auto* object = dynamic_cast<GameObject*>(pending.target)) {
            DestroyNow(*object);
        } else if (auto* component = dynamic_cast<Component*>(pending.target)) {
            DestroyNow(*component);
        }
    }
    std::erase_if(delayedDestroys_, [](const PendingDestroy& p) { return !p.life || !p.life->alive; });
}

// ---- objects ----

GameObject& Engine::NewObject(std::string name, Transform* parent, Scene* scene, bool isTemplate) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& created = *object;
    created.isTemplate_ = isTemplate;
    created.scene_ = scene;
    created.creationOrder_ = ++objectSequence_;
    objects_.Insert({created.creationOrder_, std::move(object)});
    auto transform = std::make_unique<Transform>();
    created.transform_ = transform.get();
    transform->gameObject_ = &created;
    transform->transform_ = transform.get();
    transform->RefreshLive();
    created.components_.push_back(std::move(transform));
    if (!isTemplate) Register(*created.transform_);
    if (parent) {
        created.transform_->parent_ = parent;
        parent->children_.push_back(created.transform_);
        created.RefreshHierarchyActive();
    }
    if (IsBuilding()) building_.push_back(&created);
    return created;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
    const bool isTemplate = parent && parent->gameObject().IsTemplate();
    GameObject& created = NewObject(std::move(name), parent, scene, isTemplate);
    if (!IsBuilding() && !isTemplate) created.RefreshLiveState();
    return created;
}

GameObject& Engine::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, nullptr, true); }

void Engine::Register(Component& component) {
    component.creationSequence_ = ++componentSequence_;
    // The object's place in scene order is its Transform's, the first component registered on it.
    index_.Add({component.gameObject_->transform_->creationSequence_, component.creationSequence_, &component},
               std::type_index(typeid(component)));
    // A Transform has no frame callbacks; leaving it out of the frame-step list halves the walk in a scene
    // of many small parts.
    if (&component == component.gameObject_->transform_) return;
    component.frameCallbacks_ = component.FrameCallbacks();
    component.executionOrder_ = component.GetType().executionOrder;
    pendingComponents_.push_back(&component);
}

void Engine::QueueStart(Component& component) {
    if (component.startQueued_) return;
    component.startQueued_ = true;
    startQueue_.push_back(&component);
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::JoinBuild(GameObject& object) {
    if (std::find(building_.begin(), building_.end(), &object) == building_.end()) building_.push_back(&object);
}

void Engine::EndBuild() {
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<GameObject*> built;
    built.swap(building_);
    // Awake and OnEnable run per component in creation order, once the whole build is wired.
    for (GameObject* object : built) {
        if (object->destroyed_ || object->isTemplate_) continue;
        const bool active = object->activeInHierarchy();
        // A copy made by a component while it wakes goes one deeper than the object that component is on.
        const int outer = wakingCopyDepth_;
        wakingCopyDepth_ = object->copyDepth_;
        for (size_t i = 0; i < object->components_.size(); ++i) object->components_[i]->SetLiveState(active);
        wakingCopyDepth_ = outer;
    }
}

void Engine::AdoptIntoScene(GameObject& object, Scene* scene) {
    if (object.isTemplate_) return;
    object.scene_ = scene;
    for (Transform* child : object.transform().children()) AdoptIntoScene(child->gameObject(), scene);
}

namespace {

class HierarchyClone final : public CloneContext {
public:
    Object* Map(Object* original) const override {
        auto it = map.find(original);
        return it == map.end() ? original : it->second;
    }
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> components;
};

}  // namespace

int Engine::CopyDepthUnder(const Transform* parent) const {
    if (IsBuilding()) return 0;
    const int parentDepth = parent ? parent->gameObject().copyDepth_ : 0;
    return 1 + std::max(parentDepth, wakingCopyDepth_);
}

GameObject& Engine::RefuseCopy(const GameObject& original, Transform* parent, int copyDepth) {
    // One line per template: copies of copies carry its name with "(Clone)" after it.
    std::string_view name = original.name_;
    while (name.ends_with("(Clone)")) name.remove_suffix(std::string_view("(Clone)").size());
    if (refusedCopyNames_.emplace(name).second) {
        log::Error(
            "A copy of '{0}' was refused: copies made by copies would go {1} deep, past {2} (does a template make "
            "itself?); an empty object stands in for it",
            name, copyDepth, kMaxCopyDepth);
    }
    GameObject& standIn = CreateObject(original.name_ + "(Clone)", parent);
    standIn.copyDepth_ = static_cast<std::uint16_t>(copyDepth);
    standIn.SetActive(false);
    return standIn;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent, bool keepWorldPose) {
    return Copy(original, parent, keepWorldPose, CopyDepthUnder(parent));
}

GameObject& Engine::Copy(const GameObject& original, Transform* parent, bool keepWorldPose, int copyDepth) {
    if (copyDepth > kMaxCopyDepth) return RefuseCopy(original, parent, copyDepth);
    HierarchyClone clone;
    BeginBuild();
    Scene* scene = parent ? parent->gameObject().scene() : activeScene_;
    std::function<GameObject&(const GameObject&, Transform*)> copyObject = [&](const GameObject& source,
                                                                               Transform* under) -> GameObject& {
        GameObject& copy = NewObject(source.name_, under, scene, false);
        copy.copyDepth_ = static_cast<std::uint16_t>(copyDepth);
        copy.tag_ = source.tag_;
        Retag(copy, "Untagged");
        copy.layer_ = source.layer_;
        copy.hideFlags_ = source.hideFlags_;
        copy.activeSelf_ = source.activeSelf_;
        copy.RefreshHierarchyActive();
        copy.transform_->localPosition_ = source.transform_->localPosition_;
        copy.transform_->localRotation_ = source.transform_->localRotation_;
        copy.transform_->localScale_ = source.transform_->localScale_;
        clone.map[const_cast<GameObject*>(&source)] = &copy;
        clone.map[source.transform_] = copy.transform_;
        for (const auto& component : source.components_) {
            if (component.get() == source.transform_ || component->destroyed_) continue;
            Component* made = copy.AddComponent(component->GetType());
            if (!made) continue;
            if (auto* behaviour = dynamic_cast<Behaviour*>(made)) {
                behaviour->enabled_ = component->enabled();
                behaviour->RefreshLive();
            }
            clone.map[component.get()] = made;
            clone.components.push_back({component.get(), made});
        }
        for (Transform* child : source.transform_->children_) {
            if (child->gameObject().destroyed_) continue;
            copyObject(child->gameObject(), copy.transform_);
        }
        return copy;
    };
    GameObject& root = copyObject(original, nullptr);
    root.name_ += "(Clone)";
    // Plain names rather than a structured binding: clang before 16 cannot capture those in a lambda.
    for (const auto& copied : clone.components) {
        const Component* source = copied.first;
        Component* target = copied.second;
        source->GetType().ForEachField([&](const FieldInfo& field) { field.copy(source, target, clone); });
    }
    if (parent) {
        const Vector3 worldPosition = original.transform().position();
        const Quaternion worldRotation = original.transform().rotation();
        root.transform_->parent_ = parent;
        parent->children_.push_back(root.transform_);
        root.RefreshHierarchyActive();
        if (keepWorldPose) root.transform_->SetPositionAndRotation(worldPosition, worldRotation);
    }
    root.transform_->Changed();
    EndBuild();
    return root;
}

GameObject& Engine::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    // Wire the pose before the copy wakes, so Awake already sees where it stands.
    const int copyDepth = CopyDepthUnder(parent);
    BeginBuild();
    GameObject& copy = Copy(original, parent, false, copyDepth);
    copy.transform().SetPositionAndRotation(position, rotation);
    EndBuild();
    return copy;
}

void Engine::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({object.liveness(), &object, time_.time + delay});
        return;
    }
    DestroyNow(object);
}

void Engine::Destroy(Component& component, float delay) {
    if (&component == component.gameObject().transform_) {
        log::Error("Destroying a Transform is not allowed; destroy its object '{0}' instead", component.name());
        return;
    }
    if (delay > 0) {
        delayedDestroys_.push_back({component.liveness(), &component, time_.time + delay});
        return;
    }
    DestroyNow(component);
}

void Engine::DestroyNow(GameObject& object) {
    if (object.destroyed_) return;
    // Children first, so a parent's OnDestroy still finds its own components but not dead children.
    for (size_t i = 0; i < object.transform_->children().size(); ++i) {
        DestroyNow(object.transform_->children()[i]->gameObject());
    }
    for (size_t i = object.components_.size(); i-- > 0;) object.components_[i]->MarkDestroyed();
    object.destroyed_ = true;
    object.activeInHierarchy_ = false;
    object.MarkDead();
    destroyedObjects_.push_back(&object);
}

void Engine::DestroyNow(Component& component) { component.MarkDestroyed(); }

// Frees what was destroyed since the last free, at a cost of what was destroyed: each freed component leaves the
// index and the frame-step lists by a binary search (a tombstone, swept out later), each freed object its tag's
// list and its parent's children. Objects go in creation order, parents before their children, as the
// component destructors expect; components destroyed on their own go first.
void Engine::FreeDestroyed() {
    if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
    auto isDead = [](const Component* c) { return c->destroyed_; };
    // Lists of what was made since the last frame or build: short.
    std::erase_if(pendingComponents_, isDead);
    std::erase_if(startQueue_, isDead);
    std::erase_if(building_, [](const GameObject* o) { return o->destroyed_; });

    std::vector<Component*> components;
    components.swap(destroyedComponents_);
    std::vector<GameObject*> objects;
    objects.swap(destroyedObjects_);
    for (Component* component : components) {
        if (component->gameObject_->destroyed_) continue;  // freed with its object below
        Unlist(*component);
        std::erase_if(component->gameObject_->components_, [&](const auto& c) { return c.get() == component; });
    }
    std::sort(objects.begin(), objects.end(),
              [](const GameObject* a, const GameObject* b) { return a->creationOrder_ < b->creationOrder_; });
    for (GameObject* object : objects) {
        // Every component, also one added to the object after it was destroyed.
        for (const auto& component : object->components_) Unlist(*component);
        if (object->tag_ != kUntagged && !object->isTemplate_) {
            if (auto it = objectsByTag_.find(object->tag_); it != objectsByTag_.end()) {
                std::vector<GameObject*>& tagged = it->second;
                const auto at = std::lower_bound(tagged.begin(), tagged.end(), object, CreatedBefore);
                if (at != tagged.end() && *at == object) tagged.erase(at);
            }
        }
        Transform* parent = object->transform_->parent_;
        if (parent && !parent->gameObject().destroyed_) object->transform_->DetachFromParent();
    }
    for (GameObject* object : objects) objects_.Remove({object->creationOrder_, nullptr});
    // Handing the lists back keeps their capacity: a frame that frees allocates nothing for the bookkeeping.
    components.clear();
    objects.clear();
    if (destroyedComponents_.empty()) destroyedComponents_.swap(components);
    if (destroyedObjects_.empty()) destroyedObjects_.swap(objects);
}

void Engine::Unlist(Component& component) {
    if (component.creationSequence_ == 0) return;  // on a template: never listed
    index_.Remove({component.gameObject_->transform_->creationSequence_, component.creationSequence_, nullptr},
                  std::type_index(typeid(component)));
    const FrameSlot key{component.executionOrder_, component.creationSequence_, nullptr};
    for (const std::uint8_t callback : {kCallsFixedUpdate, kCallsUpdate, kCallsLateUpdate}) {
        if (component.frameCallbacks_ & callback) callbackLists_[CallbackListIndex(callback)].Remove(key);
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.transform().parent()) {
        log::Warning("DontDestroyOnLoad only works for root objects: '{0}'", object.name());
        return;
    }
    AdoptIntoScene(object, persistentScene_);
}

// ---- scenes ----

Scene& Engine::CreateScene(std::string name, std::string path, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    scene->path = std::move(path);
    scene->buildIndex = buildIndex;
    scene->handle = nextSceneHandle_++;
    scene->isLoaded = true;
    Scene& created = *scene;
    scenes_.push_back(std::move(scene));
    return created;
}

void Engine::UnloadScene(Scene& scene) {
    for (GameObject* root : RootObjects(scene)) DestroyNow(*root);
    FreeDestroyed();
    scene.isLoaded = false;
    if (activeScene_ == &scene) activeScene_ = nullptr;
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
}

std::vector<GameObject*> Engine::RootObjects(const Scene& scene) const {
    std::vector<GameObject*> roots;
    for (const ObjectSlot& slot : objects_) {
        const std::unique_ptr<GameObject>& object = slot.object;
        if (!object) continue;  // freed
        if (!object->destroyed_ && object->scene_ == &scene && !object->transform_->parent_)
            roots.push_back(object.get());
    }
    return roots;
}

std::vector<Scene*> Engine::LoadedScenes() const {
    std::vector<Scene*> loaded;
    for (const auto& scene : scenes_) {
        if (scene->isLoaded) loaded.push_back(scene.get());
    }
    return loaded;
}

// ---- finding ----

bool Engine::IsFindable(const GameObject& object, bool includeInactive) const {
    if (object.destroyed_ || object.isTemplate_ || !object.scene_ || !object.scene_->isLoaded) return false;
    return includeInactive || object.activeInHierarchy();
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (const ObjectSlot& slot : objects_) {
            const std::unique_ptr<GameObject>& object = slot.object;
            if (!object) continue;  // freed
            if (IsFindable(*object, false) && object->name_ == nameOrPath) return object.get();
        }
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (const ObjectSlot& slot : objects_) {
        const std::unique_ptr<GameObject>& object = slot.object;
        if (!object) continue;  // freed
        if (object->transform_->parent_ || !IsFindable(*object, false) || object->name_ != rootName) continue;
        Transform* found = object->transform_->Find(nameOrPath.substr(slash + 1));
        if (found && found->gameObject().activeInHierarchy()) return &found->gameObject();
    }
    return nullptr;
}

void Engine::Retag(GameObject& object, const std::string& previousTag) {
    if (object.isTemplate_) return;
    if (previousTag != kUntagged) {
        if (auto it = objectsByTag_.find(previousTag); it != objectsByTag_.end()) std::erase(it->second, &object);
    }
    if (object.tag_ == kUntagged) return;
    std::vector<GameObject*>& tagged = objectsByTag_[object.tag_];
    tagged.insert(std::upper_bound(tagged.begin(), tagged.end(), &object, CreatedBefore), &object);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tag == kUntagged) {
        for (const ObjectSlot& slot : objects_) {
            const std::unique_ptr<GameObject>& object = slot.object;
            if (!object) continue;  // freed
            if (IsFindable(*object, false) && object->tag_ == tag) return object.get();
        }
        return nullptr;
    }
    const auto it = objectsByTag_.find(tag);
    if (it == objectsByTag_.end()) return nullptr;
    for (GameObject* object : it->second) {
        if (IsFindable(*object, false)) return object;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    if (tag == kUntagged) {
        for (const ObjectSlot& slot : objects_) {
            const std::unique_ptr<GameObject>& object = slot.object;
            if (!object) continue;  // freed
            if (IsFindable(*object, false) && object->tag_ == tag) found.push_back(object.get());
        }
        return found;
    }
    const auto it = objectsByTag_.find(tag);
    if (it == objectsByTag_.end()) return found;
    for (GameObject* object : it->second) {
        if (IsFindable(*object, false)) found.push_back(object);
    }
    return found;
}

std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> all;
    for (const ObjectSlot& slot : objects_) {
        const std::unique_ptr<GameObject>& object = slot.object;
        if (!object) continue;  // freed
        if (!object->destroyed_) all.push_back(object.get());
    }
    return all;
}

}  // namespace engine
