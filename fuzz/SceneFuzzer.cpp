// Fuzzes the scene and template loader through its real path: the bytes become a scene file beside the game's
// templates, loaded by the scene manager into an engine with the game's facilities, and played for a few frames
// when the load succeeds. Any input must end in a load or in one error; never a crash, a hang or a leak.
#include "FuzzSupport.h"

#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/scenes/SceneManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    // A scene file inside a copy-free content folder: its "templates" list may name the game's own templates.
    const std::filesystem::path file = fuzz::WriteInput("Fuzzed.json", data, size);
    engine::Engine engine;
    village::GameFacilityOptions facilities;
    facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    facilities.headlessAudio = true;
    village::AddGameFacilities(engine, facilities);
    const engine::SceneLoadResult result = engine.GetSubsystem<engine::SceneManager>()->LoadNow(file.string());
    if (result.ok()) {
        for (int frame = 0; frame < 3; ++frame) engine.Frame(1.0f / 30.0f);
    } else if (result.errors.empty()) {
        __builtin_trap();  // a failed load must say why
    }
    return 0;
}
