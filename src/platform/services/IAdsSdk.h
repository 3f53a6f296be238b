// The advertising SDK as the game's ad scheduler uses it: initialise, load and show interstitial and rewarded
// ads, hear about closes and rewards. Every callback runs on the main thread, from the MainThreadQueue.
#pragma once

#include "platform/services/AdsTypes.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct AdsConfig;

class IAdsSdk {
public:
    using InitializeDone = std::function<void()>;
    using LoadDone = std::function<void(AdLoadResult result)>;
    // Runs once per shown rewarded ad: with the reward when the user earned it, with std::nullopt when the ad
    // closed before that (the player skipped it). Runs before the ad's onClosed.
    using RewardDone = std::function<void(std::optional<AdReward> reward)>;

    virtual ~IAdsSdk() = default;

    // Prepares the SDK for `config.appId`; `done` runs once it is ready. Loads before that fail.
    virtual void Initialize(const AdsConfig& config, InitializeDone done) = 0;

    // Starts loading one ad of the placement `unitId`; `done` gets the ad or the error.
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request, LoadDone done) = 0;
    virtual void LoadRewarded(const std::string& unitId, const AdRequest& request, LoadDone done) = 0;

    // True when the ad is loaded, not shown yet, and nothing else covers the screen.
    virtual bool CanShow(AdId ad) const = 0;

    // Replaces the ad's event handlers; an unknown id is ignored.
    virtual void SetEvents(AdId ad, AdEvents events) = 0;

    // Shows the ad full screen. Showing an ad that cannot be shown logs a warning and does nothing.
    virtual void ShowInterstitial(AdId ad) = 0;
    virtual void ShowRewarded(AdId ad, RewardDone onReward) = 0;

    // Releases an ad the caller no longer keeps; it raises no further events (answers already posted to the
    // queue still run). Unknown ids are ignored.
    virtual void Destroy(AdId ad) = 0;
};

}  // namespace engine
