// The settings store as an engine facility.
#include "platform/services/SettingsService.h"

#include "platform/core/Engine.h"

namespace engine {

// The store is a member of the service, so a pointer from CurrentStore() must not outlive the
// service.
SettingsService::SettingsService(Engine& engine, std::filesystem::path folder)
    : Subsystem(engine), store_(std::move(folder)) {}

SettingsService* SettingsService::Of(const Engine& engine) { return engine.GetSubsystem<SettingsService>(); }

SettingsService* SettingsService::Current() {
    Engine* engine = Engine::Current();
    return engine ? Of(*engine) : nullptr;
}

// Null from either lookup, no current engine or no service in it, ends here as one null.
SettingsStore* SettingsService::CurrentStore() {
    SettingsService* service = Current();
    return service ? &service->store() : nullptr;
}

}  // namespace engine
