// The tow rod in the real village, played headless by the game program through scripted input: walk up to the
// rod by the yard gate, pick it up (G), carry it 7 m into the yard and put it down (G) again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace village {
namespace {

using nlohmann::json;

const json* FindDumped(const json& dump, const std::string& path) {
    for (const json& object : dump["objects"]) {
        if (object["path"] == path) return &object;
    }
    return nullptr;
}

TEST(TowRodScenarioTest, ThePlayerCarriesTheRodIntoTheYardAndPutsItDownCrosswise) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-rod-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string dumpFile = (folder / "state.json").string();
    const std::string command = std::string("'") + VILLAGE_BINARY + "' --headless --scene Village --script '" +
                                VILLAGE_SOURCE_DIR + "/assets/scripts/CarryTowRod.json' --seconds 8 --dump '" +
                                dumpFile + "' > '" + (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dumpFile);
    const json dump = json::parse(in);

    const json* rod = FindDumped(dump, "TowRod");
    const json* player = FindDumped(dump, "Player");
    ASSERT_TRUE(rod && player);
    // It lay by the gate at z = 3; now it lies on the ground 1.5 m in front of the player, across the way.
    const float rodZ = (*rod)["position"][2].get<float>();
    EXPECT_GT(rodZ, 3.0f + 7.0f);
    EXPECT_NEAR((*rod)["position"][1].get<float>(), 0.05f, 0.05f);
    EXPECT_NEAR(rodZ - (*player)["position"][2].get<float>(), 1.5f, 0.3f);
    EXPECT_NEAR(std::fmod((*rod)["rotation"][1].get<float>() + 360.0f, 180.0f), 90.0f, 5.0f);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace village
