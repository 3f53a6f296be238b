// The real village with the program's own facilities, stepped by frames of uneven length (1/144, 1/60, 1/30 s in
// turn) as a window would; the fixture of the world components' tests.
#pragma once

#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scenes/SceneManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace game {

class VillageWorldTest : public ::testing::Test {
protected:
    VillageWorldTest() {
        engine::log::SetConsoleEnabled(false);
        const char* source = std::getenv("VILLAGE_SOURCE_DIR");
        village::GameFacilityOptions facilities;
        facilities.assetRoot = std::string(source ? source : VILLAGE_SOURCE_DIR) + "/assets";
        facilities.soundFolders = {VILLAGE_SOUND_DIR};
        village::AddGameFacilities(world, facilities);
        world.GetSubsystem<engine::Input>()->SetScreenSize(1280, 720);
        const engine::SceneLoadResult result = world.GetSubsystem<engine::SceneManager>()->LoadNow("Village");
        EXPECT_TRUE(result.ok()) << result.Summary();
        Run(0.5f);
    }
    ~VillageWorldTest() override { engine::log::SetConsoleEnabled(true); }

    // Frames of 1/144, 1/60 and 1/30 s in turn until `seconds` have passed.
    void Run(float seconds) {
        static constexpr float kFrames[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f};
        for (float t = 0.0f; t < seconds; ++frame_) {
            const float dt = kFrames[frame_ % 3];
            world.Frame(dt);
            t += dt;
        }
    }

    engine::LogCapture capture;
    engine::Engine world;
    int frame_ = 0;
};

}  // namespace game
