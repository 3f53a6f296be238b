// The car and the truck in the real village, played by scripted keys as a player would: the switch-vehicle key
// walks tractor → tractor → car → truck → tractor; the car pulls away on the south straight of the asphalt loop
// past 100 km/h; the truck climbs the ramp. Frame times are uneven, as on a real screen.
#include "GameRig.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Text.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "vehicles/car/AdvancedVehicleController.h"
#include "vehicles/car/DriveModeManager.h"
#include "vehicles/truck/DynamicTruckController.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace village {
namespace {

using nlohmann::json;

// The whole game on the village (the shared rig) under a script of timed events written here.
struct Village {
    explicit Village(const json& events) {
        engine::log::SetConsoleEnabled(false);
        std::string error;
        auto script = engine::ScriptedInput::Parse(json{{"clock", "game"}, {"events", events}}, "fleet", error);
        EXPECT_TRUE(script) << error;
        engine.GetSubsystem<engine::Input>()->SetSource(std::move(script));
        loaded = rig.loaded;
    }
    ~Village() { engine::log::SetConsoleEnabled(true); }

    // Plays until `seconds` of game time, calling `watch` after every frame.
    template <typename Watch>
    void PlayUntil(double seconds, float frame, Watch watch) {
        while (engine.time().time < seconds) {
            engine.Frame(frame);
            watch();
        }
    }
    void PlayUntil(double seconds, float frame) {
        PlayUntil(seconds, frame, [] {});
    }
    std::string Current() const {
        game::VehicleManager* roster = game::VehicleManager::Instance(engine).get();
        if (!roster || !roster->currentVehicle) return "on foot";
        return roster->currentVehicle->gameObject().name();
    }
    float Height(const char* name) const { return engine.Find(name)->transform().position().y; }

    GameRig rig{"Village"};
    engine::Engine& engine = rig.engine;
    bool loaded = false;
};

json Key(double at, const char* key) { return {{"at", at}, {"key", key}}; }
json Hold(double from, double to, const char* key) {
    return json::array({{{"at", from}, {"keyDown", key}}, {{"at", to}, {"keyUp", key}}});
}

TEST(FleetScenarioTest, SwitchVehicleWalksTractorCarTruckAndBackToTheTractor) {
    Village game(json::array({Key(1, "Tab"), Key(4, "Tab"), Key(7, "Tab"), Key(10, "Tab"), Key(13, "Tab")}));
    ASSERT_TRUE(game.loaded);
    const char* expected[] = {"Tractor", "Tractor (Heavy)", "Car", "Truck", "Tractor"};
    for (int i = 0; i < 5; ++i) {
        game.PlayUntil(3.5 + 3.0 * i, 1.0f / 60.0f);
        EXPECT_EQ(game.Current(), expected[i]) << "after switch " << i + 1;
        auto* entry = game.engine.Find(expected[i])->GetComponent<game::UniversalVehicleEnterExit>();
        EXPECT_TRUE(entry->IsPlayerInside()) << expected[i];
        // Only the vehicle the player is in is driven; the others' controllers are off.
        auto* behaviour = dynamic_cast<engine::Behaviour*>(entry->contract());
        ASSERT_NE(behaviour, nullptr);
        EXPECT_TRUE(behaviour->enabled()) << expected[i];
    }
    EXPECT_FALSE(game.engine.Find("Truck")->GetComponent<game::DynamicTruckController>()->enabled());
}

// Enter the car by the switch key, hold accelerate: past 100 km/h on the straight, and never beyond the limit
// by more than the limiter's lag (the drive's push of about 18 km/h per second, taken back each step).
TEST(FleetScenarioTest, TheCarFromRestPassesAHundredOnTheAsphaltLoop) {
    for (const float frame : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f}) {
        json events = json::array({Key(1, "Tab"), Key(3.5, "Tab"), Key(6, "Tab")});
        for (const json& e : Hold(8.5, 16.5, "UpArrow")) events.push_back(e);
        Village game(events);
        ASSERT_TRUE(game.loaded);
        game.PlayUntil(8.4, frame);
        ASSERT_EQ(game.Current(), "Car");
        auto* car = game.engine.Find("Car")->GetComponent<game::AdvancedVehicleController>();
        ASSERT_LT(car->GetSpeed(), 5.0f);
        float highest = 0.0f, lowestUp = 1.0f;
        engine::Vector3 passedAt{0.0f};
        game.PlayUntil(16.5, frame, [&] {
            if (highest <= 100.0f && car->GetSpeed() > 100.0f) passedAt = car->transform().position();
            highest = std::max(highest, car->GetSpeed());
            lowestUp = std::min(lowestUp, car->transform().up().y);
        });
        EXPECT_GT(highest, 100.0f) << "frame " << frame;
        EXPECT_LT(highest, car->maxSpeedKPH + 20.0f) << "frame " << frame;
        EXPECT_GT(lowestUp, 0.95f) << "frame " << frame;  // upright all the way
        EXPECT_EQ(car->GetCurrentGear(), 5);
        // Where it passed 100: still on the south straight, which runs from x -150 to 0 and z -130 to -150.
        const engine::Vector3 at = passedAt;
        EXPECT_GT(at.x, -100.0f) << "frame " << frame;
        EXPECT_LT(at.x, 5.0f) << "frame " << frame;
        EXPECT_NEAR(at.z, -130.0f - 20.0f * (at.x + 150.0f) / 150.0f, 4.0f) << "frame " << frame;
    }
}

TEST(FleetScenarioTest, TheTruckClimbsTheRamp) {
    json events = json::array({Key(1, "Tab"), Key(3.5, "Tab"), Key(6, "Tab"), Key(8.5, "Tab")});
    for (const json& e : Hold(11, 17, "UpArrow")) events.push_back(e);
    Village game(events);
    ASSERT_TRUE(game.loaded);
    game.PlayUntil(10.9, 1.0f / 60.0f);
    ASSERT_EQ(game.Current(), "Truck");
    const float start = game.Height("Truck");
    float highest = start;
    game.PlayUntil(17.0, 1.0f / 60.0f, [&] { highest = std::max(highest, game.Height("Truck")); });
    // The ramp's top stands 2.8 m high; the truck's root (its wheels' ground line) gets up there.
    EXPECT_GT(highest, start + 2.3f);
}

// The drive-mode key acts on whichever vehicle the player is in, and the caption follows it; the car, once
// started, is the one the drive-mode holder keeps.
TEST(FleetScenarioTest, TheDriveModeKeyFlipsTheVehicleThePlayerIsIn) {
    Village game(
        json::array({Key(1, "Tab"), Key(3.5, "Tab"), Key(6, "Tab"), Key(8, "G"), Key(9, "Tab"), Key(11.5, "G")}));
    ASSERT_TRUE(game.loaded);
    auto* car = game.engine.Find("Car")->GetComponent<game::AdvancedVehicleController>();
    auto* truck = game.engine.Find("Truck")->GetComponent<game::DynamicTruckController>();
    // The village points the car's drive-mode label at the button's caption.
    const engine::Text* caption = car->driveModeText.get();
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->gameObject().Path(), "DrivingCanvas/DriveModeButton/Label");
    game.PlayUntil(7.9, 1.0f / 60.0f);
    ASSERT_EQ(game.Current(), "Car");
    EXPECT_EQ(caption->text, "RWD");
    ASSERT_NE(game::DriveModeManager::Instance(game.engine).get(), nullptr);
    EXPECT_EQ(game::DriveModeManager::Instance(game.engine).get()->GetActiveVehicle(), car);
    game.PlayUntil(8.5, 1.0f / 60.0f);
    EXPECT_TRUE(car->Is4WD());
    EXPECT_EQ(caption->text, "4WD");
    game.PlayUntil(11.4, 1.0f / 60.0f);
    ASSERT_EQ(game.Current(), "Truck");
    EXPECT_EQ(caption->text, "4WD");  // the truck starts in four-wheel drive
    game.PlayUntil(12.0, 1.0f / 60.0f);
    EXPECT_FALSE(truck->Is4WD());
    EXPECT_EQ(caption->text, "RWD");
    EXPECT_TRUE(car->Is4WD());  // the car keeps its own mode
}

}  // namespace
}  // namespace village
