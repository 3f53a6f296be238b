// The local "house ads" SDK: ads are the game's own full-screen panels, shown with a countdown before the close
// button works and, for rewarded ads, a reward after a set time. This models the panel; the interface draws it.
#pragma once

#include "platform/services/AdRegistry.h"
#include "platform/services/AdsConfig.h"
#include "platform/services/IAdsSdk.h"
#include "platform/services/MainThreadQueue.h"

#include <string>

namespace engine {

// What the interface needs to draw the panel now.
struct HouseAdsPanel {
    bool isVisible = false;
    AdId ad = kNoAd;
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    float elapsedSeconds = 0.0f;         // real seconds since the panel appeared
    float closeCountdownSeconds = 0.0f;  // real seconds until the close button works; 0 once it does
    bool canClose = false;
    float rewardProgress = 0.0f;  // 0 to 1 towards the reward of a rewarded ad; 0 for interstitials
    bool isRewardEarned = false;
};

class HouseAdsService : public IAdsSdk {
public:
    // `queue` must outlive the service.
    explicit HouseAdsService(MainThreadQueue& queue) : queue_(queue), ads_(queue) {}

    // Takes the unit ids and timings from `config`; ready at once.
    void Initialize(const AdsConfig& config, InitializeDone done) override;
    // House ads are always in stock: a load succeeds for the configured unit of its format, and fails for an
    // unknown unit or before Initialize.
    void LoadInterstitial(const std::string& unitId, const AdRequest& request, LoadDone done) override;
    void LoadRewarded(const std::string& unitId, const AdRequest& request, LoadDone done) override;
    bool CanShow(AdId ad) const override { return ads_.CanShow(ad); }
    void SetEvents(AdId ad, AdEvents events) override { ads_.SetEvents(ad, std::move(events)); }
    void ShowInterstitial(AdId ad) override;
    void ShowRewarded(AdId ad, RewardDone onReward) override;
    void Destroy(AdId ad) override;

    // Advances the shown panel by `realDt` real seconds (ads run on real time, not the game's paused clock).
    // A rewarded ad earns its reward once it has been up for the configured duration.
    void Tick(float realDt);
    // The close button: closes the panel when its countdown is over (a rewarded ad closed before its reward
    // answers "no reward"). Returns false, and nothing changes, while the countdown runs or nothing is shown.
    bool Close();

    const HouseAdsPanel& Panel() const { return panel_; }

private:
    void Load(AdFormat format, const std::string& unitId, const std::string& expectedUnitId, const LoadDone& done);
    void Open(AdId ad, AdFormat format);
    void UpdateCountdown();

    MainThreadQueue& queue_;
    AdRegistry ads_;
    AdsConfig config_;
    bool isInitialized_ = false;
    HouseAdsPanel panel_;
};

}  // namespace engine
