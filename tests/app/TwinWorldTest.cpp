// Two games in one process, the same village and the same scripted input: every body and wheel must agree
// bit for bit at every physics step. A difference means hidden shared state or an order that is not fixed.
#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scenes/SceneManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace village {
namespace {

constexpr float kFrame = 1.0f / 50.0f;  // one physics step per frame

// One headless game with the program's facilities, playing the village under a script.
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
        auto script = engine::ScriptedInput::LoadFile(
            std::string(VILLAGE_SOURCE_DIR) + "/assets/scripts/WalkEnterDriveExit.json", error);
        EXPECT_TRUE(script) << error;
        input.SetSource(std::move(script));
        loaded = engine.GetSubsystem<engine::SceneManager>()->LoadNow("Village").ok();
    }

    // FNV-1a over the exact bits of every body's pose and velocity and every wheel's spin.
    uint64_t Hash() const {
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&hash](const void* data, size_t size) {
            const auto* bytes = static_cast<const unsigned char*>(data);
            for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
        };
        for (const engine::Rigidbody* body : engine.FindObjectsOfType<engine::Rigidbody>()) {
            const engine::Vector3 position = body->position();
            const engine::Quaternion rotation = body->rotation();
            const engine::Vector3 velocity = body->velocity();
            mix(&position, sizeof position);
            mix(&rotation, sizeof rotation);
            mix(&velocity, sizeof velocity);
        }
        for (const engine::WheelCollider* wheel : engine.FindObjectsOfType<engine::WheelCollider>()) {
            const float rpm = wheel->rpm();
            mix(&rpm, sizeof rpm);
        }
        return hash;
    }

    engine::Engine engine;
    bool loaded = false;
};

TEST(TwinWorldTest, SameVillageSameInputSameStateEveryStep) {
    auto first = std::make_unique<Game>();
    auto second = std::make_unique<Game>();
    ASSERT_TRUE(first->loaded && second->loaded);
    // 14 s: walking, getting in, driving, braking and getting out.
    for (int step = 0; step < 700; ++step) {
        first->engine.Frame(kFrame);
        second->engine.Frame(kFrame);
        first->engine.MakeCurrent();
        const uint64_t a = first->Hash();
        second->engine.MakeCurrent();
        ASSERT_EQ(a, second->Hash()) << "the two games part at step " << step;
    }
    // Something happened: the tractor was driven out of its place.
    first->engine.MakeCurrent();
    const engine::GameObject* tractor = first->engine.Find("Tractor");
    ASSERT_NE(tractor, nullptr);
    EXPECT_GT(tractor->transform().position().z, 8.0f + 15.0f);
}

}  // namespace
}  // namespace village
