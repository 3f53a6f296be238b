// Book-keeping shared by our SDK implementations: ad ids, each ad's state and handlers, and posting every
// answer and event through the main-thread queue.
#pragma once

#include "platform/services/IAdsSdk.h"
#include "platform/services/MainThreadQueue.h"

#include <map>
#include <string>

namespace engine {

class AdRegistry {
public:
    enum class State { Ready, Showing, Closed };

    struct Ad {
        AdId id = kNoAd;
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
        State state = State::Ready;
        AdEvents events;
        IAdsSdk::RewardDone onReward;  // set while a shown rewarded ad has not answered yet
    };

    // `queue` must outlive the registry.
    explicit AdRegistry(MainThreadQueue& queue) : queue_(queue) {}

    // Makes a ready ad and posts its successful load answer.
    AdId AddLoaded(AdFormat format, const std::string& unitId, const IAdsSdk::LoadDone& done);
    // Posts a failed load answer.
    void PostFailed(const std::string& message, const IAdsSdk::LoadDone& done);

    // The ad, or nullptr for an unknown or destroyed id. Valid until the next Destroy of that id.
    Ad* Find(AdId id);
    const Ad* Find(AdId id) const;
    // The ad now showing, or nullptr.
    Ad* Showing();
    bool CanShow(AdId id) const;
    void SetEvents(AdId id, AdEvents events);

    // Moves a ready ad to showing and posts onShown. Logs a warning and returns false when it cannot be shown.
    bool Show(AdId id, AdFormat format, IAdsSdk::RewardDone onReward);
    // Posts the reward of the showing rewarded ad (once).
    void Reward(Ad& ad, const AdReward& reward);
    // Closes a showing ad: an unanswered rewarded ad answers "no reward" first, then onClosed is posted.
    void Close(Ad& ad);
    void Destroy(AdId id);
    size_t LiveCount() const { return ads_.size(); }

private:
    MainThreadQueue& queue_;
    std::map<AdId, Ad> ads_;
    AdId nextId_ = 1;
};

}  // namespace engine
