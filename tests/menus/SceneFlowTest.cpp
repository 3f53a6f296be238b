// From the main menu through the loading screen into the village, on the real content with uneven frames; the
// loading screen's progress display; the forwarder that skips the loading screen.
#include "ads/AdsRig.h"
#include "app/GameRig.h"
#include "menus/InstantSceneForwarder.h"
#include "menus/SceneLoader.h"
#include "menus/SimpleLoadingScreen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

TEST(LoadingScreenTest, ProgressShowsOnTheBarAndAsARoundedPercentage) {
    engine::Engine world;
    engine::GameObject& screen = world.CreateObject("Loading");
    auto& bar = world.CreateObject("Bar", &screen.transform()).AddComponent<engine::Slider>();
    auto& label = world.CreateObject("Percent", &screen.transform()).AddComponent<engine::Text>();
    auto& loading = screen.AddComponent<SimpleLoadingScreen>();
    loading.progressBar.Reset(&bar);
    loading.progressPercentage.Reset(&label);
    struct Case {
        float progress;  // the load operation's, which stops at 0.9 while held
        float bar;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 0.0f, "0%"},       {0.45f, 0.5f, "50%"}, {0.1125f, 0.125f, "12%"},  // 12.5 rounds to the even 12
        {0.1215f, 0.135f, "14%"},                                                  // 13.5 rounds to the even 14
        {0.9f, 1.0f, "100%"},     {1.0f, 1.0f, "100%"},
    };
    for (const Case& c : cases) {
        loading.ShowProgress(c.progress);
        EXPECT_NEAR(bar.value(), c.bar, 1e-5f) << c.progress;
        EXPECT_EQ(label.text, c.text) << c.progress;
    }
}

// The game's own road: the menu's play control, the loading scene, the village, with a pause left on.
TEST(SceneFlowTest, PlayGoesThroughTheLoadingSceneIntoTheVillageEvenFromAPause) {
    village::GameRig rig("MainMenu");
    ASSERT_TRUE(rig.loaded);
    std::vector<std::string> order;
    engine::SceneManager::AddSceneLoadedListener(
        [&](engine::Scene& scene, engine::LoadSceneMode) { order.push_back(scene.name); });
    rig.engine.time().timeScale = 0.0f;
    rig.ButtonAt("MenuCanvas/PlayButton").Press();

    double fullAt = -1.0;  // real time at which the bar first showed 100 %
    double arrivedAt = -1.0;
    while (rig.engine.time().realtimeSinceStartup < 5.0 && arrivedAt < 0.0) {
        rig.Frame();
        if (order.size() == 1 && fullAt < 0.0) {
            const auto& text = rig.Object("LoadingCanvas/ProgressBar/Percentage").GetComponent<engine::Text>()->text;
            if (text == "100%") fullAt = rig.engine.time().realtimeSinceStartup;
        }
        if (order.size() == 2) arrivedAt = rig.engine.time().realtimeSinceStartup;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"LoadingScene", "Village"}));
    EXPECT_EQ(SceneLoader::sceneToLoad(rig.engine), "Village");  // kept after use
    EXPECT_EQ(rig.engine.time().timeScale, 1.0f);
    ASSERT_GT(fullAt, 0.0);
    // The full bar holds half a second of real time, then the village takes over within a frame or two.
    EXPECT_GE(arrivedAt - fullAt, 0.5 - 1e-6);
    EXPECT_LE(arrivedAt - fullAt, 0.5 + 2.0 / 30.0);
}

// The menu's tractor-yard control opens the yard at once through the instant forwarder's scene, without the
// loading screen, and the yard is ready to drive.
TEST(SceneFlowTest, TheYardControlOpensTheTractorYardThroughTheInstantForwarder) {
    village::GameRig rig("MainMenu");
    ASSERT_TRUE(rig.loaded);
    std::vector<std::string> order;
    engine::SceneManager::AddSceneLoadedListener(
        [&](engine::Scene& scene, engine::LoadSceneMode) { order.push_back(scene.name); });
    rig.ButtonAt("MenuCanvas/YardButton").Press();
    for (int frame = 0; frame < 30 && order.size() < 2; ++frame) rig.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"InstantLoad", "TractorYard"}));
    EXPECT_EQ(SceneLoader::sceneToLoad(rig.engine), "TractorYard");
    EXPECT_NE(rig.engine.Find("Tractor"), nullptr);
    EXPECT_NE(rig.engine.Find("DrivingCanvas/AccelerateButton"), nullptr);
}

TEST(SceneFlowTest, AnEmptyTargetLeavesTheLoadingScreenAnimatingWithOneError) {
    engine::LogCapture log;
    village::GameRig rig("LoadingScene");
    std::vector<std::string> captions;
    rig.Seconds(2.0f, [&] {
        const std::string& text = rig.Object("LoadingCanvas/LoadingText").GetComponent<engine::Text>()->text;
        if (captions.empty() || captions.back() != text) captions.push_back(text);
    });
    EXPECT_EQ(log.Count("❌ SceneLoader.sceneToLoad is empty. Scene can't be loaded."), 1u);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LoadingScene");
    ASSERT_GE(captions.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 5),
              (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}

// A target that fails to load does not leave the screen at "100%" for good: it says what went wrong and goes back
// to the main menu, by itself after a few seconds or at once on Escape.
TEST(SceneFlowTest, AFailedLoadShowsTheErrorAndGoesBackToTheMenu) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "waiting");
        engine::LogCapture log;
        village::GameRig rig("MainMenu");
        ASSERT_TRUE(rig.loaded);
        SceneLoader::LoadSceneWithLoading(
            rig.engine, std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures/scenes/MissingTemplate.json");
        auto text = [&rig](const std::string& path) { return rig.Object(path).GetComponent<engine::Text>()->text; };
        while (rig.engine.time().realtimeSinceStartup < 5.0 &&
               !(engine::SceneManager::GetActiveScene().name == "LoadingScene" &&
                 text("LoadingCanvas/Error").size() > 0)) {
            rig.Frame();
        }
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "LoadingScene");
        EXPECT_EQ(text("LoadingCanvas/LoadingText"), "❌ MissingTemplate could not be loaded");
        EXPECT_EQ(text("LoadingCanvas/Error"),
                  "MissingTemplate.json: objects[1].template: expected a known template, not 'NoSuchShed'");
        rig.Seconds(1.0f);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "LoadingScene");
        EXPECT_EQ(text("LoadingCanvas/LoadingText"), "❌ MissingTemplate could not be loaded") << "no more dots";
        EXPECT_FALSE(rig.Object("LoadingCanvas/ProgressBar").activeSelf());
        EXPECT_NE(text("LoadingCanvas/Back").find("Escape"), std::string::npos);
        const double failedAt = rig.engine.time().realtimeSinceStartup;
        if (escape) {
            rig.input().InjectKey(engine::Key::Escape, true);
            rig.Frame();
            rig.input().InjectKey(engine::Key::Escape, false);
        }
        while (rig.engine.time().realtimeSinceStartup < failedAt + 10.0 &&
               engine::SceneManager::GetActiveScene().name != "MainMenu") {
            rig.Frame();
        }
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "MainMenu");
        const double back = rig.engine.time().realtimeSinceStartup - failedAt;
        if (escape) {
            EXPECT_LT(back, 0.2);
        } else {
            EXPECT_NEAR(back, SimpleLoadingScreen::kBackToMenuSeconds - 1.0, 0.2);
        }
        size_t errors = 0;
        for (const engine::LogEntry& entry : log.Entries()) errors += entry.level == engine::LogLevel::Error ? 1 : 0;
        EXPECT_EQ(errors, 1u) << "the failed load's own line, and nothing more";
    }
}

TEST(InstantSceneForwarderTest, LoadsTheTargetAtOnceAndAsksForAnInterstitial) {
    testing::AdsRig rig;
    rig.Seconds(11.0f);
    SceneLoader::sceneToLoad(rig.engine) = "Farm";
    rig.engine.CreateObject("Forwarder").AddComponent<InstantSceneForwarder>();
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Farm");
    // One interstitial: the forwarder's ask comes after the scheduler's own scene-loaded rule showed it.
    EXPECT_EQ(rig.CountCalls("ShowInterstitial(" + std::to_string(rig.ads->interstitialAd()) + ")"), 1);
    EXPECT_EQ(rig.log.Count("🎬 Showing interstitial on scene change"), 1u);

    SceneLoader::sceneToLoad(rig.engine) = "";
    rig.engine.CreateObject("Forwarder").AddComponent<InstantSceneForwarder>();
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Farm");
}

}  // namespace
}  // namespace game
