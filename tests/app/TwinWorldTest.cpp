// Two games in one process, the same village and the same input: the world hash (every body, wheel, character
// mover and the random state) must agree bit for bit after every physics step. A difference means hidden shared
// state, an order that is not fixed, or uninitialised memory read by the simulation.
#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "player/UniversalVehicleEnterExit.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace village {
namespace {

constexpr float kStep = 1.0f / 50.0f;  // one physics step per frame, so each frame's hash is one step's

// One headless game with the program's facilities: the village, the main road played by its script (walk up,
// get in, drive, brake, get out), and every other vehicle driving itself under AI from its first frame.
struct Game {
    Game() {
        engine.random().Seed(11);
        GameFacilityOptions facilities;
        facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
        facilities.headlessAudio = true;
        facilities.soundFolders = {VILLAGE_SOUND_DIR};
        AddGameFacilities(engine, facilities);
        auto& input = *engine.GetSubsystem<engine::Input>();
        input.SetScreenSize(1280, 720);
        std::string error;
        auto script = engine::ScriptedInput::LoadFile(facilities.assetRoot + "/scripts/WalkEnterDriveExit.json", error);
        EXPECT_TRUE(script) << error;
        input.SetSource(std::move(script));
        loaded = engine.GetSubsystem<engine::SceneManager>()->LoadNow("Village").ok();
        for (auto* entry : engine.FindObjectsOfType<game::UniversalVehicleEnterExit>()) {
            if (entry->gameObject().name() != "Tractor") entry->aiEnabledByDefault = true;
        }
        physics().SetHashEveryStep(true);
    }
    engine::PhysicsWorld& physics() { return *engine.GetSubsystem<engine::PhysicsWorld>(); }

    engine::Engine engine;
    bool loaded = false;
};

struct QuietLog {
    QuietLog() { engine::log::SetConsoleEnabled(false); }
    ~QuietLog() { engine::log::SetConsoleEnabled(true); }
};

// Ten minutes of game time: 30,000 physics steps.
TEST(TwinWorldTest, TheVillageUnderAIWithTheMainRoadAgreesAfterEveryStepFor30000Steps) {
    QuietLog quiet;
    auto first = std::make_unique<Game>();
    auto second = std::make_unique<Game>();
    ASSERT_TRUE(first->loaded && second->loaded);
    std::map<const engine::Rigidbody*, engine::Vector3> start;
    std::map<const engine::Rigidbody*, float> farthest;  // how far each body got from where it stood
    for (const engine::Rigidbody* body : first->engine.FindObjectsOfType<engine::Rigidbody>()) {
        start[body] = body->position();
    }
    constexpr int kSteps = 30000;
    for (int step = 0; step < kSteps; ++step) {
        first->engine.Frame(kStep);
        second->engine.Frame(kStep);
        ASSERT_EQ(first->physics().hashedSteps(), static_cast<uint64_t>(step + 1));
        ASSERT_EQ(first->physics().WorldHash(), second->physics().WorldHash()) << "the games part at step " << step;
        if (step % 50 == 0) {
            for (auto& [body, at] : start) {
                farthest[body] = std::max(farthest[body], glm::distance(at, body->position()));
            }
        }
    }
    EXPECT_EQ(first->physics().stepChainHash(), second->physics().stepChainHash());
    // Something happened: the main tractor was driven off and the AI vehicles drove about (the car and the truck
    // on their road driver until the player's entry into the tractor quiets the other vehicles, the truck still
    // making for the road then); nothing blew up.
    int moved = 0;
    for (const auto& [body, distance] : farthest) {
        const engine::Vector3 now = body->position();
        ASSERT_TRUE(std::isfinite(now.x) && std::isfinite(now.y) && std::isfinite(now.z)) << body->gameObject().Path();
        if (distance > 15.0f) ++moved;
    }
    EXPECT_GE(moved, 3) << "the main tractor and the AI vehicles should have driven away";
}

// The hash sees what matters: a millimetre per second more on one body, or one draw from the random source, changes it.
TEST(TwinWorldTest, TheHashChangesWithOneBodyOrTheRandomState) {
    QuietLog quiet;
    Game game;
    ASSERT_TRUE(game.loaded);
    game.engine.Frame(kStep);
    const uint64_t before = game.physics().WorldHash();
    EXPECT_EQ(before, game.physics().WorldHash()) << "hashing must not change the world";
    game.engine.random().NextUInt();
    const uint64_t afterDraw = game.physics().WorldHash();
    EXPECT_NE(before, afterDraw);
    engine::Rigidbody* body = game.engine.FindObjectOfType<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->SetVelocity(body->velocity() + engine::Vector3(0.0f, 1e-3f, 0.0f));
    EXPECT_NE(afterDraw, game.physics().WorldHash());
}

}  // namespace
}  // namespace village
