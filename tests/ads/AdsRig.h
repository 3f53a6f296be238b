// A headless engine with the scene manager on the test scenes and the ads service on the SDK double, the network
// forced up, a configuration in place, and one ad scheduler made in the first scene.
#pragma once

#include "ads/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/AdsService.h"
#include "support/TestAdsSdk.h"

#include <gtest/gtest.h>

#include <string>

namespace game::testing {

struct AdsRig {
    explicit AdsRig(bool withConfig = true) {
        engine::log::SetConsoleEnabled(false);
        engine::SceneManagerOptions scenes;
        scenes.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/tests/fixtures";
        scenes.waitForReadsEachFrame = true;
        manager = &engine.AddSubsystem<engine::SceneManager>(scenes);
        service = &engine.AddSubsystem<engine::AdsService>();
        if (withConfig) {
            engine::AdsConfig config;
            config.appId = "app-1";
            config.interstitialUnitId = "unit-i";
            config.rewardedUnitId = "unit-r";
            service->SetConfig(config);
        }
        auto double_ = std::make_unique<engine::TestAdsSdk>(service->queue());
        sdk = double_.get();
        service->SetSdk(std::move(double_));
        service->reachability().SetForced(engine::Reachability::ReachableViaLocalAreaNetwork);
        EXPECT_TRUE(manager->LoadNow("MainMenu").ok());
        ads = &engine.CreateObject("AdsManager").AddComponent<AdsManager>();
    }
    ~AdsRig() { engine::log::SetConsoleEnabled(true); }

    void Frame(float dt = 1.0f / 60.0f) { engine.Frame(dt); }
    // Frames of 1/60 s until `seconds` more of game time have passed.
    void Seconds(float seconds) {
        const double until = engine.time().time + seconds - 1e-4;
        while (engine.time().time < until) Frame();
    }
    // Loads a scene of the test list and runs the frame that replaces the current one.
    void LoadScene(const std::string& name) {
        engine::SceneManager::LoadScene(name);
        Frame();
    }
    void SetNetwork(engine::Reachability reachability) { service->reachability().SetForced(reachability); }
    int CountCalls(const std::string& call) const {
        int count = 0;
        for (const std::string& made : sdk->Calls()) count += made == call ? 1 : 0;
        return count;
    }

    engine::LogCapture log;
    engine::Engine engine;
    engine::SceneManager* manager = nullptr;
    engine::AdsService* service = nullptr;
    engine::TestAdsSdk* sdk = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace game::testing
