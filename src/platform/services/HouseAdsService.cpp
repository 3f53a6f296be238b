// House ads: loading from configuration, the panel's countdown and reward clock, and closing.
#include "platform/services/HouseAdsService.h"

#include <algorithm>

namespace engine {

// Runs the game's own ads as a panel state that Tick moves forward and Close ends. Load checks the
// unit and leaves the ad to `ads_`; a show that `ads_` accepts goes on to Open, which starts a
// fresh panel. Tick adds real time, grants the reward when due and refreshes the countdown that
// decides whether Close works. Initialize must come first, since loads before it fail.
void HouseAdsService::Initialize(const AdsConfig& config, InitializeDone done) {
    config_ = config;
    isInitialized_ = true;
    queue_.Post([done = std::move(done)] {
        if (done) done();
    });
}

void HouseAdsService::LoadInterstitial(const std::string& unitId, const AdRequest&, LoadDone done) {
    Load(AdFormat::Interstitial, unitId, config_.interstitialUnitId, done);
}

void HouseAdsService::LoadRewarded(const std::string& unitId, const AdRequest&, LoadDone done) {
    Load(AdFormat::Rewarded, unitId, config_.rewardedUnitId, done);
}

// The id must be the one configured for this format, so an interstitial id is refused for a
// rewarded load unless both share it. The empty check matters when no unit is configured, as two
// empty ids would otherwise match.
void HouseAdsService::Load(AdFormat format, const std::string& unitId, const std::string& expectedUnitId,
                           const LoadDone& done) {
    if (!isInitialized_) {
        ads_.PostFailed("house ads are not initialised", done);
    } else if (unitId.empty() || unitId != expectedUnitId) {
        ads_.PostFailed("unknown ad unit \"" + unitId + "\"", done);
    } else {
        ads_.AddLoaded(format, unitId, done);
    }
}

void HouseAdsService::ShowInterstitial(AdId ad) {
    if (ads_.Show(ad, AdFormat::Interstitial, nullptr)) Open(ad, AdFormat::Interstitial);
}

void HouseAdsService::ShowRewarded(AdId ad, RewardDone onReward) {
    if (ads_.Show(ad, AdFormat::Rewarded, std::move(onReward))) Open(ad, AdFormat::Rewarded);
}

void HouseAdsService::Open(AdId ad, AdFormat format) {
    panel_ = HouseAdsPanel{};
    panel_.isVisible = true;
    panel_.ad = ad;
    panel_.format = format;
    panel_.unitId = ads_.Find(ad)->unitId;
    UpdateCountdown();
}

void HouseAdsService::Destroy(AdId ad) {
    // Destroying the ad on screen takes the panel down without a close event: the owner asked for it.
    if (panel_.isVisible && panel_.ad == ad) panel_ = HouseAdsPanel{};
    ads_.Destroy(ad);
}

void HouseAdsService::Tick(float realDt) {
    if (!panel_.isVisible || realDt <= 0.0f) return;
    panel_.elapsedSeconds += realDt;
    if (panel_.format == AdFormat::Rewarded && !panel_.isRewardEarned) {
        const float duration = config_.house.rewardedDurationSeconds;
        // With a duration of 30, 15 elapsed seconds give 0.5; a zero or negative duration skips
        // the division and earns the reward on the first counted tick.
        panel_.rewardProgress = duration > 0.0f ? std::min(1.0f, panel_.elapsedSeconds / duration) : 1.0f;
        if (panel_.rewardProgress >= 1.0f) {
            panel_.isRewardEarned = true;
            if (AdRegistry::Ad* ad = ads_.Find(panel_.ad)) {
                ads_.Reward(*ad, AdReward{config_.house.rewardAmount, config_.house.rewardType});
            }
        }
    }
    UpdateCountdown();
}

void HouseAdsService::UpdateCountdown() {
    panel_.closeCountdownSeconds = std::max(0.0f, config_.house.closeDelaySeconds - panel_.elapsedSeconds);
    // A reward once earned may always be collected, even with a close delay longer than the reward's.
    panel_.canClose = panel_.closeCountdownSeconds <= 0.0f || panel_.isRewardEarned;
    // With a close delay of 40 and a reward earned at 30, the 10 seconds left become 0 here.
    if (panel_.canClose) panel_.closeCountdownSeconds = 0.0f;
}

bool HouseAdsService::Close() {
    if (!panel_.isVisible || !panel_.canClose) return false;
    // The ad is looked up while `panel_` still holds its id, so the reset has to follow.
    if (AdRegistry::Ad* ad = ads_.Find(panel_.ad)) ads_.Close(*ad);
    panel_ = HouseAdsPanel{};
    return true;
}

}  // namespace engine
