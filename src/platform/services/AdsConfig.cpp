// Loading and checking the advertising configuration file.
#include "platform/services/AdsConfig.h"

#include "platform/core/Log.h"
#include "platform/scenes/JsonFileReader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine {
namespace {

using nlohmann::json;

// Reads `object[key]` as a non-empty string; empty `problem` on success.
std::string RequiredId(const json& object, const char* key, std::string& problem) {
    // On failure the result is an empty string and the reason is in `problem`, which is
    // overwritten without looking at its old content. Callers therefore have to stop at the first
    // problem themselves.
    const auto it = object.find(key);
    if (it == object.end()) {
        problem = std::string("missing \"") + key + "\"";
    } else if (!it->is_string() || it->get<std::string>().empty()) {
        problem = std::string("\"") + key + "\" must be a non-empty string";
    } else {
        return it->get<std::string>();
    }
    return {};
}

template <typename T>
void OptionalNumber(const json& object, const char* key, T& target, std::string& problem) {
    const auto it = object.find(key);
    // An absent key keeps the default already in `target`. An earlier problem makes this a no-op,
    // so ParseHouse can call it several times in a row and still report the first fault.
    if (it == object.end() || !problem.empty()) return;
    // The range of T is checked too: 1e40 is a finite double but no float, and an infinite close delay would
    // keep the panel up for good.
    const double number = it->is_number() ? it->get<double>() : -1.0;
    // A value that is not a number, such as the string "5" or null, was turned into -1.0 above and
    // is rejected here with the negative ones. Zero is accepted.
    if (!std::isfinite(number) || number < 0.0 || number > static_cast<double>(std::numeric_limits<T>::max())) {
        problem = std::string("\"house.") + key + "\" must be a finite number of at least 0";
        return;
    }
    target = static_cast<T>(number);
}

std::string ParseHouse(const json& root, HouseAdsSettings& house) {
    const auto it = root.find("house");
    if (it == root.end()) return {};
    if (!it->is_object()) return "\"house\" must be an object";
    std::string problem;
    OptionalNumber(*it, "closeDelaySeconds", house.closeDelaySeconds, problem);
    OptionalNumber(*it, "rewardedDurationSeconds", house.rewardedDurationSeconds, problem);
    OptionalNumber(*it, "rewardAmount", house.rewardAmount, problem);
    const auto type = it->find("rewardType");
    // The type is checked only if the numbers were good, which keeps the first problem as the one
    // reported.
    if (problem.empty() && type != it->end()) {
        if (!type->is_string()) return "\"house.rewardType\" must be a string";
        house.rewardType = type->get<std::string>();
    }
    return problem;
}

std::string Parse(const json& root, AdsConfig& config) {
    if (!root.is_object()) return "the top level must be an object";
    std::string problem;
    config.appId = RequiredId(root, "appId", problem);
    if (problem.empty()) config.interstitialUnitId = RequiredId(root, "interstitialUnitId", problem);
    if (problem.empty()) config.rewardedUnitId = RequiredId(root, "rewardedUnitId", problem);
    if (problem.empty()) problem = ParseHouse(root, config.house);
    return problem;
}

}  // namespace

std::optional<AdsConfig> AdsConfig::LoadFromFile(const std::filesystem::path& path, std::string* error) {
    // Read like every content file: a pipe or a device is refused without blocking, and the size and depth are
    // bounded (three ids and four timings take a few hundred bytes).
    JsonLimits limits;
    limits.maxFileBytes = kMaxFileBytes;
    limits.maxDepth = 8;
    const JsonReadResult read = JsonFileReader::ReadFile(path.string(), limits);
    AdsConfig config;
    std::string message;
    if (!read.ok()) {
        message = "Ads config " + read.error;  // the reader's line names the file and the place
    } else if (std::string problem = Parse(read.json, config); !problem.empty()) {
        message = ClipMessage("Ads config " + path.string() + ": " + problem);
    } else {
        return config;
    }
    log::Error("{0}", message);
    if (error != nullptr) *error = message;
    return std::nullopt;
}

}  // namespace engine
