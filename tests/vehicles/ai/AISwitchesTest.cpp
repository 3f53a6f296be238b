// Handing vehicles to AI: the global switch with its checkbox rows, one vehicle's hand-over, and the button
// that follows the vehicle nearest to the camera, on tractors with their real entry components.
#include "player/VehicleRig.h"

#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "vehicles/ai/AIVehicleManager.h"
#include "vehicles/ai/ToggleAIButton.h"
#include "vehicles/ai/UniversalAIToggleButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace game {
namespace {

using testing::TractorParts;

// Adds the global AI switch and its list to the vehicle world. The constructor runs no frame of
// its own after wiring the switch, so a test can still replace a field, such as the row template,
// before the switch builds its rows.
struct AIRig : testing::VehicleRig {
    AIRig() {
        // The smallest row that the switch can use: a toggle for the tick and a child text that
        // receives the vehicle's name.
        row = &world.CreateTemplate("VehicleRow");
        row->AddComponent<engine::RectTransform>();
        row->AddComponent<engine::Toggle>();
        world.CreateObject("Label", &row->transform()).AddComponent<engine::Text>();

        panel = &world.CreateObject("VehicleListPanel", &canvas->transform());
        panel->AddComponent<engine::RectTransform>();
        switchObject = &world.CreateObject("GlobalAI", &canvas->transform());
        globalSwitch = &switchObject->AddComponent<UniversalAIToggleButton>();
        globalSwitch->aiToggleButton = &Widget("AllAIButton", {0, 300}, {100, 100}).AddComponent<engine::Button>();
        globalSwitch->vehicleListToggleButton =
            &Widget("ListButton", {0, 200}, {100, 100}).AddComponent<engine::Button>();
        globalSwitch->vehicleCheckboxPrefab = row;
        // The panel is both the parent of the rows and the object that the list button shows or
        // hides, so the rows exist and can be ticked while the list is hidden.
        globalSwitch->checkboxParent = &panel->transform();
        globalSwitch->vehicleListPanel = panel;
    }

    // The added AIVehicleManager is what enters the tractor in the switch's list. A plain
    // Tractor() stays unknown to the global switch.
    TractorParts AITractor(const std::string& name, engine::Vector3 at) {
        TractorParts parts = Tractor(name, at);
        parts.root->AddComponent<AIVehicleManager>();
        return parts;
    }
    // The row toggles under the list panel, in order.
    std::vector<engine::Toggle*> Rows() const {
        std::vector<engine::Toggle*> rows;
        for (engine::Transform* child : panel->transform().children()) {
            // Destroyed rows may still hang under the panel, so only live ones count. This lets a
            // test look at the rows directly after a rebuild.
            if (child->gameObject().IsAlive()) rows.push_back(child->gameObject().GetComponent<engine::Toggle>());
        }
        return rows;
    }
    // Keeps the AI messages in the order they were logged, so a test can compare the whole list
    // without other log lines breaking it.
    std::vector<std::string> AILines(const engine::LogCapture& log) const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines()) {
            // The prefix "[AI" matches both "[AI]" and "[AI Skip]"; "[Global AI]" starts
            // differently and needs its own check.
            if (line.starts_with("[AI") || line.starts_with("[Global AI]")) lines.push_back(line);
        }
        return lines;
    }

    engine::GameObject* row = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* switchObject = nullptr;
    UniversalAIToggleButton* globalSwitch = nullptr;
};

TEST(AISwitches, GlobalButtonSkipsTheOccupiedAndTheUntickedAndHandsOverTheRest) {
    AIRig rig;
    // The order of creation is the order of the rows and of the log lines below, so Rows()[1]
    // belongs to Tractor B.
    TractorParts occupied = rig.AITractor("Tractor A", {10, 0.6f, 10});
    TractorParts unticked = rig.AITractor("Tractor B", {20, 0.6f, 10});
    TractorParts free = rig.AITractor("Tractor C", {30, 0.6f, 10});
    rig.Frame(3);
    ASSERT_EQ(rig.Rows().size(), 3u);
    EXPECT_FALSE(rig.panel->activeSelf());  // the list starts hidden; its button shows it
    rig.globalSwitch->vehicleListToggleButton->Press();
    EXPECT_TRUE(rig.panel->activeSelf());
    EXPECT_EQ(rig.Rows()[1]->gameObject().GetComponentInChildren<engine::Text>(true)->text, "Tractor B");
    rig.Rows()[1]->SetIsOn(false);
    // Puts the player into Tractor A, whose row stays ticked. Being occupied is therefore the only
    // reason for it to be skipped.
    occupied.entry->ForceSwitchToVehicle();

    // Opened after the setup, so the expected lines come from the button press alone.
    engine::LogCapture log;
    rig.globalSwitch->aiToggleButton->Press();
    EXPECT_EQ(rig.AILines(log),
              (std::vector<std::string>{"[AI Skip] Player in Tractor A, skipping.", "[AI Skip] Tractor B is unticked.",
                                        "[AI]: Enabled for Tractor C", "[Global AI] Enabled"}));
    EXPECT_TRUE(free.controller->IsAIControlled());
    EXPECT_TRUE(free.controller->IsEngineRunning());
    // The hand-over leaves the tractor component enabled as well as flagged and running; taking it
    // back must undo all three.
    EXPECT_TRUE(free.controller->enabled());
    EXPECT_FALSE(unticked.controller->IsAIControlled());
    EXPECT_FALSE(occupied.controller->IsAIControlled());

    // A second press takes it back: engine stopped, tractor component off.
    log.Clear();
    rig.globalSwitch->aiToggleButton->Press();
    // The summary line comes after the lines of the single vehicles, so it is the last one.
    EXPECT_EQ(rig.AILines(log).back(), "[Global AI] Disabled");
    EXPECT_TRUE(log.Contains("[AI]: Disabled for Tractor C"));
    EXPECT_FALSE(free.controller->IsAIControlled());
    EXPECT_FALSE(free.controller->IsEngineRunning());
    EXPECT_FALSE(free.controller->enabled());
}

TEST(AISwitches, InactiveVehicleIsSkippedSilently) {
    AIRig rig;
    TractorParts parked = rig.AITractor("Parked", {10, 0.6f, 10});
    TractorParts hidden = rig.AITractor("Hidden", {20, 0.6f, 10});
    rig.Frame(3);
    // Deactivated only after the frames above, so the vehicle is already registered and is passed
    // over because of its state, not because it is unknown.
    hidden.root->SetActive(false);
    engine::LogCapture log;
    rig.globalSwitch->ToggleAllAI();
    // Unlike an occupied or unticked vehicle, the inactive one gives no "[AI Skip]" line, so the
    // full list has just two entries.
    EXPECT_EQ(rig.AILines(log), (std::vector<std::string>{"[AI]: Enabled for Parked", "[Global AI] Enabled"}));
    EXPECT_TRUE(parked.controller->IsAIControlled());
}

TEST(AISwitches, RowsAreRebuiltAndTickedAgainWhenTheListChanges) {
    AIRig rig;
    rig.AITractor("Tractor A", {10, 0.6f, 10});
    TractorParts second = rig.AITractor("Tractor B", {20, 0.6f, 10});
    rig.Frame(3);
    // This untick is meant to be lost: the next registration rebuilds the rows, and they all come
    // back ticked.
    rig.Rows()[0]->SetIsOn(false);
    rig.AITractor("Summoned", {30, 0.6f, 10});  // registers at creation
    // Fetched again after the registration, because toggles taken before a rebuild may belong to
    // rows that are gone.
    std::vector<engine::Toggle*> rows = rig.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](engine::Toggle* t) { return t->isOn(); }));

    // A destroyed vehicle leaves the list at once: no entry refers to it.
    rig.world.Destroy(*second.root);
    // No frame runs between the destruction and these checks, so the row, the list entry and the
    // toggle entry must all go within Destroy().
    EXPECT_EQ(rig.Rows().size(), 2u);
    EXPECT_EQ(UniversalAIToggleButton::shared(rig.world).registeredManagers.size(), 2u);
    for (const auto& manager : UniversalAIToggleButton::shared(rig.world).registeredManagers) EXPECT_TRUE(manager);
    EXPECT_EQ(UniversalAIToggleButton::shared(rig.world).managerToggles.size(), 2u);
    // One more frame runs the switch on the shortened list, where a leftover use of the destroyed
    // tractor could surface.
    rig.Frame();
}

TEST(AISwitches, MissingRowPartsAreReported) {
    {
        // Each half has its own world and its own capture, so the warning of one cannot satisfy
        // the check of the other.
        AIRig rig;
        rig.globalSwitch->vehicleCheckboxPrefab = nullptr;
        engine::LogCapture log;
        rig.AITractor("Tractor A", {10, 0.6f, 10});
        rig.Frame(2);
        EXPECT_TRUE(log.Contains("⚠️ Missing prefab or checkboxParent reference!"));
    }
    {
        // A row template without a toggle: the row stays, and the vehicle counts as ticked.
        AIRig rig;
        engine::GameObject& bare = rig.world.CreateTemplate("BareRow");
        bare.AddComponent<engine::RectTransform>();
        rig.globalSwitch->vehicleCheckboxPrefab = &bare;
        TractorParts tractor = rig.AITractor("Tractor A", {10, 0.6f, 10});
        // Opened after the tractor was created, so the warning has to come from the rows built
        // during the two frames.
        engine::LogCapture log;
        rig.Frame(2);
        EXPECT_TRUE(log.Contains("⚠️ Toggle not found in vehicleCheckboxPrefab!"));
        rig.globalSwitch->ToggleAllAI();
        EXPECT_TRUE(tractor.controller->IsAIControlled());
    }
}

TEST(AISwitches, TheListAndTheStateOutliveTheSwitchAndItsVehicles) {
    AIRig rig;
    TractorParts kept = rig.AITractor("Tractor A", {10, 0.6f, 10});
    TractorParts lost = rig.AITractor("Tractor B", {20, 0.6f, 10});
    rig.Frame(3);
    rig.globalSwitch->ToggleAllAI();
    // The switch goes (a scene change), and so does one vehicle.
    rig.world.Destroy(*rig.switchObject);
    // The switch is already destroyed at this point, so rig.globalSwitch must not be used from
    // here on.
    rig.world.Destroy(*lost.root);
    rig.Frame();
    // The list and the on/off state are looked up through the world, not through a switch, which
    // is why they can be read while no switch exists.
    ASSERT_EQ(UniversalAIToggleButton::shared(rig.world).registeredManagers.size(), 1u);
    EXPECT_TRUE(UniversalAIToggleButton::shared(rig.world).isAIEnabled);

    // A new switch lists the vehicle that stayed at its first frame; its first press turns AI off.
    auto& next = rig.world.CreateObject("GlobalAI2", &rig.canvas->transform()).AddComponent<UniversalAIToggleButton>();
    // Only the row template and the parent are set; without buttons, the test calls ToggleAllAI()
    // directly. Both are assigned before the first frame of the new switch, when it builds its
    // rows.
    next.vehicleCheckboxPrefab = rig.row;
    next.checkboxParent = &rig.panel->transform();
    rig.Frame(2);
    // The panel is the one that the first switch filled, so a single row also shows that old rows
    // do not pile up beside the new one.
    EXPECT_EQ(rig.Rows().size(), 1u);
    next.ToggleAllAI();
    EXPECT_FALSE(kept.controller->IsAIControlled());
}

TEST(AISwitches, NearestVehicleButtonFollowsTheCameraAndFlipsOnlyTheFlag) {
    AIRig rig;
    auto& button = rig.world.CreateObject("NearestAI", &rig.canvas->transform()).AddComponent<ToggleAIButton>();
    button.aiToggleButton = &rig.Widget("NearestButton", {0, -300}, {100, 100}).AddComponent<engine::Button>();
    engine::Text& caption = rig.world.CreateObject("Caption", &rig.canvas->transform()).AddComponent<engine::Text>();
    button.aiToggleText = &caption;
    rig.Frame(2);
    EXPECT_EQ(caption.text, "No Vehicle");
    button.aiToggleButton->Press();  // nothing to flip
    EXPECT_EQ(caption.text, "No Vehicle");

    // These tractors have no AIVehicleManager, so the button finds its target without the global
    // switch's list.
    TractorParts near = rig.Tractor("Near", {3, 0.6f, 3});
    TractorParts far = rig.Tractor("Far", {40, 0.6f, 3});
    rig.Seconds(ToggleAIButton::kRefreshInterval);  // new vehicles are candidates by the next search
    EXPECT_EQ(button.target(), near.controller);
    EXPECT_EQ(caption.text, "AI: OFF");
    // Stopped by hand so that the check after the press means something: the global switch leaves
    // an engine running, while this button must leave it as it was.
    near.controller->StopEngine();
    button.aiToggleButton->Press();
    EXPECT_EQ(caption.text, "AI: ON");
    EXPECT_TRUE(near.controller->IsAIControlled());
    EXPECT_FALSE(near.controller->IsEngineRunning());  // no engine is started
    EXPECT_FALSE(far.controller->IsAIControlled());

    // At x = 41 the camera is about 1.4 m from the far tractor and 38 m from the near one, so a
    // single frame has to change the target.
    rig.camera->transform().SetPosition({41, 1.6f, 3});  // the camera walks over: distances count every frame
    rig.Frame();
    EXPECT_EQ(button.target(), far.controller);
    EXPECT_EQ(caption.text, "AI: OFF");
    rig.world.Destroy(*far.root);
    // One frame after its target is destroyed, the button has moved on to the remaining tractor,
    // even though that one is 38 m away.
    rig.Frame();
    EXPECT_EQ(button.target(), near.controller);
}

// A real scene change: the vehicles of the old scene leave the list as they are destroyed, the chosen state
// stays, and the new scene's switch lists the new scene's vehicles with rows from the village's row template.
TEST(AISwitches, TheListIsClearedAcrossASceneChangeAndTheStateStays) {
    engine::log::SetConsoleEnabled(false);
    // mkdtemp writes the generated name over the six X characters in place, so the pattern has to
    // be a modifiable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ai-scenes-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // The environment variable, when set, takes precedence over the path compiled in under the
    // same name.
    const char* source = std::getenv("VILLAGE_SOURCE_DIR");
    std::filesystem::create_directory_symlink(
        std::filesystem::path(source ? source : VILLAGE_SOURCE_DIR) / "assets" / "templates", root / "templates");
    std::filesystem::create_directories(root / "scenes");
    // Writes a scene whose canvas holds the switch and a "Rows" object serving as both list panel
    // and row parent. `vehicles` is pasted in directly after the canvas object, so each vehicle
    // text has to begin with its own comma.
    auto scene = [&](const std::string& name, const std::string& vehicles) {
        std::ofstream(root / "scenes" / (name + ".json"))
            << R"({"name": ")" << name << R"(", "templates": ["templates/AIVehicleRow.json"], "objects": [
              {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
                {"type": "UniversalAIToggleButton", "vehicleCheckboxPrefab": {"template": "AIVehicleRow"},
                 "checkboxParent": "Canvas/Rows", "vehicleListPanel": "Canvas/Rows"}],
               "children": [{"name": "Rows", "components": [{"type": "RectTransform"}]}]})"
            << vehicles << "]}";
    };
    // The name appears twice: as the object's name and as the reference by which the entry
    // component finds its controller on that same object.
    auto vehicle = [](const std::string& name) {
        return R"(, {"name": ")" + name + R"(", "components": [{"type": "AdvancedTractorController"},
            {"type": "UniversalVehicleEnterExit", "vehicleController": ")" +
               name + R"(", "hasDoor": false},
            {"type": "AIVehicleManager"}]})";
    };
    // The scenes hold two vehicles and one, with different names, so the size of the list and the
    // name in it tell which scene it reflects.
    scene("Farm", vehicle("Red") + vehicle("Green"));
    scene("Meadow", vehicle("Blue"));

    engine::Engine world;
    engine::SceneManagerOptions options;
    options.assetRoot = root.string();
    auto& scenes = world.AddSubsystem<engine::SceneManager>(options);
    ASSERT_TRUE(scenes.LoadNow((root / "scenes" / "Farm.json").string()).ok());
    world.Frame(0.02f);
    ASSERT_EQ(UniversalAIToggleButton::shared(world).registeredManagers.size(), 2u);
    // Turns AI on in the first scene. The switch is fetched through `instance` each time, because
    // every scene brings its own.
    UniversalAIToggleButton::shared(world).instance.get()->ToggleAllAI();

    const engine::SceneLoadResult meadow = scenes.LoadNow((root / "scenes" / "Meadow.json").string());
    ASSERT_TRUE(meadow.ok()) << meadow.Summary();
    // The new switch needs its first frame to build its rows; the checks below count them.
    world.Frame(0.02f);
    ASSERT_EQ(UniversalAIToggleButton::shared(world).registeredManagers.size(), 1u);
    EXPECT_EQ(UniversalAIToggleButton::shared(world).registeredManagers[0]->gameObject().name(), "Blue");
    EXPECT_TRUE(UniversalAIToggleButton::shared(world).isAIEnabled);
    const engine::Transform* rows = UniversalAIToggleButton::shared(world).instance.get()->checkboxParent.get();
    ASSERT_EQ(rows->childCount(), 1u);  // the hidden list holds the new scene's one row
    EXPECT_EQ(rows->gameObject().GetComponentInChildren<engine::Text>(true)->text, "Blue");
    // The first press in the new scene turns AI off (the state was on).
    UniversalAIToggleButton::shared(world).instance.get()->ToggleAllAI();
    EXPECT_FALSE(UniversalAIToggleButton::shared(world).isAIEnabled);

    // With an error code, remove_all reports a failed cleanup without throwing. It removes the
    // templates link itself and does not follow it into the source folder.
    std::error_code error;
    std::filesystem::remove_all(root, error);
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
