// The `village` program: parses the flags and runs the game.
#include "app/GameApp.h"
#include "app/GameOptions.h"

#include <filesystem>

int main(int argc, char** argv) {
    village::GameOptions options;
    if (auto status = village::ParseOptions(argc, argv, options)) return *status;
#ifdef __EMSCRIPTEN__
    // The page preloads the content and the sounds into the browser's virtual file system at these folders.
    const std::string assets = "/assets";
    const std::string sounds = "/sounds";
#else
    const std::string assets = village::ResolveAssetsFolder(options, argv[0]);
    const std::string sounds = VILLAGE_SOUND_DIR;
#endif
    village::GameApp app(std::move(options), assets, sounds);
    return app.Run();
}
