// Scene requests, the worker threads of asynchronous loads, the swap of scenes and the scene-loaded event.
#include "platform/scenes/SceneManager.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr float kReadShare = 0.9f;  // progress while reading; the rest is activation

// A bare ".json" has five characters and fails the size test, so a file name must come before the
// ending. The match is case-sensitive: "Village.JSON" is not taken for a path.
bool EndsWithJson(std::string_view text) { return text.size() > 5 && text.substr(text.size() - 5) == ".json"; }

}  // namespace

// Empty options are filled in here, before the list is read. With assetRoot "assets" and no
// listFile, the list is assets/scenes/list.json. The loader's own assetRoot falls back to the
// content folder too; left empty, it would make the loader derive a folder from each scene file.
SceneManager::SceneManager(Engine& engine, SceneManagerOptions options)
    : Subsystem(engine), options_(std::move(options)) {
    if (options_.load.assetRoot.empty()) options_.load.assetRoot = options_.assetRoot;
    if (options_.listFile.empty()) options_.listFile = (fs::path(options_.assetRoot) / "scenes" / "list.json").string();
    std::string error;
    if (!sceneList_.Load(options_.listFile, options_.assetRoot, error)) {
        log::Error("The scene list can't be used, only scene files load by path: {0}", error);
    }
}

// Each worker writes through a raw pointer into its Job, so every thread must have ended before
// the jobs are freed. A read still under way is waited for.
SceneManager::~SceneManager() {
    for (auto& job : jobs_) {
        if (job->worker.joinable()) job->worker.join();
    }
}

SceneManager* SceneManager::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSubsystem<SceneManager>() : nullptr;
}

// ---- static calls for game code ----

void SceneManager::LoadScene(std::string_view nameOrPath) {
    if (SceneManager* manager = Current()) return manager->Load(nameOrPath);
    log::Error("Scene '{0}' couldn't be loaded: no scene manager runs", nameOrPath);
}

void SceneManager::LoadScene(int buildIndex) {
    if (SceneManager* manager = Current()) return manager->Load(buildIndex);
    log::Error("Scene with build index {0} couldn't be loaded: no scene manager runs", buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view nameOrPath) {
    if (SceneManager* manager = Current()) return manager->LoadAsync(nameOrPath);
    log::Error("Scene '{0}' couldn't be loaded: no scene manager runs", nameOrPath);
    auto operation = std::make_shared<AsyncOperation>(std::string(nameOrPath));
    // The caller gets a finished, failed operation instead of a null pointer, so code that polls
    // the result needs no special case.
    operation->Finish(true, {"no scene manager runs"});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (SceneManager* manager = Current()) return manager->LoadAsync(buildIndex);
    log::Error("Scene with build index {0} couldn't be loaded: no scene manager runs", buildIndex);
    auto operation = std::make_shared<AsyncOperation>(std::to_string(buildIndex));
    operation->Finish(true, {"no scene manager runs"});
    return operation;
}

// Without a manager the engine's own active scene is copied; without an engine or an active scene
// the result is a default Scene.
Scene SceneManager::GetActiveScene() {
    if (SceneManager* manager = Current()) return manager->ActiveScene();
    Engine* engine = Engine::Current();
    return engine && engine->activeScene() ? *engine->activeScene() : Scene{};
}

int SceneManager::AddSceneLoadedListener(SceneLoadedListener listener, const Object* owner) {
    if (SceneManager* manager = Current()) return manager->AddListener(std::move(listener), owner);
    log::Warning("No scene manager runs; the scene-loaded listener will never be called");
    // Ids given by AddListener start at 1, so 0 matches no listener and is harmless to pass to
    // RemoveSceneLoadedListener.
    return 0;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    if (SceneManager* manager = Current()) manager->RemoveListener(id);
}

void SceneManager::Quit() {
    if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

// ---- requests ----

SceneManager::Target SceneManager::Resolve(std::string_view nameOrPath) const {
    Target target;
    target.requested = std::string(nameOrPath);
    // The list is searched first, so a listed name wins even if it ends in ".json".
    if (const SceneListEntry* entry = sceneList_.Find(nameOrPath)) {
        target.file = entry->file;
        target.identity = SceneIdentity{entry->name, entry->buildIndex};
        return target;
    }
    if (EndsWithJson(nameOrPath)) {
        target.file = target.requested;
        // A path that belongs to a listed scene gets that scene's name and build index and reads
        // templates from the content folder, the same as when loaded by name. Only an unlisted
        // file uses its own asset root.
        if (const SceneListEntry* entry = sceneList_.FindByFile(target.file)) {
            target.identity = SceneIdentity{entry->name, entry->buildIndex};
        } else {
            target.ownAssetRoot = true;
        }
        return target;
    }
    // Resolving only records the error. Whoever acts on the target logs it: at once for LoadNow
    // and LoadAsync, at the end of the frame for Load.
    target.error = "it is not in the scene list (" + sceneList_.listFile() + ") and is not a .json file";
    return target;
}

SceneManager::Target SceneManager::Resolve(int buildIndex) const {
    Target target;
    // An unknown index 7 is reported as scene '#7'; a listed one replaces this with its name.
    target.requested = "#" + std::to_string(buildIndex);
    if (const SceneListEntry* entry = sceneList_.Get(buildIndex)) {
        target.requested = entry->name;
        target.file = entry->file;
        target.identity = SceneIdentity{entry->name, entry->buildIndex};
        return target;
    }
    target.error = "the scene list (" + sceneList_.listFile() + ") has no build index " + std::to_string(buildIndex) +
                   " (it lists " + std::to_string(sceneList_.entries().size()) + " scenes)";
    return target;
}

SceneLoadOptions SceneManager::LoadOptionsFor(const Target& target) const {
    SceneLoadOptions options = options_.load;
    if (target.ownAssetRoot) options.assetRoot.clear();  // the loader then takes the scene file's own
    return options;
}

void SceneManager::ReportFailure(const Target& target, const std::string& summary) const {
    log::Error("Scene '{0}' couldn't be loaded: {1}", target.requested, summary);
}

// The name is resolved now, but the file is read in OnFrameEnd. A later call overwrites the
// earlier target, even when the later one resolves to an error.
void SceneManager::Load(std::string_view nameOrPath) { pending_ = Resolve(nameOrPath); }
void SceneManager::Load(int buildIndex) { pending_ = Resolve(buildIndex); }

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(std::string_view nameOrPath) {
    return StartAsync(Resolve(nameOrPath));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(int buildIndex) { return StartAsync(Resolve(buildIndex)); }

std::shared_ptr<AsyncOperation> SceneManager::StartAsync(Target target) {
    auto operation = std::make_shared<AsyncOperation>(target.requested);
    // A target that names nothing never enters the queue, so it can't delay other loads.
    if (!target.error.empty()) {
        ReportFailure(target, target.error);
        operation->Finish(true, {target.error});
        return operation;
    }
    auto job = std::make_unique<Job>();
    job->target = std::move(target);
    job->operation = operation;
    // The Job lives on the heap, so this pointer stays valid when the unique_ptr moves into the
    // queue below.
    Job* running = job.get();
    const SceneLoadOptions loadOptions = LoadOptionsFor(job->target);
    // The worker touches only its job and the operation's atomics; the main thread reads the source after
    // `ready` is set.
    job->worker = WorkerThread([running, loadOptions] {
        running->source = SceneLoaderJson::Read(running->target.file, loadOptions, [running](float fraction) {
            // Half of the files read shows as 0.5 * 0.9 = 0.45.
            running->operation->progress_.store(std::min(fraction, 1.0f) * kReadShare);
        });
        running->operation->progress_.store(kReadShare);
        // Must stay the last step: the release store pairs with the acquire load in
        // ServiceFrontJob and makes the finished source visible to the main thread.
        running->ready.store(true, std::memory_order_release);
    });
    jobs_.push_back(std::move(job));
    return operation;
}

SceneLoadResult SceneManager::LoadNow(std::string_view nameOrPath) { return LoadTargetNow(Resolve(nameOrPath)); }

SceneLoadResult SceneManager::LoadNow(int buildIndex) { return LoadTargetNow(Resolve(buildIndex)); }

// Bypasses both the pending request and the queue of asynchronous loads; those stay as they are
// and still run at a later frame end.
SceneLoadResult SceneManager::LoadTargetNow(const Target& target) {
    if (!target.error.empty()) {
        ReportFailure(target, target.error);
        SceneLoadResult result;
        result.errors.push_back(target.error);
        return result;
    }
    return Perform(target, SceneLoaderJson::Read(target.file, LoadOptionsFor(target)));
}

Scene SceneManager::ActiveScene() const {
    Scene* active = engine().activeScene();
    return active ? *active : Scene{};
}

// ---- the swap ----

SceneLoadResult SceneManager::Perform(const Target& target, const SceneSource& source) {
    Engine& owner = engine();
    // Single mode: every loaded scene but the survivors' goes, after the new one is built and before it wakes.
    auto unloadOthers = [&owner](Scene& incoming) {
        for (Scene* scene : owner.LoadedScenes()) {
            if (scene != &incoming && scene != &owner.dontDestroyOnLoadScene()) owner.UnloadScene(*scene);
        }
    };
    SceneLoadResult result = SceneLoaderJson::Build(owner, source, templates_, target.identity, unloadOthers);
    // On failure unloadOthers has not run, so the old scenes are untouched and no scene-loaded is
    // raised.
    if (!result.ok()) {
        ReportFailure(target, result.Summary());
        return result;
    }
    log::Info("Scene '{0}' loaded from {1}", result.scene->name, source.file);
    RaiseSceneLoaded(*result.scene);
    return result;
}

void SceneManager::OnFrameEnd() {
    if (pending_) {
        const Target target = std::move(*pending_);
        // Cleared before the load runs, so that a LoadScene call from an Awake or a listener
        // during Perform is kept for the next frame end instead of being wiped.
        pending_.reset();
        if (!target.error.empty()) {
            ReportFailure(target, target.error);
        } else {
            Perform(target, SceneLoaderJson::Read(target.file, LoadOptionsFor(target)));
        }
    }
    // Runs after the pending load, so if both are due in one frame, the asynchronous scene ends up
    // active. At most one job activates per frame.
    ServiceFrontJob();
}

void SceneManager::ServiceFrontJob() {
    // Loads activate in the order they were started; a held one keeps the later ones waiting.
    if (jobs_.empty()) return;
    Job& job = *jobs_.front();
    // Once the join returns, `ready` is set, so the next check passes in the same frame.
    if (options_.waitForReadsEachFrame && job.worker.joinable()) job.worker.join();
    if (!job.ready.load(std::memory_order_acquire)) return;
    if (job.worker.joinable()) job.worker.join();
    // A scene file that failed to read doesn't wait for permission, since there is nothing to
    // activate; it goes on to report its errors. Errors in template files do not count here.
    if (job.source.errors.empty() && !job.operation->allowSceneActivation()) return;
    // Taken off the queue before Perform, whose callbacks may start further loads.
    std::unique_ptr<Job> finished = std::move(jobs_.front());
    jobs_.pop_front();
    const SceneLoadResult result = Perform(finished->target, finished->source);
    // Finished last, so the operation completes only after the scene-loaded listeners have run.
    finished->operation->Finish(!result.ok(), result.errors);
}

// ---- scene-loaded ----

int SceneManager::AddListener(SceneLoadedListener listener, const Object* owner) {
    const int id = nextListenerId_++;
    // Holds the owner's shared liveness record, not the owner itself, so it can still be checked
    // after the owner is destroyed.
    listeners_.push_back({id, std::move(listener), owner ? owner->liveness() : nullptr});
    return id;
}

void SceneManager::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

// Listeners of destroyed owners are dropped here, at the next event, not at the moment of
// destruction. The ids are copied first, so a listener added during the calls first hears the next
// scene.
void SceneManager::RaiseSceneLoaded(Scene& scene) {
    std::erase_if(listeners_, [](const Listener& l) { return l.owner && !l.owner->alive; });
    std::vector<int> ids;
    for (const Listener& listener : listeners_) ids.push_back(listener.id);
    // A listener may add or remove listeners (its own included); removed ones are not called any more.
    for (int id : ids) {
        // Looked up afresh each time, because an earlier call may have shifted or reallocated the
        // vector.
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
        if (it == listeners_.end() || (it->owner && !it->owner->alive)) continue;
        // Called through a copy: a listener that removes itself would otherwise destroy the
        // function while it runs.
        SceneLoadedListener call = it->call;
        call(scene, LoadSceneMode::Single);
    }
}

}  // namespace engine
