// The TractorYard content on the real engine: the scene and the tractor template load, the driven tractor
// pulls away on its driving canvas's accelerate button and its speed label settles at the drive cut-off.
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "vehicles/tractor/AdvancedTractorController.h"
#include "vehicles/tractor/LiftManager.h"
#include "vehicles/tractor/PlayerVehicleManager.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

class TractorYardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddSubsystem<engine::PhysicsWorld>();
        engine::AudioSettings audio;
        audio.backend = engine::AudioBackendKind::Headless;
        audio.soundFolders = {VILLAGE_SOUND_DIR};
        engine.AddSubsystem<engine::AudioSystem>(audio);
        engine::SceneManagerOptions options;
        options.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
        scenes = &engine.AddSubsystem<engine::SceneManager>(options);
        const engine::SceneLoadResult result = scenes->LoadNow(options.assetRoot + "/scenes/TractorYard.json");
        ASSERT_TRUE(result.ok()) << result.Summary();
        tractor = engine.Find("Tractor")->GetComponent<AdvancedTractorController>();
        ASSERT_NE(tractor, nullptr);
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) engine.Frame(0.02f);
    }
    engine::Button& ButtonNamed(const char* path) { return *engine.Find(path)->GetComponent<engine::Button>(); }

    engine::Engine engine;
    engine::SceneManager* scenes = nullptr;
    AdvancedTractorController* tractor = nullptr;
};

TEST_F(TractorYardTest, HoldingTheAccelerateButtonForTenSecondsReadsAboutThirtyKmhOnTheCockpitLabel) {
    Seconds(1.0f);  // settle on the suspension
    engine::Button& accelerate = ButtonNamed("DrivingCanvas/AccelerateButton");
    accelerate.onPointerDown.Invoke();
    Seconds(10.0f);
    const std::string label = tractor->speedText->text;
    ASSERT_TRUE(label.ends_with(" km/h")) << label;
    EXPECT_GE(std::stof(label), 25.0f) << label;
    EXPECT_LE(std::stof(label), 32.0f) << label;
    EXPECT_FALSE(tractor->IsAirborne());
    EXPECT_GT(engine::math::Rotate(tractor->transform().rotation(), engine::kVector3Up).y, 0.95f);
    accelerate.onPointerUp.Invoke();
    ButtonNamed("DrivingCanvas/BrakeButton").onPointerDown.Invoke();
    Seconds(4.0f);
    EXPECT_LT(tractor->GetSpeed(), 1.0f);
}

TEST_F(TractorYardTest, TheSecondTractorIsParkedUnderHeavyLoadAndTheLiftButtonsMoveTheDrivenTractorsHitch) {
    auto* heavy = engine.Find("Tractor (Heavy)")->GetComponent<AdvancedTractorController>();
    ASSERT_NE(heavy, nullptr);
    EXPECT_TRUE(heavy->isTowingHeavyLoad);
    EXPECT_FALSE(heavy->enabled());
    EXPECT_FALSE(tractor->isTowingHeavyLoad);

    auto* lift = engine.Find("Tractor")->GetComponent<LiftManager>();
    ASSERT_NE(PlayerVehicleManager::Instance->get(), nullptr);
    EXPECT_EQ(PlayerVehicleManager::Instance->get()->currentLift.get(), lift);
    Seconds(0.1f);
    ButtonNamed("DrivingCanvas/LiftUpButton").onPointerDown.Invoke();
    Seconds(2.0f);
    ButtonNamed("DrivingCanvas/LiftUpButton").onPointerUp.Invoke();
    EXPECT_NEAR(lift->hydraulicRotation(), 10.0f, 0.2f);
    EXPECT_NE(engine.Find("Tractor/TractorAttachPoint"), nullptr);
    EXPECT_EQ(engine.Find("Tractor/TractorAttachPoint")->tag(), "TractorAttachPoint");
}

}  // namespace
}  // namespace game
