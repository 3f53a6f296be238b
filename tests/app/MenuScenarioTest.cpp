// The game from its launch, played headless by the program through scripted input: the main menu's play
// control, the loading screen, the village (where the interstitial shows once the launch grace is over and the
// player closes it), Escape twice, the pause control, and back to the main menu. The log holds the scenes and the
// ad decisions in their order.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace village {
namespace {

// The lines of `text` that mention a scene load or an interstitial, in order.
std::vector<std::string> SceneAndAdLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find("🎬") != std::string::npos) lines.push_back("interstitial");
        const auto at = line.find("Scene '");
        if (at != std::string::npos && line.find("' loaded from") != std::string::npos) {
            lines.push_back(line.substr(at + 7, line.find('\'', at + 7) - at - 7));
        }
    }
    return lines;
}

TEST(MenuScenarioTest, MenuPlayLoadingVillagePauseAndBackToTheMenu) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-menu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "village");
    // The ads see a network whatever this machine has, through the game's own forcing setting.
    std::ofstream(folder / "village" / "settings.json") << R"({"forceReachability": "local network"})";
    const std::string dumpFile = (folder / "state.json").string();
    const std::string logFile = (folder / "run.log").string();
    const std::string command = "XDG_CONFIG_HOME='" + folder.string() + "' '" + VILLAGE_BINARY +
                                "' --headless --script '" + VILLAGE_SOURCE_DIR +
                                "/assets/scripts/MenuToVillageAndBack.json' --dump '" + dumpFile + "' > '" + logFile +
                                "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream logIn(logFile);
    const std::string log((std::istreambuf_iterator<char>(logIn)), std::istreambuf_iterator<char>());

    // No interstitial after the menu or the loading scene; one in the village; none on the way back.
    EXPECT_EQ(SceneAndAdLines(log),
              (std::vector<std::string>{"MainMenu", "LoadingScene", "Village", "interstitial", "MainMenu"}))
        << log;
    std::ifstream dumpIn(dumpFile);
    const nlohmann::json dump = nlohmann::json::parse(dumpIn);
    EXPECT_EQ(dump["activeScene"]["name"], "MainMenu");
    // The player closed the house ad before pausing: its panel is down in the menu.
    int panels = 0;
    for (const nlohmann::json& object : dump["objects"]) {
        if (object["path"] != "AdsManager/HouseAdCanvas/HouseAd") continue;
        ++panels;
        EXPECT_FALSE(object["active"].get<bool>());
    }
    EXPECT_EQ(panels, 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace village
