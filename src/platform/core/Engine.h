// One running game world: its objects and scenes, clocks, timed sequences, subsystems and the frame loop.
// Many engines may live in one process (tests); each keeps its own process-wide game state.
#pragma once

#include "platform/core/ComponentIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/SequenceScheduler.h"
#include "platform/core/Subsystem.h"
#include "platform/core/Time.h"
#include "platform/core/TombstoneList.h"
#include "platform/math/Random.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose process-wide state the calling thread sees (the latest made current).
    static Engine* Current();
    void MakeCurrent();
    ProcessState& processState() { return processState_; }
    // The game's single instances and shared values (CameraManager's one copy, the scene to load next, ...):
    // what one part of the game reaches of another goes through here, and a test replaces an entry to stand in.
    Registry& registry() { return registry_; }

    // ---- the frame loop ----
    // Runs one frame of `realDt` real seconds: input, physics steps, Start, Update, sequences, LateUpdate,
    // render, free destroyed objects. See docs/engine.md for the full order.
    void Frame(float realDt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SequenceScheduler& sequences() { return sequences_; }
    // The game's shared random source; `--seed` and tests seed it.
    Random& random() { return random_; }

    // ---- subsystems: the engine's facilities ----
    // Adds a facility; the frame calls facilities in the order they were added (see docs/engine.md).
    template <typename T, typename... Args>
    T& AddSubsystem(Args&&... args) {
        auto subsystem = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *subsystem;
        facilityByType_[std::type_index(typeid(T))] = &ref;
        subsystems_.push_back({std::type_index(typeid(T)), std::move(subsystem)});
        return ref;
    }
    // The one typed way to a facility (components write `Facility<T>()`): found by its class at once; null when
    // the engine has none.
    template <typename T>
    T* GetSubsystem() const {
        return static_cast<T*>(FindSubsystem(std::type_index(typeid(T))));
    }
    Subsystem* FindSubsystem(std::type_index type) const {
        auto it = facilityByType_.find(type);
        return it == facilityByType_.end() ? nullptr : it->second;
    }

    // ---- objects ----
    // A new object under `parent` (or at the root of the active scene), active, at the identity pose.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A template root: an object of no loaded scene that never runs; Instantiate copies it.
    GameObject& CreateTemplate(std::string name);
    // Copies `original` and its children with every reflected field; references inside the copied
    // hierarchy point at the copies. The copy is awoken and enabled inside this call.
    // A copy made more than kMaxCopyDepth copies deep (under a copy made while the game ran, or while such a
    // copy wakes) is refused with one error line per template: an empty, inactive object stands in for it, so
    // content whose copies make copies of what made them stops instead of growing without end.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr, bool keepWorldPose = false);
    GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Marks the object (and its children) or the component destroyed: references read missing at once,
    // OnDisable and OnDestroy run now, memory is freed at the end of the frame. `delay` in game seconds.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    // Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // Deepest chain of copies made by copies while the game runs: a summoned vehicle (1) and its smoke (2) are
    // well inside it.
    static constexpr int kMaxCopyDepth = 4;

    // While a build is open, new objects are not awoken; EndBuild awakens them in creation order.
    // The scene loader and Instantiate build the whole hierarchy and wire references first.
    void BeginBuild();
    void EndBuild();
    bool IsBuilding() const { return buildDepth_ > 0; }

    // ---- scenes ----
    Scene& CreateScene(std::string name, std::string path = {}, int buildIndex = -1);
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene& scene) { activeScene_ = &scene; }
    Scene& dontDestroyOnLoadScene() { return *persistentScene_; }
    // Destroys every object of `scene` at once (callbacks run, memory freed) and forgets the scene.
    void UnloadScene(Scene& scene);
    std::vector<GameObject*> RootObjects(const Scene& scene) const;
    std::vector<Scene*> LoadedScenes() const;

    // ---- finding ----
    // An active object by name, or by path from a root ("Canvas/Panel/Button"); first in creation order.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // Components in loaded scenes (templates never); objects inactive in the hierarchy only when asked. In scene
    // order (objects by creation, then components by their place on the object). Costs what it finds plus the
    // components of the matching classes on inactive objects, not the size of the scene (see ComponentIndex).
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        FindObjectsOfType(found, includeInactive);
        return found;
    }
    // The same into `found` (cleared first), whose capacity is kept: a search made every frame or every few
    // frames allocates nothing once the list has grown.
    template <typename T>
    void FindObjectsOfType(std::vector<T*>& found, bool includeInactive = false) const {
        found.clear();
        const auto& buckets = index_.BucketsOf<T>();
        if (buckets.size() == 1) {
            for (const ComponentIndex::Entry& entry : *buckets.front()) {
                if (IsFindable(entry, includeInactive)) found.push_back(As<T>(entry.component));
            }
            return;
        }
        std::vector<ComponentIndex::Entry>& entries = findScratch_;
        entries.clear();
        for (const ComponentIndex::Bucket* bucket : buckets) {
            for (const ComponentIndex::Entry& entry : *bucket) {
                if (IsFindable(entry, includeInactive)) entries.push_back(entry);
            }
        }
        std::sort(entries.begin(), entries.end());
        for (const ComponentIndex::Entry& entry : entries) found.push_back(As<T>(entry.component));
    }
    // The first of FindObjectsOfType in scene order, or null.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const ComponentIndex::Entry* first = nullptr;
        for (const ComponentIndex::Bucket* bucket : index_.BucketsOf<T>()) {
            for (const ComponentIndex::Entry& entry : *bucket) {
                if (first && *first < entry) break;  // each bucket is in scene order
                if (!IsFindable(entry, includeInactive)) continue;
                first = &entry;
                break;
            }
        }
        return first ? As<T>(first->component) : nullptr;
    }
    // Every component of the type anywhere: inactive objects and templates included. Callers that want
    // scene objects test `scene()` and `hideFlags()` themselves.
    template <typename T>
    std::vector<T*> FindObjectsOfTypeAll() const {
        std::vector<T*> found;
        for (const ObjectSlot& slot : objects_) {
            if (!slot.IsLive() || slot.object->destroyed_) continue;
            for (T* component : slot.object->GetComponents<T>()) found.push_back(component);
        }
        return found;
    }
    // Every live (not destroyed) object, templates included, in creation order.
    std::vector<GameObject*> AllObjects() const;

    // Internal: how many times an object was moved to another parent in this engine. With the versions of the
    // transforms of a chain it tells whether a pose relative to an ancestor can have changed.
    std::uint64_t reparentings() const { return reparentings_; }
    // Internal: how many times a watched transform (Transform::Watch) changed in this engine.
    std::uint64_t watchedChanges() const { return watchedChanges_; }

    // ---- application ----
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    struct SubsystemEntry {
        std::type_index type;
        std::unique_ptr<Subsystem> subsystem;
    };
    struct PendingDestroy {
        std::shared_ptr<Liveness> life;
        Object* target;
        double at;
    };
    // An object in creation order; empty once the object is freed.
    struct ObjectSlot {
        std::uint64_t order;  // GameObject::creationOrder_
        std::unique_ptr<GameObject> object;
        bool operator<(const ObjectSlot& other) const { return order < other.order; }
        bool IsLive() const { return object != nullptr; }
        void Bury() { object.reset(); }
    };
    // A component in frame-step order: its class's execution order, then creation. Null once freed.
    struct FrameSlot {
        int executionOrder;
        std::uint64_t creationOrder;
        Component* component;
        bool operator<(const FrameSlot& other) const {
            return executionOrder != other.executionOrder ? executionOrder < other.executionOrder
                                                          : creationOrder < other.creationOrder;
        }
        bool IsLive() const { return component != nullptr; }
        void Bury() { component = nullptr; }
    };
    struct Invocation {
        Component* target;
        std::shared_ptr<Liveness> life;
        std::string method;
        double at;
        float repeatRate;  // < 0: once
        uint64_t frame;
    };

    GameObject& NewObject(std::string name, Transform* parent, Scene* scene, bool isTemplate);
    // How deep a copy made now under `parent` goes: 0 inside an open build (a scene file's instances, bounded
    // by the loader's limits), else one more than its parent's chain or the copy waking now.
    int CopyDepthUnder(const Transform* parent) const;
    GameObject& Copy(const GameObject& original, Transform* parent, bool keepWorldPose, int copyDepth);
    // The empty, inactive object that stands in for a copy refused for its depth.
    GameObject& RefuseCopy(const GameObject& original, Transform* parent, int copyDepth);
    void Register(Component& component);
    void JoinBuild(GameObject& object);
    void QueueStart(Component& component);
    void Awaken(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void FreeDestroyed();
    // Takes a component about to be freed out of the index and the frame-step lists.
    void Unlist(Component& component);
    void PhysicsStep();
    void RunStarts();
    void MergePendingComponents();
    // Which of callbackLists_ holds the components with one frame callback bit.
    static constexpr std::size_t CallbackListIndex(std::uint8_t callback) {
        return callback == kCallsFixedUpdate ? 0 : callback == kCallsUpdate ? 1 : 2;
    }
    template <typename F>
    void ForEachLiveStarted(std::uint8_t callback, F&& call);
    void RunInvocations();
    void RunDelayedDestroys();
    bool IsFindable(const GameObject& object, bool includeInactive) const;
    bool IsFindable(const Component& component, bool includeInactive) const {
        return !component.destroyed_ && IsFindable(*component.gameObject_, includeInactive);
    }
    bool IsFindable(const ComponentIndex::Entry& entry, bool includeInactive) const {
        return entry.IsLive() && IsFindable(*entry.component, includeInactive);
    }
    // A component of the index as the class asked for: a plain cast down the class tree, a checked cast across
    // to an interface.
    template <typename T>
    static T* As(Component* component) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);
        }
    }
    void Shutdown();
    // A re-parented subtree joins its new parent's scene.
    void AdoptIntoScene(GameObject& object, Scene* scene);
    // Moves a scene object from the list of its previous tag to its present tag's (the tag index).
    void Retag(GameObject& object, const std::string& previousTag);

    ProcessState processState_;
    Registry registry_;
    Time time_;
    SequenceScheduler sequences_{time_};
    Random random_{0};
    std::vector<SubsystemEntry> subsystems_;
    std::unordered_map<std::type_index, Subsystem*> facilityByType_;
    TombstoneList<ObjectSlot> objects_;
    std::uint64_t objectSequence_ = 0;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistentScene_ = nullptr;
    int nextSceneHandle_ = 1;

    // Scene objects by tag (all but "Untagged"), each list in creation order: a find by tag reads one list.
    std::map<std::string, std::vector<GameObject*>, std::less<>> objectsByTag_;
    mutable ComponentIndex index_;
    mutable std::vector<ComponentIndex::Entry> findScratch_;  // the matches of several classes, to be sorted
    // The frame-step lists by callback (physics step, frame step, late frame step), each in frame-step order
    // and holding only the components whose class has that callback.
    std::array<TombstoneList<FrameSlot>, 3> callbackLists_;
    std::vector<Component*> pendingComponents_;  // added since the last merge
    std::vector<FrameSlot> mergeScratch_;        // the pending components of one list, in order
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> building_;  // created while a build is open
    int buildDepth_ = 0;
    int wakingCopyDepth_ = 0;                 // copy depth of the object whose components wake now
    std::set<std::string> refusedCopyNames_;  // templates whose too-deep copies were reported
    // Destroyed since the last free, in the order of their destruction: freeing costs what was destroyed.
    std::vector<GameObject*> destroyedObjects_;
    std::vector<Component*> destroyedComponents_;
    std::vector<PendingDestroy> delayedDestroys_;
    std::vector<Invocation> invocations_;
    uint64_t componentSequence_ = 0;
    std::uint64_t reparentings_ = 0;
    std::uint64_t watchedChanges_ = 0;
    bool quitRequested_ = false;
};

}  // namespace engine
