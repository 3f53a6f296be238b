// An advertising SDK double for tests: loads succeed, fail, wait a number of ticks or wait for a command;
// shown ads close and reward on command. Every answer goes through the main-thread queue like a real SDK's.
// Not thread-safe: calls and commands may come from any thread, but one at a time (the test serialises them).
#pragma once

#include "platform/services/AdRegistry.h"
#include "platform/services/IAdsSdk.h"
#include "platform/services/MainThreadQueue.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TestAdsSdk : public IAdsSdk {
public:
    enum class Outcome {
        Succeed,  // the load answers with an ad
        Fail,     // the load answers with an error
        Hold,     // the load waits for SucceedPending or FailPending
    };

    // `queue` must outlive the double.
    explicit TestAdsSdk(MainThreadQueue& queue) : queue_(queue), ads_(queue) {}

    // How later loads of `format` answer; `failMessage` is the error text of Outcome::Fail.
    void SetLoadOutcome(AdFormat format, Outcome outcome, std::string failMessage = "No fill");
    // Later loads of `format` answer (with their outcome) only after this many Tick() calls; 0 answers at once.
    void SetLoadDelayTicks(AdFormat format, int ticks);
    // When held, Initialize answers only on CompleteInitialize().
    void SetInitializeHeld(bool isHeld) { isInitializeHeld_ = isHeld; }
    void CompleteInitialize();
    // True once the Initialize answer has run on the main thread. Loads asked for before then fail with
    // "not initialised", as a real SDK's do, so a scheduler that loads too early shows up in its tests.
    bool IsInitialized() const { return *isInitialized_; }

    // Counts down delayed loads, answering those whose count reaches zero.
    void Tick();
    // Answers the oldest held load of `format`; false when none waits.
    bool SucceedPending(AdFormat format);
    bool FailPending(AdFormat format, const std::string& message);

    // The ad on screen, or kNoAd.
    AdId ShowingAd();
    // The shown rewarded ad earns `reward` (its reward callback gets it).
    void EarnReward(const AdReward& reward);
    // The user closes the shown ad.
    void CloseShown();
    // Makes CanShow answer false for every ad while set, as an SDK does for an expired ad.
    void SetShowBlocked(bool isBlocked) { isShowBlocked_ = isBlocked; }

    // Every SDK call in order, e.g. "Initialize(app-1)", "LoadRewarded(unit-r)", "ShowInterstitial(3)",
    // "Destroy(3)": tests of the scheduler compare against this.
    const std::vector<std::string>& Calls() const { return calls_; }
    // Ads created and not destroyed.
    size_t LiveAds() const { return ads_.LiveCount(); }

    void Initialize(const AdsConfig& config, InitializeDone done) override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request, LoadDone done) override;
    void LoadRewarded(const std::string& unitId, const AdRequest& request, LoadDone done) override;
    bool CanShow(AdId ad) const override { return !isShowBlocked_ && ads_.CanShow(ad); }
    void SetEvents(AdId ad, AdEvents events) override { ads_.SetEvents(ad, std::move(events)); }
    void ShowInterstitial(AdId ad) override;
    void ShowRewarded(AdId ad, RewardDone onReward) override;
    void Destroy(AdId ad) override;

private:
    struct Behaviour {
        Outcome outcome = Outcome::Succeed;
        std::string failMessage = "No fill";
        int delayTicks = 0;
    };
    struct PendingLoad {
        AdFormat format;
        std::string unitId;
        LoadDone done;
        Outcome outcome;
        std::string failMessage;
        int ticksLeft;  // -1 while held for a command
    };

    void Load(AdFormat format, const std::string& unitId, LoadDone done);
    void PostInitialized(InitializeDone done);
    void Show(AdId ad, AdFormat format, RewardDone onReward);
    void Answer(PendingLoad& load, bool succeed, const std::string& message);
    bool AnswerPending(AdFormat format, bool succeed, const std::string& message);
    Behaviour& BehaviourOf(AdFormat format) { return format == AdFormat::Interstitial ? interstitial_ : rewarded_; }

    MainThreadQueue& queue_;
    AdRegistry ads_;
    Behaviour interstitial_;
    Behaviour rewarded_;
    std::deque<PendingLoad> pending_;
    std::vector<std::string> calls_;
    bool isInitializeHeld_ = false;
    InitializeDone heldInitialize_;
    // Shared with the posted answer, which may run after the double is gone.
    std::shared_ptr<bool> isInitialized_ = std::make_shared<bool>(false);
    bool isShowBlocked_ = false;
};

}  // namespace engine
