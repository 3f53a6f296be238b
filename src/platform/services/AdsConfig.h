// Advertising configuration of a deployment: the SDK's app id, the two ad unit ids and the house-ads timings.
// Read from a JSON file so that no identifier lives in code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// How the local house ads behave.
struct HouseAdsSettings {
    float closeDelaySeconds = 5.0f;         // real seconds an ad stays up before its close button works
    float rewardedDurationSeconds = 15.0f;  // real seconds a rewarded ad must stay up to earn its reward
    double rewardAmount = 1.0;              // the reward of a completed rewarded ad
    std::string rewardType = "reward";
};

struct AdsConfig {
    std::string appId;
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    HouseAdsSettings house;

    // Largest configuration file read (bytes).
    static constexpr std::uintmax_t kMaxFileBytes = 64u * 1024u;

    // Reads a file such as
    //   {"appId": "...", "interstitialUnitId": "...", "rewardedUnitId": "...",
    //    "house": {"closeDelaySeconds": 5, "rewardedDurationSeconds": 15, "rewardAmount": 1, "rewardType": "coins"}}
    // The three ids are required non-empty strings; "house" and each of its keys are optional. The file is read
    // as every content file is (JsonFileReader: a regular file of at most kMaxFileBytes). On bad content returns
    // std::nullopt, logs one error naming the file and the problem, and puts the same text in `error`.
    static std::optional<AdsConfig> LoadFromFile(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
