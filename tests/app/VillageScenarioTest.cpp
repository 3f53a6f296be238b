// The main road through the real village, played headless by the game program through scripted input: walk
// to the tractor, get in, drive it away, get out beside it. The state dump says where everything ended up.
#include "StateDump.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace village {
namespace {

using nlohmann::json;

TEST(VillageScenarioTest, WalkEnterDriveAndExitThroughScriptedInput) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-road-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string dumpFile = (folder / "state.json").string();
    const std::string command = std::string("'") + VILLAGE_BINARY + "' --headless --scene Village --script '" +
                                VILLAGE_SOURCE_DIR + "/assets/scripts/WalkEnterDriveExit.json' --seconds 14 --dump '" +
                                dumpFile + "' > '" + (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dumpFile);
    const json dump = json::parse(in);

    const json* tractor = FindDumpedObject(dump, "Tractor");
    const json* player = FindDumpedObject(dump, "Player");
    const json* drivingCanvas = FindDumpedObject(dump, "DrivingCanvas");
    ASSERT_TRUE(tractor && player && drivingCanvas);
    // Parked at z = 8 facing +z; driven five seconds forward.
    EXPECT_GT((*tractor)["position"][2].get<float>(), 8.0f + 15.0f);
    // Out again, on foot, standing on the ground on the tractor's right, and the driving controls are gone.
    EXPECT_TRUE((*player)["active"].get<bool>());
    EXPECT_FALSE((*drivingCanvas)["active"].get<bool>());
    EXPECT_NEAR((*player)["position"][1].get<float>(), kVillageGround, 0.15f);
    const float sideways = (*player)["position"][0].get<float>() - (*tractor)["position"][0].get<float>();
    const float along = (*player)["position"][2].get<float>() - (*tractor)["position"][2].get<float>();
    EXPECT_GT(sideways, 1.0f);
    EXPECT_LT(std::abs(along), 3.0f);
    std::filesystem::remove_all(folder);
}

// Runs the game program headless with `flags` and returns its state dump.
json RunGame(const std::filesystem::path& folder, const std::string& name, const std::string& flags) {
    const std::string dumpFile = (folder / (name + ".json")).string();
    const std::string command = std::string("'") + VILLAGE_BINARY + "' --headless " + flags + " --dump '" + dumpFile +
                                "' > '" + (folder / (name + ".log")).string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dumpFile);
    return json::parse(in, nullptr, false);
}

// With no time limit a scripted run ends a while after its last event: the exit tap at 11 s is seen through.
TEST(VillageScenarioTest, AScriptedRunGoesOnUntilWhatItsLastEventStartedIsDone) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-settle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const json dump = RunGame(
        folder, "settle",
        "--scene Village --script '" + std::string(VILLAGE_SOURCE_DIR) + "/assets/scripts/WalkEnterDriveExit.json'");
    const json* player = FindDumpedObject(dump, "Player");
    const json* drivingCanvas = FindDumpedObject(dump, "DrivingCanvas");
    ASSERT_TRUE(player && drivingCanvas);
    EXPECT_TRUE((*player)["active"].get<bool>());
    EXPECT_FALSE((*drivingCanvas)["active"].get<bool>());
    std::filesystem::remove_all(folder);
}

// A recording of a scripted drive holds the script's input: its replay ends in the same state, object for object.
TEST(VillageScenarioTest, ARecordedScriptedRunReplaysToTheSameState) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-replay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = (folder / "drive.rec").string();
    const json played = RunGame(folder, "played",
                                "--scene Village --script '" + std::string(VILLAGE_SOURCE_DIR) +
                                    "/assets/scripts/WalkEnterDriveExit.json' --record '" + recording + "'");
    const json replayed = RunGame(folder, "replayed", "--replay '" + recording + "'");
    ASSERT_TRUE(played.contains("objects") && replayed.contains("objects"));
    ASSERT_EQ(played["objects"].size(), replayed["objects"].size());
    for (size_t i = 0; i < played["objects"].size(); ++i) {
        EXPECT_EQ(played["objects"][i], replayed["objects"][i]) << played["objects"][i]["path"];
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace village
