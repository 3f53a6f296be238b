// The house ad on screen: the scheduler's interstitial appears as the full-screen panel, its close button works
// only after the countdown (in real time, so a paused game does not hold it), and a closed ad is replaced.
#include "ads/AdsManager.h"
#include "ads/HouseAdPanel.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/AdsService.h"
#include "platform/services/HouseAdsService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(HouseAdPanelTest, TheInterstitialIsAPanelThePlayerClosesAfterTheCountdown) {
    engine::LogCapture log;
    engine::Engine world;
    engine::SceneManagerOptions scenes;
    scenes.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures";
    auto& manager = world.AddSubsystem<engine::SceneManager>(scenes);
    engine::AdsServiceSettings settings;
    settings.configFile = std::string(VILLAGE_SOURCE_DIR) + "/assets/config/ads.json";
    settings.forcedReachability = "local network";
    auto& service = world.AddSubsystem<engine::AdsService>(settings);
    ASSERT_TRUE(service.config());
    ASSERT_TRUE(manager.LoadNow("MainMenu").ok());
    engine::GameObject& root = world.CreateObject("AdsManager");
    auto& ads = root.AddComponent<AdsManager>();
    engine::GameObject& canvas = world.CreateObject("HouseAdCanvas", &root.transform());
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::RectTransform>();
    auto& panel = canvas.AddComponent<HouseAdPanel>();

    const auto frames = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.Frame(1.0f / 60.0f);
    };
    frames(11.0f);
    EXPECT_FALSE(panel.isShown());
    engine::SceneManager::LoadScene("Farm");
    frames(0.1f);
    ASSERT_TRUE(panel.isShown());
    const engine::AdId first = ads.interstitialAd();
    EXPECT_EQ(panel.StatusText(), "You can close this ad in 5 s");

    // The game is paused underneath: the countdown runs on all the same.
    world.time().timeScale = 0.0f;
    frames(2.0f);
    panel.CloseAd();
    EXPECT_TRUE(panel.isShown()) << "closed during the countdown";
    frames(3.1f);
    // ✖ CLOSE stands inside the card, not over its edge.
    const auto corners = [&](const char* path) {
        return world.Find(path)->GetComponent<engine::RectTransform>()->GetScreenCorners();
    };
    const auto card = corners("AdsManager/HouseAdCanvas/HouseAd/Card");
    const auto close = corners("AdsManager/HouseAdCanvas/HouseAd/Card/CloseAdButton");
    for (const engine::Vector2& corner : close) {
        EXPECT_GE(corner.x, card[0].x);
        EXPECT_LE(corner.x, card[2].x);
        EXPECT_GE(corner.y, card[0].y);
        EXPECT_LE(corner.y, card[2].y);
    }
    panel.CloseAd();
    frames(0.1f);
    EXPECT_FALSE(panel.isShown());
    EXPECT_TRUE(ads.IsInterstitialAdReady());
    EXPECT_NE(ads.interstitialAd(), first);
}

}  // namespace
}  // namespace game
