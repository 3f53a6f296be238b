// Plain data passed between the game's ad scheduler and an advertising SDK: ad ids, requests, errors, rewards.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

enum class AdFormat { Interstitial, Rewarded };

// An SDK's handle of one loaded ad. Ids are never reused, so a stale id simply finds nothing. 0 is no ad.
using AdId = std::uint64_t;
constexpr AdId kNoAd = 0;

// A default request: no targeting and no extras. Kept as a type so SDKs that take options can grow it.
struct AdRequest {};

struct AdError {
    std::string message;  // readable text for the warning line
};

struct AdReward {
    double amount = 0.0;  // how much of `type` the player earned
    std::string type;     // what is earned, from configuration ("coins")
};

// The answer to a load: an ad, or an error (an SDK may also answer with neither, which is a failure too).
struct AdLoadResult {
    AdId ad = kNoAd;
    std::optional<AdError> error;
    bool Succeeded() const { return ad != kNoAd && !error; }
};

// Full-screen events of one ad, run on the main thread.
struct AdEvents {
    std::function<void()> onShown;   // the ad covers the screen
    std::function<void()> onClosed;  // the user closed it; the ad cannot be shown again
};

}  // namespace engine
