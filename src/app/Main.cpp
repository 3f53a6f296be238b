// The `village` program: parses the flags and runs the game.
#include "app/GameApp.h"
#include "app/GameOptions.h"

#include <filesystem>

int main(int argc, char** argv) {
    village::GameOptions options;
    if (auto status = village::ParseOptions(argc, argv, options)) return *status;
    const std::string assets = village::ResolveAssetsFolder(options, argv[0]);
    const std::string sounds = VILLAGE_SOUND_DIR;
    village::GameApp app(std::move(options), assets, sounds);
    return app.Run();
}
