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
    // Folders whose sound files become the named clips.
    std::vector<std::filesystem::path> soundFolders;
};

// Adds every facility the game needs to `engine`, which must have none yet.
void AddGameFacilities(engine::Engine& engine, const GameFacilityOptions& options);

}  // namespace village
