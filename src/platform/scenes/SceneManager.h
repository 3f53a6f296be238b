// The scene manager: loads scenes by name (or alias), build index or file, replacing the current scene at the
// end of the frame, synchronously or with the file read on a worker thread; raises scene-loaded; keeps the
// objects marked to survive. Game code uses the static calls, which act on the current engine's manager.
#pragma once

#include "platform/core/Engine.h"
#include "platform/core/WorkerThread.h"
#include "platform/scenes/AsyncOperation.h"
#include "platform/scenes/SceneList.h"
#include "platform/scenes/SceneLoaderJson.h"
#include "platform/scenes/TemplateLibrary.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

enum class LoadSceneMode { Single, Additive };

struct SceneManagerOptions {
    // Folder of the game's content; scene files and template paths are relative to it.
    std::string assetRoot = "assets";
    // The scene list; empty: <assetRoot>/scenes/list.json.
    std::string listFile;
    // Limits of the files read.
    SceneLoadOptions load;
    // An asynchronous load's reading is waited for at the end of the frame it started in, so the frame in which
    // it is read does not depend on the machine's speed. Headless runs step frames far faster than real time
    // and must give the same game on every machine; a window run reads while the frames go on.
    bool waitForReadsEachFrame = false;
};

class SceneManager final : public Subsystem {
public:
    using SceneLoadedListener = std::function<void(Scene& scene, LoadSceneMode mode)>;

    // Reads the scene list; a missing or broken list is one error line and an empty list.
    explicit SceneManager(Engine& engine, SceneManagerOptions options = {});
    ~SceneManager() override;

    // The manager of the current engine; nullptr when it has none.
    static SceneManager* Current();

    // ---- for game code, on the current engine ----
    // Replaces the current scene at the end of this frame. A name from the scene list (or an alias), or a path
    // to a scene file ending in ".json". A failed load logs one line and the current scene keeps running.
    // A second request in the same frame replaces the first.
    static void LoadScene(std::string_view nameOrPath);
    static void LoadScene(int buildIndex);
    // Starts reading the scene on a worker thread; it replaces the current scene at the end of the first frame
    // after it is read and activation is allowed. Loads activate in the order they were started, so one held
    // back keeps later ones waiting.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view nameOrPath);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // A copy of the active scene's name, build index and file (empty name when none).
    static Scene GetActiveScene();
    // Listens for scene-loaded, raised after the new scene's objects are awoken and before their Start. With
    // an `owner`, the listener is dropped once the owner is destroyed. The id removes it.
    static int AddSceneLoadedListener(SceneLoadedListener listener, const Object* owner = nullptr);
    static void RemoveSceneLoadedListener(int id);
    // Asks the program to quit after this frame.
    static void Quit();

    // ---- the same on this manager ----
    void Load(std::string_view nameOrPath);
    void Load(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadAsync(std::string_view nameOrPath);
    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
    // Loads at once and returns the outcome (start-up and tests). Never call it from a component callback:
    // the current scene, the caller's included, is destroyed inside.
    SceneLoadResult LoadNow(std::string_view nameOrPath);
    SceneLoadResult LoadNow(int buildIndex);
    Scene ActiveScene() const;
    int AddListener(SceneLoadedListener listener, const Object* owner = nullptr);
    void RemoveListener(int id);

    const SceneList& sceneList() const { return sceneList_; }
    TemplateLibrary& templates() { return templates_; }
    const SceneManagerOptions& options() const { return options_; }

    // Runs the deferred loads and activations.
    void OnFrameEnd() override;

private:
    // What a request names: a listed scene or a file, or why it names nothing.
    struct Target {
        std::string requested;
        std::string file;
        SceneIdentity identity;
        std::string error;
        // A scene file loaded by path alone reads its templates beside its own folder (the parent of it);
        // listed scenes read them from the content folder.
        bool ownAssetRoot = false;
    };
    struct Job {
        Target target;
        std::shared_ptr<AsyncOperation> operation;
        SceneSource source;
        std::atomic<bool> ready{false};
        WorkerThread worker;
    };
    struct Listener {
        int id;
        SceneLoadedListener call;
        std::shared_ptr<Liveness> owner;  // null: no owner
    };

    Target Resolve(std::string_view nameOrPath) const;
    Target Resolve(int buildIndex) const;
    std::shared_ptr<AsyncOperation> StartAsync(Target target);
    SceneLoadResult LoadTargetNow(const Target& target);
    SceneLoadOptions LoadOptionsFor(const Target& target) const;
    SceneLoadResult Perform(const Target& target, const SceneSource& source);
    void ReportFailure(const Target& target, const std::string& summary) const;
    void RaiseSceneLoaded(Scene& scene);
    void ServiceFrontJob();

    SceneManagerOptions options_;
    SceneList sceneList_;
    TemplateLibrary templates_;
    std::optional<Target> pending_;
    std::deque<std::unique_ptr<Job>> jobs_;
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
