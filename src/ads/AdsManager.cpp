// The scheduler's rules, in the order they are tested, and its load and reload book-keeping.
#include "ads/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/AdsService.h"
#include "platform/services/IAdsSdk.h"

namespace game {

// Keeps one interstitial and one rewarded ad in hand and decides when each may be shown. Start
// gives the SDK its configuration, and the SDK's ready answer opens the gate in Load, which the
// first loads, network changes and closed ads all go through. Each load carries a number, and
// OnLoaded keeps an answer only while that number is the slot's newest. Scene loads lead to
// ShowSceneBasedInterstitial, while rewarded ads are shown on request. Callbacks that reach back
// into the manager hold a Ref, so one that arrives after it is gone finds nothing to act on.
engine::Ref<AdsManager>& AdsManager::Instance(engine::Engine& engine) { return engine.registry().Single<AdsManager>(); }

void AdsManager::Awake() {
    // A second copy returns before it registers itself, so the first one stays the instance.
    if (Instance(engine()).get() && Instance(engine()).get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<AdsManager>(this);
    // A child goes when its parent goes, so the root is what has to outlive scene changes.
    engine().DontDestroyOnLoad(transform().root().gameObject());
}

void AdsManager::Start() {
    // Without a service or a configuration the unit ids stay empty and isSdkReady stays false; the
    // listener and both sequences below still start.
    if (engine::AdsService* service = Service(); service && service->config()) {
        _interstitialUnitId = service->config()->interstitialUnitId;
        _rewardedUnitId = service->config()->rewardedUnitId;
        const engine::Ref<AdsManager> self(this);
        service->sdk().Initialize(*service->config(), [self] {
            AdsManager* manager = self.get();
            if (!manager) return;
            // Must be set before the two loads, because Load returns at once while it is false.
            manager->isSdkReady = true;
            manager->LoadInterstitialAd();
            manager->LoadRewardedAd();
        });
    }
    const engine::Ref<AdsManager> self(this);
    sceneListener = engine::SceneManager::AddSceneLoadedListener(
        [self](engine::Scene& scene, engine::LoadSceneMode mode) {
            if (AdsManager* manager = self.get()) manager->OnSceneLoaded(scene, mode);
        },
        this);
    StartSequence(CheckInternetChange());
    StartSequence(ClearLaunchFlagAfterDelay(kLaunchGraceSeconds));
}

void AdsManager::OnDestroy() {
    // Only the registered scheduler clears the entry; a duplicate being destroyed must not
    // unregister the live one.
    if (Instance(engine()).get() == this) Instance(engine()) = {};
    // Zero means no listener, as in a copy that never reached Start.
    if (sceneListener) engine::SceneManager::RemoveSceneLoadedListener(sceneListener);
    sceneListener = 0;
}

engine::AdsService* AdsManager::Service() const { return engine::AdsService::Of(engine()); }

engine::IAdsSdk* AdsManager::Sdk() const {
    engine::AdsService* service = Service();
    return service && service->config() ? &service->sdk() : nullptr;
}

engine::Reachability AdsManager::CurrentReachability() const {
    engine::AdsService* service = Service();
    // A missing service counts as no network, so both show methods decline.
    return service ? service->reachability().Current() : engine::Reachability::NotReachable;
}

bool AdsManager::IsInternetAvailable() const { return CurrentReachability() != engine::Reachability::NotReachable; }

engine::Sequence AdsManager::ClearLaunchFlagAfterDelay(float delay) {
    co_await engine::WaitSeconds(delay);
    isAppJustLaunched = false;
}

// Any change counts, also between mobile data and a local network: the ads held were fetched over the old one.
engine::Sequence AdsManager::CheckInternetChange() {
    // The state at the start is the baseline, not a change. After that only the values at each
    // look are compared: a switch at 3 s is seen at the 4 s look, and a drop that recovers between
    // two looks goes unnoticed. Losing the network is a change too, so it also drops both held ads
    // and asks for new ones.
    engine::Reachability last = CurrentReachability();
    for (;;) {
        co_await engine::WaitSeconds(kNetworkCheckSeconds);
        const engine::Reachability now = CurrentReachability();
        if (now == last) continue;
        last = now;
        LoadRewardedAd();
        LoadInterstitialAd();
    }
}

void AdsManager::LoadInterstitialAd() { Load(Slot::Interstitial); }

void AdsManager::LoadRewardedAd() { Load(Slot::Rewarded); }

void AdsManager::Load(Slot slot) {
    engine::IAdsSdk* sdk = Sdk();
    if (!sdk || !isSdkReady) return;  // no ads in this deployment, or the SDK's own ready answer loads them
    engine::AdId& held = Held(slot);
    // The old ad is released and the slot emptied before the request goes out, so IsReady answers
    // false for as long as the load runs.
    if (held != engine::kNoAd) sdk->Destroy(held);
    held = engine::kNoAd;
    // Raised before the SDK is called, so even an answer given during the call matches. If request
    // 1 is still running when a network change starts request 2, answer 1 finds 2 as the newest
    // and its ad is destroyed, while answer 2 is kept.
    const int request = slot == Slot::Interstitial ? ++interstitialRequest : ++rewardedRequest;
    const engine::Ref<AdsManager> self(this);
    // The SDK pointer is captured as well, because an ad that arrives after the manager is gone
    // still has to be released.
    auto done = [self, slot, request, sdk](engine::AdLoadResult result) {
        if (AdsManager* manager = self.get()) {
            manager->OnLoaded(slot, request, std::move(result));
        } else if (result.Succeeded()) {
            sdk->Destroy(result.ad);  // nobody keeps it any more
        }
    };
    const engine::AdRequest defaultRequest{};
    if (slot == Slot::Interstitial) {
        sdk->LoadInterstitial(_interstitialUnitId, defaultRequest, std::move(done));
    } else {
        sdk->LoadRewarded(_rewardedUnitId, defaultRequest, std::move(done));
    }
}

void AdsManager::OnLoaded(Slot slot, int request, engine::AdLoadResult result) {
    engine::IAdsSdk* sdk = Sdk();
    if (!sdk) return;
    const int newest = slot == Slot::Interstitial ? interstitialRequest : rewardedRequest;
    if (request != newest) {
        // A reload was asked for while this one ran: the newer answer is the one kept.
        if (result.Succeeded()) sdk->Destroy(result.ad);
        return;
    }
    if (!result.Succeeded()) {
        // A failure may come without error details; the warning then ends in an empty text.
        const std::string text = result.error ? result.error->message : std::string();
        if (slot == Slot::Interstitial) {
            engine::log::Warning("❌ Failed to load interstitial: {0}", text);
        } else {
            engine::log::Warning("❌ Failed to load rewarded ad: {0}", text);
        }
        return;  // no retry until the network changes or a close reloads
    }
    Held(slot) = result.ad;
    const engine::Ref<AdsManager> self(this);
    engine::AdEvents events;
    // Only the slot that was closed is reloaded. Its id is normally still held at this point, so
    // Load destroys the closed ad before asking for the next.
    events.onClosed = [self, slot] {
        AdsManager* manager = self.get();
        if (!manager) return;
        if (slot == Slot::Interstitial) {
            manager->LoadInterstitialAd();
        } else {
            manager->LoadRewardedAd();
        }
    };
    sdk->SetEvents(result.ad, std::move(events));
}

bool AdsManager::IsReady(Slot slot) const {
    engine::IAdsSdk* sdk = Sdk();
    // The id is tested first, so the SDK is never asked about kNoAd.
    return sdk && Held(slot) != engine::kNoAd && sdk->CanShow(Held(slot));
}

bool AdsManager::IsInterstitialAdReady() const { return IsReady(Slot::Interstitial); }

bool AdsManager::IsRewardedAdReady() const { return IsReady(Slot::Rewarded); }

void AdsManager::ShowSceneBasedInterstitial() {
    if (!IsInternetAvailable()) return;
    if (isAppJustLaunched) return;
    // The name comes from the active scene, not from the scene just loaded, which OnSceneLoaded
    // ignores.
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    if (scene == "MainMenu" || scene == "LoadingScene") return;
    if (!IsInterstitialAdReady()) return;
    engine::log::Info("🎬 Showing interstitial on scene change");
    // Sdk() needs no null test here, since the readiness check above is false without one.
    Sdk()->ShowInterstitial(_interstitialAd);
}

void AdsManager::ShowRewardedAd(std::function<void()> onSuccess, std::function<void()> onSkipped) {
    // A refusal calls onSkipped before this method returns, so callers must be ready for an answer
    // during their own call.
    if (!IsInternetAvailable() || !IsRewardedAdReady()) {
        engine::log::Warning("⚠ Rewarded Ad not ready");
        if (onSkipped) onSkipped();
        return;
    }
    // Both callbacks move into the SDK's handler, as the outcome can come long after this call. An
    // empty reward means the ad ended without one being earned.
    Sdk()->ShowRewarded(_rewardedAd, [onSuccess = std::move(onSuccess),
                                      onSkipped = std::move(onSkipped)](const std::optional<engine::AdReward>& reward) {
        if (reward) {
            engine::log::Info("✅ Reward earned");
            if (onSuccess) onSuccess();
        } else if (onSkipped) {
            onSkipped();
        }
    });
}

void AdsManager::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) { ShowSceneBasedInterstitial(); }

void AdsManager::Reflect(engine::TypeBuilder<AdsManager>& type) {
    using A = AdsManager;
    type.Field("isAppJustLaunched", &A::isAppJustLaunched)
        .Method("LoadInterstitialAd", &A::LoadInterstitialAd)
        .Method("LoadRewardedAd", &A::LoadRewardedAd)
        .Method("ShowSceneBasedInterstitial", &A::ShowSceneBasedInterstitial);
}

ENGINE_REGISTER_AS(AdsManager, "AdsManager")

}  // namespace game
