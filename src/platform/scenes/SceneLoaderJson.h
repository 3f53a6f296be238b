// Builds scenes and templates from JSON files (format: docs/scene-format.md). Reading and parsing may run on
// a worker thread; building runs on the main thread inside one engine build, so the whole hierarchy exists
// and every reference is wired before the first Awake. Any error fails the load whole.
#pragma once

#include "platform/core/Engine.h"
#include "platform/scenes/JsonFileReader.h"
#include "platform/scenes/TemplateLibrary.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct SceneLoadOptions {
    // Folder that template paths in scene files are relative to; empty: the parent of the scene file's folder
    // (so "assets/scenes/Village.json" reads "templates/Tractor.json" from "assets/").
    std::string assetRoot;
    JsonLimits json;
    // Objects in one scene, template instances counted with all their objects.
    size_t maxObjects = 100000;
    // Deepest parent-child chain of objects (a root object is depth 1).
    int maxHierarchyDepth = 64;
};

// A scene file and the template files it includes, read and parsed; made on any thread.
struct SceneSource {
    struct TemplateFile {
        std::string include;  // the path as the scene file writes it
        std::string file;     // where it was read from
        Json json;
        std::string error;  // read or parse error; empty when read
    };
    std::string file;
    Json scene;
    std::vector<TemplateFile> templates;
    std::vector<std::string> errors;  // errors of the scene file itself
    SceneLoadOptions options;
};

// Which scene the file becomes: its name in the scene list and its build index.
struct SceneIdentity {
    std::string name;  // empty: the file's "name", else the file name without extension
    int buildIndex = -1;
};

struct SceneLoadResult {
    Scene* scene = nullptr;           // the new active scene; nullptr when the load failed
    std::vector<std::string> errors;  // each "file: JSON path: expected what"
    bool ok() const { return scene != nullptr; }
    // The first error and how many more, for the one log line of a failed load.
    std::string Summary() const;
};

class SceneLoaderJson {
public:
    // Reads the scene file and its template files and parses them with the JSON limits. Any thread.
    // `progress` (optional) hears the fraction of the files read, 0 to 1.
    static SceneSource Read(const std::string& file, const SceneLoadOptions& options = {},
                            const std::function<void(float)>& progress = {});

    // Main thread, outside component callbacks. Checks the object limits, then builds the templates and the
    // scene into a new engine scene without awaking anything, and wires every reference. On any error all of
    // it is destroyed (no callback of it ran), the previous active scene stays active and the errors are
    // returned. On success new templates join `templates`, `beforeAwake` runs (the scene manager unloads the
    // previous scene there), the new scene becomes active and its objects are awoken in creation order.
    static SceneLoadResult Build(Engine& engine, const SceneSource& source, TemplateLibrary& templates,
                                 const SceneIdentity& identity = {},
                                 const std::function<void(Scene&)>& beforeAwake = {});

    // Read and Build in one call.
    static SceneLoadResult Load(Engine& engine, const std::string& file, TemplateLibrary& templates,
                                const SceneLoadOptions& options = {}, const SceneIdentity& identity = {},
                                const std::function<void(Scene&)>& beforeAwake = {});
};

}  // namespace engine
