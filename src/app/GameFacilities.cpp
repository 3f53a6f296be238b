// The one list of the game's facilities. Their order is the order of the frame's subsystem calls: input is
// read before the interface sees it, the interface before physics, and sound follows what was drawn.
#include "app/GameFacilities.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/RenderSystem.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/AdsService.h"
#include "platform/services/FilePickerService.h"
#include "platform/services/SettingsService.h"
#include "platform/ui/EventSystem.h"

namespace village {

void AddGameFacilities(engine::Engine& engine, const GameFacilityOptions& options) {
    engine::SceneManagerOptions scenes;
    scenes.assetRoot = options.assetRoot;
    scenes.waitForReadsEachFrame = options.waitForSceneReads;
    engine.AddSubsystem<engine::SceneManager>(scenes);
    engine.AddSubsystem<engine::Input>();
    engine.AddSubsystem<engine::EventSystem>();
    engine.AddSubsystem<engine::PhysicsWorld>();
    engine.AddSubsystem<engine::RenderSystem>();
    engine.AddSubsystem<engine::DisplayOptions>();
    engine::AudioSettings audio;
    audio.backend = options.headlessAudio ? engine::AudioBackendKind::Headless : engine::AudioBackendKind::Auto;
    if (options.loopbackAudio) audio.backend = engine::AudioBackendKind::Loopback;
    audio.soundFolders = options.soundFolders;
    audio.waitForDecodesEachFrame = options.waitForSceneReads;  // the same rule as scene reads: headless runs
    engine.AddSubsystem<engine::AudioSystem>(audio);
    // Headless runs never open a desktop dialog: a pick there is answered by the in-game browser.
    engine::FilePickerSettings picker;
    if (options.headlessAudio) picker.kind = engine::FilePickerKind::InGame;
    engine.AddSubsystem<engine::FilePickerService>(picker);
    if (!options.settingsFolder.empty()) engine.AddSubsystem<engine::SettingsService>(options.settingsFolder);
    engine::AdsServiceSettings ads;
    ads.configFile = std::filesystem::path(options.assetRoot) / "config" / "ads.json";
    ads.forcedReachability = options.forcedReachability;
    engine.AddSubsystem<engine::AdsService>(ads);
}

}  // namespace village
