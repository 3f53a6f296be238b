// The advertising SDK double: scripted load outcomes, delays and commands.
#include "support/TestAdsSdk.h"

#include "platform/core/Log.h"
#include "platform/services/AdsConfig.h"

#include <algorithm>

namespace engine {

// Plays the part of an advertising SDK whose answers a test scripts. Initialize, load, show and
// destroy calls are logged in calls_ before anything else happens, so refused ones appear there
// too. A load takes a copy of its format's scripted behaviour, then answers at once, after a
// number of ticks, or on command, and the ad registry delivers the result and tracks the ad from
// there. Loads succeed only once the posted initialise answer has run.
void TestAdsSdk::SetLoadOutcome(AdFormat format, Outcome outcome, std::string failMessage) {
    Behaviour& behaviour = BehaviourOf(format);
    behaviour.outcome = outcome;
    behaviour.failMessage = std::move(failMessage);
}

// Negative delays become 0, since a negative count marks a load held for a command.
void TestAdsSdk::SetLoadDelayTicks(AdFormat format, int ticks) { BehaviourOf(format).delayTicks = std::max(0, ticks); }

void TestAdsSdk::Initialize(const AdsConfig& config, InitializeDone done) {
    calls_.push_back("Initialize(" + config.appId + ")");
    if (isInitializeHeld_) {
        // There is one slot: a second held Initialize replaces the first callback.
        heldInitialize_ = std::move(done);
        return;
    }
    PostInitialized(std::move(done));
}

void TestAdsSdk::CompleteInitialize() {
    PostInitialized(std::move(heldInitialize_));
    // A moved-from callback need not be empty, so it is cleared explicitly.
    heldInitialize_ = nullptr;
}

void TestAdsSdk::PostInitialized(InitializeDone done) {
    // Captures the shared flag rather than `this`. The flag is set before `done` runs, so a load
    // requested inside that callback is accepted.
    queue_.Post([isInitialized = isInitialized_, done = std::move(done)] {
        *isInitialized = true;
        if (done) done();
    });
}

void TestAdsSdk::LoadInterstitial(const std::string& unitId, const AdRequest&, LoadDone done) {
    calls_.push_back("LoadInterstitial(" + unitId + ")");
    Load(AdFormat::Interstitial, unitId, std::move(done));
}

void TestAdsSdk::LoadRewarded(const std::string& unitId, const AdRequest&, LoadDone done) {
    calls_.push_back("LoadRewarded(" + unitId + ")");
    Load(AdFormat::Rewarded, unitId, std::move(done));
}

void TestAdsSdk::Load(AdFormat format, const std::string& unitId, LoadDone done) {
    if (!*isInitialized_) {
        ads_.PostFailed("not initialised", done);
        return;
    }
    const Behaviour& behaviour = BehaviourOf(format);
    PendingLoad load{format, unitId, std::move(done), behaviour.outcome, behaviour.failMessage, behaviour.delayTicks};
    // Hold wins over any delay: with a delay of 3 the count still becomes -1, and Tick() passes
    // over it.
    if (behaviour.outcome == Outcome::Hold) load.ticksLeft = -1;
    if (load.ticksLeft == 0) {
        Answer(load, load.outcome == Outcome::Succeed, load.failMessage);
        return;
    }
    pending_.push_back(std::move(load));
}

// Leaves pending_ alone; callers that took the load from there erase it afterwards.
void TestAdsSdk::Answer(PendingLoad& load, bool succeed, const std::string& message) {
    if (succeed) {
        ads_.AddLoaded(load.format, load.unitId, load.done);
    } else {
        ads_.PostFailed(message, load.done);
    }
}

void TestAdsSdk::Tick() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The first test keeps held loads at -1. A delay of 2 drops to 1 on the first Tick() and
        // answers on the second.
        if (it->ticksLeft > 0 && --it->ticksLeft == 0) {
            Answer(*it, it->outcome == Outcome::Succeed, it->failMessage);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

bool TestAdsSdk::AnswerPending(AdFormat format, bool succeed, const std::string& message) {
    // New loads join at the back, so the first match is the oldest. Loads still counting down are
    // not matched.
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const PendingLoad& load) { return load.format == format && load.ticksLeft < 0; });
    if (it == pending_.end()) return false;
    Answer(*it, succeed, message);
    pending_.erase(it);
    return true;
}

bool TestAdsSdk::SucceedPending(AdFormat format) { return AnswerPending(format, true, {}); }

bool TestAdsSdk::FailPending(AdFormat format, const std::string& message) {
    return AnswerPending(format, false, message);
}

void TestAdsSdk::ShowInterstitial(AdId ad) {
    calls_.push_back("ShowInterstitial(" + std::to_string(ad) + ")");
    Show(ad, AdFormat::Interstitial, nullptr);
}

void TestAdsSdk::ShowRewarded(AdId ad, RewardDone onReward) {
    calls_.push_back("ShowRewarded(" + std::to_string(ad) + ")");
    Show(ad, AdFormat::Rewarded, std::move(onReward));
}

void TestAdsSdk::Show(AdId ad, AdFormat format, RewardDone onReward) {
    // A blocked ad is one CanShow() denies, so it gets the same warning as any other ad that cannot be shown.
    if (isShowBlocked_) {
        log::Warning("Ad {0} cannot be shown now", ad);
        return;
    }
    ads_.Show(ad, format, std::move(onReward));
}

AdId TestAdsSdk::ShowingAd() {
    const AdRegistry::Ad* ad = ads_.Showing();
    return ad == nullptr ? kNoAd : ad->id;
}

void TestAdsSdk::EarnReward(const AdReward& reward) {
    if (AdRegistry::Ad* ad = ads_.Showing()) ads_.Reward(*ad, reward);
}

// Stands for the user's action, not an SDK call, so it is not logged; with no ad showing it does
// nothing.
void TestAdsSdk::CloseShown() {
    if (AdRegistry::Ad* ad = ads_.Showing()) ads_.Close(*ad);
}

void TestAdsSdk::Destroy(AdId ad) {
    calls_.push_back("Destroy(" + std::to_string(ad) + ")");
    ads_.Destroy(ad);
}

}  // namespace engine
