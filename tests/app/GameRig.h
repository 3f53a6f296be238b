// A whole headless game on the real content: the program's own facilities, a scene of assets/ and, when given, a
// scripted-input file, stepped by frames of uneven length (1/144, 1/60, 1/30 s in turn) as a window would.
#pragma once

#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace village {

inline constexpr float kUnevenFrames[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f};

// A script written in the test itself rather than a file of assets/scripts.
struct InlineScript {
    const nlohmann::json& events;
    std::string name;
};

struct GameRig {
    // `script`: a file of assets/scripts, or none.
    explicit GameRig(const std::string& scene, const std::string& script = {}) {
        AddFacilities();
        if (!script.empty()) {
            std::string error;
            auto source = engine::ScriptedInput::LoadFile(assetRoot() + "/scripts/" + script, error);
            EXPECT_TRUE(source) << error;
            input().SetSource(std::move(source));
        }
        Load(scene);
    }
    // `configure` adjusts the program's facilities before they are made (a loopback mixer, for one).
    GameRig(const std::string& scene, const InlineScript& script,
            const std::function<void(GameFacilityOptions&)>& configure = {}) {
        AddFacilities(configure);
        std::string error;
        auto source = engine::ScriptedInput::Parse(script.events, script.name, error);
        EXPECT_TRUE(source) << error;
        input().SetSource(std::move(source));
        Load(scene);
    }

    // One frame of the next uneven length.
    void Frame() { engine.Frame(kUnevenFrames[frames++ % 3]); }
    // Frames until `seconds` more of game time have passed; `each` runs after every frame.
    void Seconds(float seconds, const std::function<void()>& each = {}) {
        const double until = engine.time().time + seconds;
        while (engine.time().time < until) {
            Frame();
            if (each) each();
        }
    }
    // An object of the scene by its path, active or not.
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* object = nullptr;
        for (engine::GameObject* candidate : engine.AllObjects()) {
            if (candidate->scene() && candidate->Path() == path) object = candidate;
        }
        if (!object) ADD_FAILURE() << "no object " << path;
        return *object;
    }
    engine::Button& ButtonAt(const std::string& path) { return *Object(path).GetComponent<engine::Button>(); }
    engine::Input& input() { return *engine.GetSubsystem<engine::Input>(); }
    static std::string assetRoot() { return std::string(VILLAGE_SOURCE_DIR) + "/assets"; }

    engine::Engine engine;
    bool loaded = false;
    int frames = 0;

private:
    void AddFacilities(const std::function<void(GameFacilityOptions&)>& configure = {}) {
        engine.random().Seed(7);
        GameFacilityOptions facilities;
        facilities.assetRoot = assetRoot();
        facilities.soundFolders = {VILLAGE_SOUND_DIR};
        if (configure) configure(facilities);
        AddGameFacilities(engine, facilities);
        input().SetScreenSize(1280, 720);
    }
    void Load(const std::string& scene) {
        const engine::SceneLoadResult result = engine.GetSubsystem<engine::SceneManager>()->LoadNow(scene);
        EXPECT_TRUE(result.ok()) << result.Summary();
        loaded = result.ok();
    }
};

}  // namespace village
