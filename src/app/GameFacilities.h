// The game's engine facilities, added in the order the frame calls them: scenes, input, interface events,
// physics, rendering, sound. The program and every test that runs a whole game start from this one list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace village {

struct GameFacilityOptions {
    // Folder of the game's content (scenes, templates, interface layouts).
    std::string assetRoot = "assets";
    // Headless sound keeps the audio state and clock without a device (otherwise the device is tried first), and
    // file picks go to the in-game browser, never a desktop dialog.
    bool headlessAudio = true;
    // Mix through OpenAL's loopback device, rendered on request (tests that listen to the game's real mix);
    // wins over headlessAudio.
    bool loopbackAudio = false;
    // Folders whose sound files become the named clips.
    std::vector<std::filesystem::path> soundFolders;
    // Background scene reads finish within the frame they start in (headless runs: the same game everywhere).
    bool waitForSceneReads = true;
    // Folder of the player's settings file; empty: no settings store (the game runs on the defaults and keeps
    // no choice), which is what tests that do not look at settings want.
    std::filesystem::path settingsFolder;
    // Reachability the ad scheduler is told instead of the machine's ("local network", "mobile data",
    // "not reachable"); empty reads the machine.
    std::string forcedReachability;
};

// Adds every facility the game needs to `engine`, which must have none yet. The ads configuration is the
// content folder's `config/ads.json`.
void AddGameFacilities(engine::Engine& engine, const GameFacilityOptions& options);

}  // namespace village
