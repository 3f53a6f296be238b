// Chooses the ads SDK at start-up, reads the deployment's configuration and drains the SDK's answers.
#include "platform/services/AdsService.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/HouseAdsService.h"

namespace engine {

AdsService::AdsService(Engine& engine, AdsServiceSettings settings)
    : Subsystem(engine), reachability_(settings.sysRoot, settings.procRoot) {
    auto house = std::make_unique<HouseAdsService>(queue_);
    house_ = house.get();
    sdk_ = std::move(house);
    if (!settings.configFile.empty()) config_ = AdsConfig::LoadFromFile(settings.configFile);
    if (!settings.forcedReachability.empty()) reachability_.SetForcedFromSetting(settings.forcedReachability);
}

// The SDK goes first: answers it posts on the way out must find the queue alive.
AdsService::~AdsService() {
    sdk_.reset();
    house_ = nullptr;
}

AdsService* AdsService::Of(const Engine& engine) { return engine.GetSubsystem<AdsService>(); }

AdsService* AdsService::Current() {
    Engine* engine = Engine::Current();
    return engine ? Of(*engine) : nullptr;
}

void AdsService::SetSdk(std::unique_ptr<IAdsSdk> sdk) {
    if (!sdk) return;
    sdk_ = std::move(sdk);
    house_ = dynamic_cast<HouseAdsService*>(sdk_.get());
}

void AdsService::OnFrameBegin(float realDt) {
    if (house_) house_->Tick(realDt);
    queue_.Drain();
}

}  // namespace engine
