// The engine's settings facility: one persistent key-value store for the whole game, reachable from any
// component through the current engine (the steering scheme is kept here).
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/services/SettingsStore.h"

#include <filesystem>

namespace engine {

class SettingsService final : public Subsystem {
public:
    // Reads `<folder>/settings.json` at once (see SettingsStore for what a missing or corrupt file does).
    SettingsService(Engine& engine, std::filesystem::path folder);

    // The settings service of `engine`, or of the calling thread's current engine; null when none.
    static SettingsService* Of(const Engine& engine);
    static SettingsService* Current();
    // The current engine's store; null when it has no settings service.
    static SettingsStore* CurrentStore();

    SettingsStore& store() { return store_; }

private:
    SettingsStore store_;
};

}  // namespace engine
