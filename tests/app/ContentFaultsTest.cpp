// Bad content met while the game runs: a scene that names a missing template or a missing sound clip fails to
// load with one line naming the file and the place, and the village that was running keeps running.
#include "GameRig.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace village {
namespace {

TEST(ContentFaultsTest, ALaterSceneWithAMissingTemplateOrClipFailsInOneLineAndTheVillageRunsOn) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    const engine::GameObject* player = game.engine.Find("Player");
    ASSERT_NE(player, nullptr);
    auto& scenes = *game.engine.GetSubsystem<engine::SceneManager>();
    const std::string fixtures = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures/scenes/";
    const struct {
        const char* file;
        const char* names;
    } cases[] = {
        {"MissingTemplate.json", "'NoSuchShed'"},
        {"MissingClip.json", "'NoSuchSong'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine::LogCapture capture;
        EXPECT_FALSE(scenes.LoadNow(fixtures + c.file).ok());
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_TRUE(capture.ContainsFragment(c.file));
        EXPECT_TRUE(capture.ContainsFragment(c.names));
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Village");
        EXPECT_EQ(game.engine.Find("Player"), player);
        game.Seconds(0.5f);  // and it plays on
    }
}

}  // namespace
}  // namespace village
