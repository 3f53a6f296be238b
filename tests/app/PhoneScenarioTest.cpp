// The phone on the real village, played headless by the game program through scripted taps and keys: open the
// phone, dial 5-8-0-7 and call, wait out the ten seconds, walk over to the tractor that arrived in the yard, get
// in, drive it more than ten metres and get out beside it.
#include "StateDump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace village {
namespace {

using nlohmann::json;

TEST(PhoneScenarioTest, DialCallWaitWalkUpEnterDriveAndExit) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-phone-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string dumpFile = (folder / "state.json").string();
    const std::string logFile = (folder / "run.log").string();
    const std::string command =
        std::string("'") + VILLAGE_BINARY + "' --headless --scene Village --script '" + VILLAGE_SOURCE_DIR +
        "/assets/scripts/PhoneSummonDriveExit.json' --seconds 27.5 --dump '" + dumpFile + "' > '" + logFile + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dumpFile);
    const json dump = json::parse(in);
    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();

    // The summons joined the roster once (two tractors, the car and the truck were parked; the field tractor is
    // not enterable).
    EXPECT_NE(log.str().find("🚜 VehicleManager: Found 4 vehicles."), std::string::npos);
    EXPECT_NE(log.str().find("🚜 VehicleManager: Found 5 vehicles."), std::string::npos);
    const json* summoned = FindDumpedObject(dump, "Tractor(Clone)");
    const json* player = FindDumpedObject(dump, "Player");
    const json* drivingCanvas = FindDumpedObject(dump, "DrivingCanvas");
    const json* popup = FindDumpedObject(dump, "PhoneCanvas/PopupText");
    ASSERT_TRUE(summoned && player && drivingCanvas && popup);
    // Placed at the phone's spawn point in the yard (x = 37, z = 17, facing -z) and driven away from it, out
    // through the yard's gate.
    EXPECT_NEAR((*summoned)["position"][0].get<float>(), 37.0f, 1.0f);
    EXPECT_LT((*summoned)["position"][2].get<float>(), 17.0f - 10.0f);
    // Its tyre smoke reads the village's terrain, as the placed tractors' does.
    bool smokeSeen = false;
    for (const json& component : (*summoned)["components"]) {
        if (component["type"] != "RealisticTyreSmoke") continue;
        smokeSeen = true;
        EXPECT_EQ(component["terrain"], "Terrain");
    }
    EXPECT_TRUE(smokeSeen);
    // Out again: on foot beside it, the driving controls gone, the phone's popup cleared by the summons.
    EXPECT_TRUE((*player)["active"].get<bool>());
    EXPECT_FALSE((*drivingCanvas)["active"].get<bool>());
    const float dx = (*player)["position"][0].get<float>() - (*summoned)["position"][0].get<float>();
    const float dz = (*player)["position"][2].get<float>() - (*summoned)["position"][2].get<float>();
    EXPECT_LT(std::hypot(dx, dz), 4.0f);
    EXPECT_NEAR((*player)["position"][1].get<float>(), kVillageGround, 0.15f);
    for (const json& component : (*popup)["components"]) {
        if (component["type"] == "Text") {
            EXPECT_EQ(component["text"], "");
        }
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace village
