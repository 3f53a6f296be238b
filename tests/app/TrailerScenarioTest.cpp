// Hitching, towing, tipping and unhitching in the real village, played headless by the game program through
// scripted input: back the yard tractor onto the trailer beside the yard, hitch it, tow it through the yard
// with a U-turn at full lock and out again (about 50 m), raise the lift until the bed tips, lower it, unhitch.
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

float At(const json& object, const char* field, int axis) { return object[field][axis].get<float>(); }

// Degrees away from zero, either way round (Euler angles come as 0..360).
float Tilt(float degrees) { return std::abs(std::remainder(degrees, 360.0f)); }

struct PlayedRun {
    json dump;
    std::string log;
};

PlayedRun PlayFor(float seconds, const std::filesystem::path& folder) {
    const std::string tag = std::to_string(static_cast<int>(seconds * 10));
    const std::string dumpFile = (folder / ("state-" + tag + ".json")).string();
    const std::string logFile = (folder / ("run-" + tag + ".log")).string();
    const std::string command = std::string("'") + VILLAGE_BINARY + "' --headless --scene Village --script '" +
                                VILLAGE_SOURCE_DIR + "/assets/scripts/HitchTowTipDetach.json' --seconds " +
                                std::to_string(seconds) + " --dump '" + dumpFile + "' > '" + logFile + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    PlayedRun run;
    std::ifstream dumpIn(dumpFile);
    run.dump = json::parse(dumpIn);
    std::ifstream logIn(logFile);
    std::stringstream text;
    text << logIn.rdbuf();
    run.log = text.str();
    return run;
}

TEST(TrailerScenarioTest, BackOntoTheTrailerHitchTowThroughAUTurnTipLowerAndUnhitch) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-trailer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);

    // Mid-run: hitched behind the tractor out on the lane, lift raised, bed tipped.
    const PlayedRun tipped = PlayFor(29.0f, folder);
    const json* tractor = FindDumpedObject(tipped.dump, "Tractor");
    const json* trailer = FindDumpedObject(tipped.dump, "Trailer");
    const json* bed = FindDumpedObject(tipped.dump, "Trailer/Body/Bed");
    const json* detach = FindDumpedObject(tipped.dump, "Trailer/TrailerControls/DetachTrailerButton");
    ASSERT_TRUE(tractor && trailer && bed && detach);
    EXPECT_NE(tipped.log.find("✅ LiftPatti assigned."), std::string::npos);
    EXPECT_NE(tipped.log.find("✅ Trailer attached smoothly."), std::string::npos);
    EXPECT_TRUE((*detach)["active"].get<bool>());
    EXPECT_NEAR(At(*bed, "localRotation", 0), 35.0f, 0.5f);
    // Turned round: both now head back out of the yard (toward -z), the trailer still on its wheels behind.
    EXPECT_LT(At(*tractor, "position", 2), -30.0f);
    EXPECT_LT(Tilt(At(*tractor, "rotation", 1) - 180.0f), 15.0f);
    EXPECT_LT(Tilt(At(*trailer, "rotation", 1) - At(*tractor, "rotation", 1)), 5.0f);
    EXPECT_LT(Tilt(At(*trailer, "rotation", 0)), 3.0f);
    EXPECT_LT(Tilt(At(*trailer, "rotation", 2)), 3.0f);
    EXPECT_NEAR(At(*trailer, "position", 1), kVillageGround + 0.05f, 0.1f);

    // The end: lift down, bed down, unhitched, level, where the drive left it.
    const PlayedRun done = PlayFor(41.0f, folder);
    trailer = FindDumpedObject(done.dump, "Trailer");
    bed = FindDumpedObject(done.dump, "Trailer/Body/Bed");
    const json* attach = FindDumpedObject(done.dump, "Trailer/TrailerControls/AttachTrailerButton");
    detach = FindDumpedObject(done.dump, "Trailer/TrailerControls/DetachTrailerButton");
    ASSERT_TRUE(trailer && bed && attach && detach);
    EXPECT_NE(done.log.find("❌ Trailer detached."), std::string::npos);
    EXPECT_TRUE((*attach)["active"].get<bool>());  // still in the zone: it can be hitched again
    EXPECT_FALSE((*detach)["active"].get<bool>());
    EXPECT_NEAR(At(*bed, "localRotation", 0), 0.0f, 0.01f);
    EXPECT_LT(Tilt(At(*trailer, "rotation", 0)), 0.01f);
    EXPECT_LT(Tilt(At(*trailer, "rotation", 2)), 0.01f);
    EXPECT_NEAR(At(*trailer, "position", 1), kVillageGround + 0.05f, 0.02f);
    // Where this drive takes it in the village as built: out through the yard entrance, onto the lane.
    EXPECT_NEAR(At(*trailer, "position", 0), 38.9f, 1.0f);
    EXPECT_NEAR(At(*trailer, "position", 2), -33.1f, 1.0f);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace village
