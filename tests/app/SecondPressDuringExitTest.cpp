// A second press while the player gets out, on the real village at uneven frame times: E twice, E then Tab,
// EXIT then ENTER, the pad's North twice, at gaps from 0 frames to past the whole exit (a little over 1 s with a
// door), from the tractor and from the car. A get-in or a switch asked for while the exit runs is ignored; one
// asked for after it acts. However the presses fall, the game ends in one consistent state: one camera and one
// audio listener, the roster and the player agreeing on where the player is, no empty vehicle taking the
// driving input, and one more E toggles it. Also: ten switch-vehicle presses never draw a frame without a
// camera, and the tow rod hooked between two tractors stays above the ground through Tab and E pressed in turn.
#include "GameRig.h"

#include "implements/TowingRodAttachManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace village {
namespace {

using engine::GamepadButton;
using engine::Key;

constexpr int kPad = 31;

// What the second press is; the first one is the matching way of getting out (E, E, the EXIT button, North).
enum class Second { E, Tab, Enter, North };
const char* Name(Second second) {
    switch (second) {
        case Second::E:
            return "E_then_E";
        case Second::Tab:
            return "E_then_Tab";
        case Second::Enter:
            return "EXIT_then_ENTER";
        case Second::North:
            return "North_then_North";
    }
    return "?";
}

// The gap from the frame whose press starts the exit to the second press going down. Zero and one are frames;
// the rest seconds of game time. A second press of the same key cannot go down in the frame the first comes up,
// so for E twice and North twice a gap of 0 frames plays as 1 frame.
struct Gap {
    int frames = -1;  // -1: use `seconds`
    float seconds = 0.0f;
};
const Gap kGaps[] = {{0}, {1}, {-1, 0.05f}, {-1, 0.15f}, {-1, 0.3f}, {-1, 0.5f}, {-1, 0.75f}, {-1, 1.0f}, {-1, 1.2f}};
std::string Name(const Gap& gap) {
    if (gap.frames >= 0) return std::to_string(gap.frames) + "_frames";
    return std::to_string(static_cast<int>(gap.seconds * 1000.0f + 0.5f)) + "_ms";
}
void PrintTo(Second second, std::ostream* out) { *out << Name(second); }
void PrintTo(const Gap& gap, std::ostream* out) { *out << Name(gap); }

// The village with the handles a player's hands and eyes have: keys, the pad, fingers on the on-screen buttons,
// and what is seen and heard.
struct Hands {
    explicit Hands(GameRig& rig) : game(rig), input(rig.input()) {
        input.ConnectGamepad(kPad, "pad");
        exitAt = Centre("DrivingCanvas/ExitButton");
        enterAt = Centre("OnFootCanvas/EnterButton");
    }
    engine::Vector2 Centre(const std::string& path) {
        const auto corners = game.Object(path).GetComponent<engine::RectTransform>()->GetScreenCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    void Down(Second second, bool first) {
        switch (second) {
            case Second::E:
                input.InjectKey(Key::E, true);
                break;
            case Second::Tab:
                input.InjectKey(first ? Key::E : Key::Tab, true);
                break;
            case Second::Enter:
                input.InjectTouch(first ? 1 : 2, engine::TouchPhase::Began, first ? exitAt : enterAt);
                break;
            case Second::North:
                input.InjectGamepadButton(kPad, GamepadButton::North, true);
                break;
        }
    }
    void Up(Second second, bool first) {
        switch (second) {
            case Second::E:
                input.InjectKey(Key::E, false);
                break;
            case Second::Tab:
                input.InjectKey(first ? Key::E : Key::Tab, false);
                break;
            case Second::Enter:
                input.InjectTouch(first ? 1 : 2, engine::TouchPhase::Ended, first ? exitAt : enterAt);
                break;
            case Second::North:
                input.InjectGamepadButton(kPad, GamepadButton::North, false);
                break;
        }
    }
    // A whole press: down for one frame, then up (the on-screen controls click as it comes up).
    void PressE() {
        input.InjectKey(Key::E, true);
        game.Frame();
        input.InjectKey(Key::E, false);
        game.Frame();
    }

    GameRig& game;
    engine::Input& input;
    engine::Vector2 exitAt, enterAt;
};

// The game's log kept off the console for one test (hundreds of entries and exits), back on however it ends.
struct QuietLog {
    QuietLog() { engine::log::SetConsoleEnabled(false); }
    ~QuietLog() { engine::log::SetConsoleEnabled(true); }
};

game::VehicleManager* Roster(engine::Engine& engine) { return game::VehicleManager::Instance(engine).get(); }

std::vector<game::UniversalVehicleEnterExit*> Vehicles(const engine::Engine& engine) {
    return engine.FindObjectsOfType<game::UniversalVehicleEnterExit>();
}

template <typename T>
int LiveCount(const engine::Engine& engine) {
    const std::vector<T*> all = engine.FindObjectsOfType<T>(true);
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](const T* c) { return c->IsLive(); }));
}

// One camera draws the scene and one listener hears it. Returns a description of what is wrong, or "".
std::string SeenAndHeard(const engine::Engine& engine) {
    const int cameras = static_cast<int>(engine::Camera::allCameras(engine).size());
    const int listeners = LiveCount<engine::AudioListener>(engine);
    if (cameras == 1 && listeners == 1) return {};
    return std::to_string(cameras) + " cameras and " + std::to_string(listeners) + " listeners live";
}

// Where the player is, as every part of the game tells it: the vehicle they are in, or none on foot.
// Fails the test when the parts disagree.
game::UniversalVehicleEnterExit* AgreedPlace(GameRig& game) {
    std::vector<game::UniversalVehicleEnterExit*> inside;
    for (auto* vehicle : Vehicles(game.engine)) {
        if (vehicle->IsPlayerInside()) inside.push_back(vehicle);
    }
    game::UniversalVehicleEnterExit* current = Roster(game.engine)->currentVehicle.get();
    engine::GameObject& player = game.Object("Player");
    const bool driving = game.Object("DrivingCanvas").activeInHierarchy();
    const bool onFootControls = game.Object("OnFootCanvas").GetComponent<engine::Canvas>()->enabled();
    EXPECT_LE(inside.size(), 1u) << "the player is inside " << inside.size() << " vehicles";
    game::UniversalVehicleEnterExit* in = inside.empty() ? nullptr : inside.front();
    EXPECT_EQ(current, in) << "the roster names " << (current ? current->gameObject().name() : "none")
                           << ", the player is in " << (in ? in->gameObject().name() : "none");
    EXPECT_EQ(player.activeSelf(), in == nullptr) << "the player's object";
    EXPECT_EQ(driving, in != nullptr) << "the driving controls";
    EXPECT_EQ(onFootControls, in == nullptr) << "the on-foot controls";
    if (in) {
        EXPECT_TRUE(game.Object("VehicleCameraThirdPerson").activeInHierarchy());
    } else {
        EXPECT_TRUE(game.Object("Player/PlayerCamera").activeInHierarchy());
    }
    return in;
}

// No vehicle the player is not in takes the driving input: its controller is off, or its AI drives it.
void NobodyElseDrives(GameRig& game) {
    for (auto* vehicle : Vehicles(game.engine)) {
        if (vehicle->IsPlayerInside()) continue;
        auto* controller = dynamic_cast<engine::Behaviour*>(vehicle->vehicleController.get());
        if (!controller) continue;
        EXPECT_FALSE(controller->enabled() && !vehicle->contract()->IsAIControlled())
            << vehicle->gameObject().name() << " takes the driving input with nobody in it";
    }
}

// Plays `seconds`, failing on the first frame drawn without exactly one camera and one listener.
void SecondsSeenAndHeard(GameRig& game, float seconds) {
    bool reported = false;
    game.Seconds(seconds, [&] {
        const std::string fault = SeenAndHeard(game.engine);
        if (!fault.empty() && !reported) {
            ADD_FAILURE() << fault << " at frame " << game.frames;
            reported = true;
        }
    });
}

class SecondPressDuringExit : public ::testing::TestWithParam<std::tuple<const char*, Second, Gap>> {};

TEST_P(SecondPressDuringExit, EndsInOneConsistentStateThatOneMoreEToggles) {
    const auto& [vehicleName, second, gap] = GetParam();
    QuietLog quiet;
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    Hands hands(game);
    game.Seconds(0.5f);
    auto* vehicle = game.Object(vehicleName).GetComponent<game::UniversalVehicleEnterExit>();
    vehicle->TriggerEnterViaManager();
    game.Seconds(1.5f);
    ASSERT_EQ(AgreedPlace(game), vehicle);

    // The first press goes down, and comes up in the frame that starts the exit.
    hands.Down(second, true);
    game.Frame();
    hands.Up(second, true);
    if (gap.frames == 0) hands.Down(second, false);
    game.Frame();
    if (gap.frames != 0) {
        if (gap.frames == 1) {
            game.Frame();
        } else {
            game.Seconds(gap.seconds);
        }
        hands.Down(second, false);
    }
    game.Frame();
    hands.Up(second, false);
    SecondsSeenAndHeard(game, 3.0f);

    game::UniversalVehicleEnterExit* place = AgreedPlace(game);
    NobodyElseDrives(game);
    const float gapSeconds = gap.frames >= 0 ? 0.0f : gap.seconds;
    if (gapSeconds <= 0.75f) {
        EXPECT_EQ(place, nullptr) << "a press during the exit was not ignored";
    } else if (gapSeconds >= 1.2f) {
        EXPECT_NE(place, nullptr) << "a press after the exit did not get the player in";
    }

    // One more E gets out of wherever the player is, or back into the vehicle just left.
    hands.PressE();
    SecondsSeenAndHeard(game, 2.5f);
    game::UniversalVehicleEnterExit* after = AgreedPlace(game);
    if (place) {
        EXPECT_EQ(after, nullptr) << "E did not get the player out of " << place->gameObject().name();
    } else {
        EXPECT_EQ(after, vehicle) << "E did not get the player back into " << vehicleName;
    }
    NobodyElseDrives(game);
}

std::vector<std::tuple<const char*, Second, Gap>> AllCases() {
    std::vector<std::tuple<const char*, Second, Gap>> cases;
    for (const char* vehicle : {"Tractor", "Car"}) {
        for (Second second : {Second::E, Second::Tab, Second::Enter, Second::North}) {
            for (const Gap& gap : kGaps) cases.emplace_back(vehicle, second, gap);
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<SecondPressDuringExit::ParamType>& row) {
    return std::string(std::get<0>(row.param)) + "_" + Name(std::get<1>(row.param)) + "_" +
           Name(std::get<2>(row.param));
}

INSTANTIATE_TEST_SUITE_P(Village, SecondPressDuringExit, ::testing::ValuesIn(AllCases()), CaseName);

// Ten presses of the switch-vehicle key through the fleet at uneven frame times: at a pace that lets each switch
// end (2 s apart), one that lands presses inside the exits (0.4 s) and one inside the entries (0.05 s). Every
// frame is drawn by one camera and heard by one listener, and the player ends up in one vehicle, the one the
// roster names, with nobody else's vehicle taking the driving input.
TEST(SwitchVehicle, TenSwitchesNeverDrawAFrameWithoutACamera) {
    for (const float apart : {2.0f, 0.4f, 0.05f}) {
        SCOPED_TRACE(std::to_string(apart) + " s between presses");
        QuietLog quiet;
        GameRig game("Village");
        ASSERT_TRUE(game.loaded);
        game.Seconds(0.5f);
        for (int i = 0; i < 10; ++i) {
            game.input().InjectKey(Key::Tab, true);
            game.Frame();
            game.input().InjectKey(Key::Tab, false);
            SecondsSeenAndHeard(game, apart);
        }
        SecondsSeenAndHeard(game, 2.0f);
        EXPECT_NE(AgreedPlace(game), nullptr);
        NobodyElseDrives(game);
    }
}

// The rod hooked between the two yard tractors (the rod's script to 15.3 s: carried there, dropped across the
// hitch, Tab into each tractor, onto each hook, K), then Tab and E in turn every quarter of a second for 9 s.
// Each entry sets a tractor resting below half a metre at 1 m; entries that ran alongside exits and switches
// lifted the tractors again and again, and the rod between them was pressed 7 cm into the ground. Its ends and
// middle stay on or above the terrain throughout.
TEST(TowRodThroughARace, TheHookedRodStaysAboveTheGroundThroughTabAndEPressedInTurn) {
    constexpr double kHooked = 15.3;
    std::ifstream file(GameRig::assetRoot() + "/scripts/TowTractorWithRod.json");
    const nlohmann::json rodScript = nlohmann::json::parse(file);
    nlohmann::json events = nlohmann::json::array();
    for (const auto& event : rodScript["events"]) {
        if (event["at"].get<double>() < kHooked) events.push_back(event);
    }
    for (int i = 0; i < 36; ++i) events.push_back({{"at", kHooked + 0.5 + 0.25 * i}, {"key", i % 2 ? "E" : "Tab"}});
    const nlohmann::json script = {{"clock", "game"}, {"coordinates", "reference"}, {"events", events}};
    QuietLog quiet;
    GameRig game("Village", InlineScript{script, "rod-race"});
    ASSERT_TRUE(game.loaded);
    auto* rod = game.Object("TowRod").GetComponent<game::TowingRodAttachManager>();
    const engine::TerrainCollider* terrain = game.Object("Terrain").GetComponent<engine::TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    game.Seconds(static_cast<float>(kHooked));
    ASSERT_TRUE(rod->IsFrontAttached() && rod->IsRearAttached()) << "the rod was not hooked to both tractors";

    float deepest = 0.0f;  // metres below the terrain, of the lowest of the rod's three points
    game.Seconds(10.0f, [&] {
        for (const engine::Vector3& point :
             {rod->frontHook->position(), rod->rearHook->position(), rod->transform().position()}) {
            float ground = 0.0f;
            if (terrain->SampleHeight(point, ground)) deepest = std::max(deepest, ground - point.y);
        }
    });
    EXPECT_LT(deepest, 0.01f);
    AgreedPlace(game);
}

}  // namespace
}  // namespace village
