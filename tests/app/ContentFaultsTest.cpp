// Bad content met while the game runs: a scene that names a missing template or a missing sound clip, or a
// template that would make itself without end, fails to load with one line naming the file and the place, and
// the village that was running keeps running. Given on the command line, the same content exits with status 2.
#include "GameRig.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace village {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the game's content in a folder of its own, changed as a level designer might have changed it.
struct ChangedContent {
    ChangedContent() {
        static int counter = 0;
        folder = fs::temp_directory_path() /
                 ("village-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        fs::copy(GameRig::assetRoot(), folder, fs::copy_options::recursive);
    }
    ~ChangedContent() { fs::remove_all(folder); }

    // Changes every component of `type` in `file` (a path below the content folder) with `change`.
    void Change(const std::string& file, const std::string& type, const std::function<void(json&)>& change) {
        const fs::path path = folder / file;
        json content = json::parse(std::ifstream(path));
        int changed = 0;
        std::function<void(json&)> visit = [&](json& node) {
            if (node.is_object() && node.value("type", "") == type) {
                change(node);
                ++changed;
            }
            if (node.is_structured()) {
                for (json& item : node) visit(item);
            }
        };
        visit(content);
        ASSERT_GT(changed, 0) << "no " << type << " in " << file;
        std::ofstream(path) << content.dump(2);
    }
    // Adds `component` to the root of the template file `file`.
    void AddToRoot(const std::string& file, const json& component) {
        const fs::path path = folder / file;
        json content = json::parse(std::ifstream(path));
        content["root"]["components"].push_back(component);
        std::ofstream(path) << content.dump(2);
    }

    // Runs the game on this content; its exit status and what it printed.
    int Run(const std::string& flags, std::string& output) const {
        const fs::path log = folder / "run.log";
        const std::string command = "XDG_CONFIG_HOME='" + folder.string() + "' timeout 120 '" + VILLAGE_BINARY +
                                    "' --headless --assets '" + folder.string() + "' " + flags + " > '" + log.string() +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        std::stringstream text;
        text << std::ifstream(log).rdbuf();
        output = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path folder;
};

// Content that would build itself without end, or hands a template of the wrong kind to code that copies it:
// a car whose exhaust puff is the car, two tyre-smoke templates that make each other, the AI list's row set to
// the tractor (whose AI switch registers a new row, which is a tractor...), an emitter allowed two billion
// particles. Each is refused before anything runs: exit 2 and one line naming the file and the field.
TEST(ContentFaultsTest, ContentThatWouldBuildItselfWithoutEndExitsTwoNamingTheFileAndTheField) {
    const struct {
        const char* what;
        std::function<void(ChangedContent&)> change;
        const char* file;  // the start of the line's place (indices of Village.json move as the village grows)
        const char* line;  // the field and what was expected
    } cases[] = {
        {"the car's exhaust puff is the car",
         [](ChangedContent& c) {
             c.Change("templates/Car.json", "ExhaustSmokeController", [](json& e) {
                 e["exhaustPrefab"] = {{"template", "Car"}};
             });
         },
         "Car.json: root.components[",
         "].exhaustPrefab: expected a template whose root carries a ParticleSystem, but 'Car' has none"},
        {"two tyre-smoke templates make each other",
         [](ChangedContent& c) {
             c.AddToRoot("templates/TyreSmokeDirt.json",
                         {{"type", "RealisticTyreSmoke"}, {"dirtSmokePrefab", {{"template", "TyreSmokeGrass"}}}});
             c.AddToRoot("templates/TyreSmokeGrass.json",
                         {{"type", "RealisticTyreSmoke"}, {"grassSmokePrefab", {{"template", "TyreSmokeDirt"}}}});
         },
         "TyreSmokeDirt.json: root.components[1].",
         "dirtSmokePrefab: expected a template that does not contain itself, but 'TyreSmokeGrass' makes "
         "'TyreSmokeDirt', which makes 'TyreSmokeGrass' again"},
        {"the AI list's row is the tractor",
         [](ChangedContent& c) {
             c.Change("scenes/Village.json", "UniversalAIToggleButton", [](json& u) {
                 u["vehicleCheckboxPrefab"] = {{"template", "Tractor"}};
             });
         },
         "Village.json: objects[",
         "].vehicleCheckboxPrefab: expected a template whose root carries a Toggle, but 'Tractor' has none"},
        {"an emitter allowed two billion particles at a high rate",
         [](ChangedContent& c) {
             c.Change("templates/ExhaustSmoke.json", "ParticleSystem", [](json& p) {
                 p["maxParticles"] = 2147483647;
                 p["rateOverTime"] = 1e30;
             });
         },
         "ExhaustSmoke.json: root.components[", "].maxParticles: expected a number from 0 to 100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChangedContent content;
        c.change(content);
        std::string output;
        EXPECT_EQ(content.Run("--scene Village --frames 30", output), 2) << output;
        EXPECT_NE(output.find(c.file), std::string::npos) << output;
        EXPECT_NE(output.find(c.line), std::string::npos) << output;
        size_t errors = 0;
        for (size_t at = output.find("[E]"); at != std::string::npos; at = output.find("[E]", at + 1)) ++errors;
        EXPECT_EQ(errors, 1u) << output;
    }
}

TEST(ContentFaultsTest, ALaterSceneWithAMissingTemplateOrClipFailsInOneLineAndTheVillageRunsOn) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    const engine::GameObject* player = game.engine.Find("Player");
    ASSERT_NE(player, nullptr);
    auto& scenes = *game.engine.GetSubsystem<engine::SceneManager>();
    const std::string fixtures = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures/scenes/";
    const struct {
        const char* scene;
        const char* file;  // the file the line names
        const char* names;
    } cases[] = {
        {"MissingTemplate.json", "MissingTemplate.json", "'NoSuchShed'"},
        {"MissingClip.json", "MissingClip.json", "'NoSuchSong'"},
        {"SelfMakingTemplate.json", "SelfMakingSmoke.json: root.components[1].exhaustPrefab",
         "'SelfMakingSmoke' makes 'SelfMakingSmoke' again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::LogCapture capture;
        EXPECT_FALSE(scenes.LoadNow(fixtures + c.scene).ok());
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.ContainsFragment(c.file));
        EXPECT_TRUE(capture.ContainsFragment(c.names));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Village");
        EXPECT_EQ(game.engine.Find("Player"), player);
        game.Seconds(0.5f);  // and it plays on
    }
}

// A broken village reached from the main menu: the loading screen says it failed and Escape brings the menu back
// (before, it stayed at "Loading... 100%" for good with Escape dead).
TEST(ContentFaultsTest, ABrokenVillageReachedFromTheMenuGoesBackToTheMenuOnEscape) {
    ChangedContent content;
    content.Change("scenes/Village.json", "UniversalAIToggleButton", [](json& u) {
        u["vehicleCheckboxPrefab"] = {{"template", "Tractor"}};
    });
    const fs::path script = content.folder / "play-then-escape.json";
    std::ofstream(script) << R"({"clock": "real", "coordinates": "reference",
        "events": [{"at": 1.0, "tap": [380, 580]}, {"at": 4.0, "key": "Escape"}]})";
    std::string output;
    ASSERT_EQ(content.Run("--script '" + script.string() + "'", output), 0) << output;
    std::vector<std::string> scenes;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("' loaded from ") != std::string::npos) scenes.push_back(line.substr(line.find("Scene '")));
        if (line.find("couldn't be loaded") != std::string::npos) scenes.push_back("failed");
    }
    ASSERT_EQ(scenes.size(), 4u) << output;
    EXPECT_EQ(scenes[0].rfind("Scene 'MainMenu'", 0), 0u);
    EXPECT_EQ(scenes[1].rfind("Scene 'LoadingScene'", 0), 0u);
    EXPECT_EQ(scenes[2], "failed");
    EXPECT_EQ(scenes[3].rfind("Scene 'MainMenu'", 0), 0u);
}

}  // namespace
}  // namespace village
