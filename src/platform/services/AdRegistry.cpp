// Ad book-keeping and event posting for the house-ads service and the test double.
#include "platform/services/AdRegistry.h"

#include "platform/core/Log.h"

#include <algorithm>

namespace engine {

// Keeps ads in a map, each moving from Ready to Showing to Closed, and posts answers and events to
// the queue instead of running them in place. AddLoaded makes the entry that Show, Reward and
// Close later act on, and a closed entry stays until Destroy. Posted work holds copied or moved
// handlers, not references to the ad, so destroying an ad does not invalidate what is already
// queued.
AdId AdRegistry::AddLoaded(AdFormat format, const std::string& unitId, const IAdsSdk::LoadDone& done) {
    const AdId id = nextId_++;
    Ad& ad = ads_[id];
    ad.id = id;
    ad.format = format;
    ad.unitId = unitId;
    queue_.Post([done, id] {
        if (done) done(AdLoadResult{id, std::nullopt});
    });
    return id;
}

void AdRegistry::PostFailed(const std::string& message, const IAdsSdk::LoadDone& done) {
    queue_.Post([done, message] {
        if (done) done(AdLoadResult{kNoAd, AdError{message}});
    });
}

AdRegistry::Ad* AdRegistry::Find(AdId id) {
    const auto it = ads_.find(id);
    return it == ads_.end() ? nullptr : &it->second;
}

const AdRegistry::Ad* AdRegistry::Find(AdId id) const {
    const auto it = ads_.find(id);
    return it == ads_.end() ? nullptr : &it->second;
}

AdRegistry::Ad* AdRegistry::Showing() {
    const auto it =
        std::find_if(ads_.begin(), ads_.end(), [](const auto& entry) { return entry.second.state == State::Showing; });
    return it == ads_.end() ? nullptr : &it->second;
}

bool AdRegistry::CanShow(AdId id) const {
    const Ad* ad = Find(id);
    const bool screenFree =
        std::none_of(ads_.begin(), ads_.end(), [](const auto& entry) { return entry.second.state == State::Showing; });
    return ad != nullptr && ad->state == State::Ready && screenFree;
}

void AdRegistry::SetEvents(AdId id, AdEvents events) {
    if (Ad* ad = Find(id)) ad->events = std::move(events);
}

bool AdRegistry::Show(AdId id, AdFormat format, IAdsSdk::RewardDone onReward) {
    Ad* ad = Find(id);
    // The format must match as well: an id loaded as Rewarded is refused when shown as
    // Interstitial. On refusal onReward is dropped without being run, so false is the only answer.
    if (ad == nullptr || ad->format != format || !CanShow(id)) {
        log::Warning("Ad {0} cannot be shown now", id);
        return false;
    }
    ad->state = State::Showing;
    ad->onReward = std::move(onReward);
    // onShown is copied here, so a later SetEvents does not change the event already queued.
    queue_.Post([onShown = ad->events.onShown] {
        if (onShown) onShown();
    });
    return true;
}

void AdRegistry::Reward(Ad& ad, const AdReward& reward) {
    if (!ad.onReward) return;
    queue_.Post([onReward = std::move(ad.onReward), reward] { onReward(reward); });
    // A moved-from std::function has unspecified contents, so it is cleared explicitly. Empty is
    // what makes a second Reward return early and stops Close from adding a "no reward" answer.
    ad.onReward = nullptr;
}

void AdRegistry::Close(Ad& ad) {
    // Makes a repeated Close harmless: onClosed is posted once per showing.
    if (ad.state != State::Showing) return;
    ad.state = State::Closed;
    if (ad.onReward) {
        queue_.Post([onReward = std::move(ad.onReward)] { onReward(std::nullopt); });
        ad.onReward = nullptr;
    }
    queue_.Post([onClosed = ad.events.onClosed] {
        if (onClosed) onClosed();
    });
}

void AdRegistry::Destroy(AdId id) { ads_.erase(id); }

}  // namespace engine
