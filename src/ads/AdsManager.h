// The one advertising scheduler of the game: it survives scene loads, initialises the SDK, keeps one
// interstitial and one rewarded ad loaded, shows the interstitial after scene changes when its rules allow,
// reloads each ad after it is closed and both when the network changes, and offers rewarded ads. Its SDK,
// configuration and reachability come from the engine's ads service; without a configuration it shows none.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/AdsTypes.h"
#include "platform/services/NetworkReachability.h"

#include <functional>
#include <string>

namespace engine {
class AdsService;
class IAdsSdk;
}  // namespace engine

namespace game {

class AdsManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AdsManager, engine::Behaviour)

    // The live scheduler; missing while there is none. Later copies destroy their whole object at creation.
    // Kept in the engine's registry.
    static engine::Ref<AdsManager>& Instance(engine::Engine& engine);

    // Interstitials wait this many game seconds after the scheduler's first frame.
    static constexpr float kLaunchGraceSeconds = 10.0f;
    // Game seconds between two looks at the network.
    static constexpr float kNetworkCheckSeconds = 2.0f;

    bool isAppJustLaunched = true;  // set for the first 10 s of game time

    // The platform's network reachability is anything but "not reachable".
    bool IsInternetAvailable() const;
    // (Re)load one ad, dropping the one held.
    void LoadInterstitialAd();
    void LoadRewardedAd();
    // The ad is held and the SDK says it can be shown now.
    bool IsInterstitialAdReady() const;
    bool IsRewardedAdReady() const;
    // Shows the interstitial if the network is up, the launch grace is over, the active scene is neither
    // "MainMenu" nor "LoadingScene" and an interstitial is ready.
    void ShowSceneBasedInterstitial();
    // Shows the rewarded ad; exactly one of the callbacks (either may be empty) reports the outcome.
    void ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onSkipped);
    // Scene-loaded handler: asks for an interstitial.
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    engine::Sequence ClearLaunchFlagAfterDelay(float delay);
    engine::Sequence CheckInternetChange();

    // The ads held now (kNoAd while loading or after a failed load); for tests and the panel.
    engine::AdId interstitialAd() const { return _interstitialAd; }
    engine::AdId rewardedAd() const { return _rewardedAd; }
    const std::string& interstitialUnitId() const { return _interstitialUnitId; }
    const std::string& rewardedUnitId() const { return _rewardedUnitId; }

    static void Reflect(engine::TypeBuilder<AdsManager>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    enum class Slot { Interstitial, Rewarded };
    engine::AdsService* Service() const;
    // The SDK when the deployment has an ads configuration; null means no ads at all.
    engine::IAdsSdk* Sdk() const;
    engine::Reachability CurrentReachability() const;
    void Load(Slot slot);
    void OnLoaded(Slot slot, int request, engine::AdLoadResult result);
    engine::AdId& Held(Slot slot) { return slot == Slot::Interstitial ? _interstitialAd : _rewardedAd; }
    const engine::AdId& Held(Slot slot) const { return slot == Slot::Interstitial ? _interstitialAd : _rewardedAd; }
    bool IsReady(Slot slot) const;

    engine::AdId _interstitialAd = engine::kNoAd;
    engine::AdId _rewardedAd = engine::kNoAd;
    std::string _interstitialUnitId;  // from the deployment's configuration
    std::string _rewardedUnitId;
    // The newest load asked for per slot: an older load's late answer is released, not kept.
    int interstitialRequest = 0;
    int rewardedRequest = 0;
    bool isSdkReady = false;
    int sceneListener = 0;
};

}  // namespace game
