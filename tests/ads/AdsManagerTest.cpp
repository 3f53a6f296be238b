// The ad scheduler on the SDK double: when interstitials show after scene loads, how the ads are reloaded, and
// what a rewarded ad reports.
#include "ads/AdsRig.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using testing::AdsRig;
constexpr const char* kShowing = "🎬 Showing interstitial on scene change";

TEST(AdsManagerTest, LoadsBothAdsOnceTheSdkIsReadyAndSurvivesSceneLoads) {
    AdsRig rig;
    rig.Seconds(0.1f);
    EXPECT_TRUE(rig.sdk->IsInitialized());
    EXPECT_TRUE(rig.ads->IsInterstitialAdReady());
    EXPECT_TRUE(rig.ads->IsRewardedAdReady());
    rig.LoadScene("Farm");
    EXPECT_EQ(AdsManager::Instance(rig.engine).get(), rig.ads);
    // A copy in a later scene removes itself at creation and leaves the first one in charge.
    engine::GameObject& copy = rig.engine.CreateObject("SecondAds");
    copy.AddComponent<AdsManager>();
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_EQ(AdsManager::Instance(rig.engine).get(), rig.ads);
}

// Scene loads at different moments after the scheduler's first frame, into ordinary and excluded scenes.
TEST(AdsManagerTest, InterstitialOnlyAfterTheLaunchGraceAndNeverOnTheMenuOrLoadingScene) {
    struct Case {
        float after;        // game seconds after the first frame
        const char* scene;  // loaded then
        bool shows;
    };
    const Case cases[] = {
        {5.0f, "Farm", false},           // still in the launch grace
        {15.0f, "Farm", true},           // network up, ad ready, ordinary scene
        {15.0f, "LoadingScene", false},  // the loading scene is excluded
        {15.0f, "MainMenu", false},      // and so is the main menu
    };
    for (const Case& c : cases) {
        AdsRig rig;
        rig.Seconds(c.after);
        rig.LoadScene(c.scene);
        EXPECT_EQ(rig.log.Count(kShowing), c.shows ? 1u : 0u) << c.scene << " at " << c.after << " s";
        EXPECT_EQ(rig.sdk->ShowingAd() != engine::kNoAd, c.shows) << c.scene << " at " << c.after << " s";
    }
}

TEST(AdsManagerTest, NoInterstitialWithoutNetworkAndAClosedOneIsReplaced) {
    AdsRig rig;
    rig.Seconds(11.0f);
    rig.SetNetwork(engine::Reachability::NotReachable);
    rig.LoadScene("Farm");
    EXPECT_EQ(rig.sdk->ShowingAd(), engine::kNoAd);

    rig.SetNetwork(engine::Reachability::ReachableViaLocalAreaNetwork);
    rig.Seconds(2.1f);  // the watcher notices the change and reloads both
    rig.LoadScene("Farm");
    const engine::AdId shown = rig.sdk->ShowingAd();
    ASSERT_NE(shown, engine::kNoAd);
    rig.sdk->CloseShown();
    rig.Frame();
    rig.Frame();
    EXPECT_NE(rig.ads->interstitialAd(), shown);
    EXPECT_TRUE(rig.ads->IsInterstitialAdReady());
    EXPECT_EQ(rig.CountCalls("Destroy(" + std::to_string(shown) + ")"), 1);
}

TEST(AdsManagerTest, ANetworkChangeReloadsRewardedFirstThenInterstitialDiscardingTheHeldAds) {
    AdsRig rig;
    rig.SetNetwork(engine::Reachability::ReachableViaCarrierDataNetwork);
    rig.Seconds(0.5f);
    const engine::AdId oldInterstitial = rig.ads->interstitialAd();
    const engine::AdId oldRewarded = rig.ads->rewardedAd();
    const size_t before = rig.sdk->Calls().size();
    rig.SetNetwork(engine::Reachability::ReachableViaLocalAreaNetwork);
    rig.Seconds(2.0f);
    const std::vector<std::string> calls(rig.sdk->Calls().begin() + static_cast<long>(before), rig.sdk->Calls().end());
    const std::vector<std::string> expected{"Destroy(" + std::to_string(oldRewarded) + ")", "LoadRewarded(unit-r)",
                                            "Destroy(" + std::to_string(oldInterstitial) + ")",
                                            "LoadInterstitial(unit-i)"};
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), expected);
    EXPECT_TRUE(rig.ads->IsInterstitialAdReady());
    EXPECT_TRUE(rig.ads->IsRewardedAdReady());
}

TEST(AdsManagerTest, AFailedInterstitialLoadWaitsForTheNextNetworkChange) {
    AdsRig rig;
    rig.sdk->SetLoadOutcome(engine::AdFormat::Interstitial, engine::TestAdsSdk::Outcome::Fail, "No fill");
    rig.Seconds(11.0f);
    EXPECT_TRUE(rig.log.Contains("❌ Failed to load interstitial: No fill"));
    EXPECT_EQ(rig.CountCalls("LoadInterstitial(unit-i)"), 1);  // no retry of its own
    rig.LoadScene("Farm");
    EXPECT_EQ(rig.sdk->ShowingAd(), engine::kNoAd);

    rig.sdk->SetLoadOutcome(engine::AdFormat::Interstitial, engine::TestAdsSdk::Outcome::Succeed);
    rig.SetNetwork(engine::Reachability::ReachableViaCarrierDataNetwork);
    rig.Seconds(2.1f);
    EXPECT_EQ(rig.CountCalls("LoadInterstitial(unit-i)"), 2);
    EXPECT_TRUE(rig.ads->IsInterstitialAdReady());
}

// A reload asked for while one is on its way: only the newest answer is kept, the older ad is released.
TEST(AdsManagerTest, AnOlderLoadAnsweringLateIsReleasedNotKept) {
    AdsRig rig;
    rig.sdk->SetLoadOutcome(engine::AdFormat::Interstitial, engine::TestAdsSdk::Outcome::Hold);
    rig.Seconds(0.1f);
    rig.ads->LoadInterstitialAd();
    ASSERT_TRUE(rig.sdk->SucceedPending(engine::AdFormat::Interstitial));  // the first, stale load
    ASSERT_TRUE(rig.sdk->SucceedPending(engine::AdFormat::Interstitial));
    rig.Frame();
    EXPECT_TRUE(rig.ads->IsInterstitialAdReady());
    EXPECT_EQ(rig.sdk->LiveAds(), 2u);  // the kept interstitial and the rewarded ad
}

TEST(AdsManagerTest, RewardedAdReportsExactlyOneOutcome) {
    struct Case {
        const char* what;
        bool network;
        bool earn;  // the player watches to the end (else closes it early)
        bool success;
    };
    const Case cases[] = {
        {"watched to the end", true, true, true},
        {"closed early", true, false, false},
        {"no network", false, false, false},
    };
    for (const Case& c : cases) {
        AdsRig rig;
        rig.Seconds(0.1f);
        if (!c.network) rig.SetNetwork(engine::Reachability::NotReachable);
        int successes = 0;
        int skips = 0;
        rig.ads->ShowRewardedAd([&] { ++successes; }, [&] { ++skips; });
        if (rig.sdk->ShowingAd() != engine::kNoAd) {
            if (c.earn) rig.sdk->EarnReward({1.0, "coins"});
            rig.sdk->CloseShown();
        }
        rig.Frame();
        rig.Frame();
        EXPECT_EQ(successes, c.success ? 1 : 0) << c.what;
        EXPECT_EQ(skips, c.success ? 0 : 1) << c.what;
        EXPECT_EQ(rig.log.Contains("✅ Reward earned"), c.success) << c.what;
        EXPECT_EQ(rig.log.Contains("⚠ Rewarded Ad not ready"), !c.network) << c.what;
        if (c.network) {
            EXPECT_TRUE(rig.ads->IsRewardedAdReady()) << c.what << ": reloaded after the close";
        }
    }
}

TEST(AdsManagerTest, WithoutAConfigurationThereAreNoAdsAndNoSdkCalls) {
    AdsRig rig(/*withConfig=*/false);
    rig.Seconds(11.0f);
    rig.LoadScene("Farm");
    int skips = 0;
    rig.ads->ShowRewardedAd(nullptr, [&] { ++skips; });
    EXPECT_TRUE(rig.sdk->Calls().empty());
    EXPECT_EQ(skips, 1);
}

TEST(AdsManagerTest, ABadConfigurationFileIsOneLineAndNoConfiguration) {
    engine::LogCapture log;
    engine::log::SetConsoleEnabled(false);
    const std::string file = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures/scenes/Minimal.json";
    engine::Engine engine;
    engine::AdsServiceSettings settings;
    settings.configFile = file;
    auto& service = engine.AddSubsystem<engine::AdsService>(settings);
    engine::log::SetConsoleEnabled(true);
    EXPECT_FALSE(service.config());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(file), std::string::npos);
}

// The launch countdown and the network watcher wait in game time: a paused game holds them.
TEST(AdsManagerTest, APausedGameHoldsTheLaunchGrace) {
    AdsRig rig;
    rig.Frame();
    rig.engine.time().timeScale = 0.0f;
    for (int i = 0; i < 60 * 12; ++i) rig.Frame();
    EXPECT_TRUE(rig.ads->isAppJustLaunched);
    rig.engine.time().timeScale = 1.0f;
    rig.Seconds(10.1f);
    EXPECT_FALSE(rig.ads->isAppJustLaunched);
}

}  // namespace
}  // namespace game
