// Shared set-up of the scene tests: a headless engine with a scene manager over the fixture folder, and a
// temporary folder for scene files written by a test.
#pragma once

#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace engine::testing {

// Builds a headless engine over the fixture folder for each test and keeps files a test writes in
// a folder of their own. Paths start at the source root, which the environment can override at run
// time. SceneTest passes that root through OptionsFor to the scene manager, and Object then finds
// what a loaded scene put into the engine by path.
inline std::string FixtureRoot() {
    const char* root = std::getenv("VILLAGE_SOURCE_DIR");
    return std::string(root ? root : VILLAGE_SOURCE_DIR) + "/tests/fixtures";
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "scenes-test-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs the mutable buffer of `pattern`.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(path_, error);
    }
    // A copy would share the folder, and the first one destroyed would delete it for both.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes `text` to `relative` below the folder and returns the full path.
    std::string Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline SceneManagerOptions OptionsFor(const std::string& assetRoot) {
    SceneManagerOptions options;
    options.assetRoot = assetRoot;
    options.listFile = FixtureRoot() + "/scenes/list.json";
    return options;
}

class SceneTest : public ::testing::Test {
protected:
    SceneTest() { log::SetConsoleEnabled(false); }
    ~SceneTest() override { log::SetConsoleEnabled(true); }

    GameObject* Object(std::string_view path) {
        for (GameObject* root : engine.RootObjects(*engine.activeScene())) {
            const size_t slash = path.find('/');
            if (root->name() != path.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return root;
            // For "a/b/c" the root is "a" and Find receives "b/c". A miss returns null at once,
            // without trying a later root of the same name.
            Transform* found = root->transform().Find(path.substr(slash + 1));
            return found ? &found->gameObject() : nullptr;
        }
        return nullptr;
    }

    LogCapture logCapture;
    Engine engine;
    // Must stay below `engine`, whose AddSubsystem call initialises it.
    SceneManager& manager = engine.AddSubsystem<SceneManager>(OptionsFor(FixtureRoot()));
};

}  // namespace engine::testing
