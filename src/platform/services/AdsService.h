// The engine's advertising facility: the deployment's ads configuration, the SDK in use (the local house ads,
// or a double put in by a test), the network reachability the scheduler asks, and the main-thread queue that
// brings the SDK's answers to the start of every frame.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/services/AdsConfig.h"
#include "platform/services/IAdsSdk.h"
#include "platform/services/MainThreadQueue.h"
#include "platform/services/NetworkReachability.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class HouseAdsService;

struct AdsServiceSettings {
    // The deployment's ads file (`config/ads.json` of the content folder). Empty: no configuration, no ads.
    std::filesystem::path configFile;
    // Stand-ins for "/sys" and "/proc" of the reachability reader (tests give fixture folders).
    std::filesystem::path sysRoot = "/sys";
    std::filesystem::path procRoot = "/proc";
    // A forcing setting's text for the reachability ("local network", "mobile data", "not reachable"); empty
    // reads the machine.
    std::string forcedReachability;
};

class AdsService final : public Subsystem {
public:
    // Reads the configuration at once: a missing or bad file is one error line (naming the file and the
    // problem) and no configuration, so the game runs without ads rather than with made-up ids.
    AdsService(Engine& engine, AdsServiceSettings settings = {});
    ~AdsService() override;

    // The ads service of `engine`, or of the calling thread's current engine; null when none.
    static AdsService* Of(const Engine& engine);
    static AdsService* Current();

    // The configuration read at start-up; none when the file was missing or bad.
    const std::optional<AdsConfig>& config() const { return config_; }
    // Puts a configuration in place (tests).
    void SetConfig(std::optional<AdsConfig> config) { config_ = std::move(config); }

    IAdsSdk& sdk() { return *sdk_; }
    // The house-ads SDK when it is the one in use (the interface draws its panel), else null.
    HouseAdsService* houseAds() const { return house_; }
    // Puts another SDK in place (tests put a TestAdsSdk built on queue()).
    void SetSdk(std::unique_ptr<IAdsSdk> sdk);

    NetworkReachability& reachability() { return reachability_; }
    MainThreadQueue& queue() { return queue_; }

    // Advances the house-ads panel in real time, then runs the SDK answers that arrived since the last frame.
    void OnFrameBegin(float realDt) override;

private:
    MainThreadQueue queue_;
    std::unique_ptr<IAdsSdk> sdk_;
    HouseAdsService* house_ = nullptr;  // sdk_ when it is the house ads
    std::optional<AdsConfig> config_;
    NetworkReachability reachability_;
};

}  // namespace engine
