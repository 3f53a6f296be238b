// Command-line parsing with CLI11; sizes are written WxH.
#include "app/GameOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace village {

namespace {

// "1280x720" into its two numbers; false for anything else.
bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t cross = text.find('x');
    if (cross == std::string::npos) return false;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and stops at the first character that is not part of the number,
    // so each half must be used up to its end: "1280x720" gives 1280 and 720, while "1280 x720",
    // "x720" and "1280x720x2" all fail. A number too large for int fails through ec.
    const auto first = std::from_chars(text.data(), text.data() + cross, w);
    const auto second = std::from_chars(text.data() + cross + 1, end, h);
    if (first.ec != std::errc() || first.ptr != text.data() + cross || second.ec != std::errc() || second.ptr != end) {
        return false;
    }
    // from_chars accepts a minus sign, so this lower bound also turns away negative sizes.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    // The outputs are written only once both numbers have passed, so a refused size leaves the
    // caller's values as they were.
    width = w;
    height = h;
    return true;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, GameOptions& options) {
    CLI::App app{"Village driving game"};
    // Held as text because one flag fills two fields; it is split after parsing.
    std::string size;
    app.add_option("--scene", options.scene,
                   "Scene name from the scene list, or a scene file; without it the game opens its main menu");
    app.add_flag("--headless", options.headless,
                 "Run without a window or sound device; with no script and no limit it plays a tour of the village");
    // The option stays empty unless the flag is given, which is how the run tells "no limit" from
    // a limit; the upper bound keeps the count within int.
    app.add_option("--frames", options.frames, "Stop after N frames")->check(CLI::Range(1, 1'000'000'000));
    app.add_option("--seconds", options.seconds, "Stop after S seconds of game time")->check(CLI::Range(0.001, 1e9));
    app.add_option("--script", options.script,
                   "Scripted input file (JSON); headless without --frames or --seconds the run ends " +
                       std::to_string(kScriptSettleFrames) +
                       " frames (2 s of real time at 60 frames a second) after its last event, paused or not")
        ->check(CLI::ExistingFile);
    app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame");
    app.add_option("--size", size, "Window size, WxH (default 1280x720)");
    app.add_option("--seed", options.seed, "Seed of the game's random source");
    app.add_option("--record", options.record, "Record the input stream to FILE");
    app.add_option("--replay", options.replay, "Replay an input stream recorded with --record")
        ->check(CLI::ExistingFile);
    app.add_option("--dump", options.dump, "Write the state of every loaded object as JSON at exit");
    app.add_flag("--hash", options.hash,
                 "Print the world hash at exit: bodies, wheels and the random state after the last physics step, "
                 "and every step's hash chained");
    app.add_flag("--evening", options.evening,
                 "Start scenes that have an evening look in it (dusk, headlights matter)");
    app.add_option("--assets", options.assets, "Content folder")->check(CLI::ExistingDirectory);
    try {
        // Help also leaves parse as an exception, so it ends in the handler below together with
        // the real errors.
        app.parse(argc, argv);
        // A range check lets NaN through (every comparison with it is false); a NaN limit would never end the run.
        if (options.seconds && !std::isfinite(*options.seconds)) {
            throw CLI::ValidationError("--seconds", "expected a finite number of seconds from 0.001 to 1e9");
        }
        if (!size.empty() && !ParseSize(size, options.width, options.height)) {
            // ValidationError is a ParseError, so checks made after parsing are printed and turned
            // into status 2 just like CLI11's own.
            throw CLI::ValidationError("--size", "expected WxH, each 16 to 16384 pixels");
        }
    } catch (const CLI::ParseError& error) {
        // Help exits 0; any bad flag is a usage error, status 2, like a scene that cannot load.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return std::nullopt;
}

std::string ResolveAssetsFolder(const GameOptions& options, const char* argv0) {
    namespace fs = std::filesystem;
    if (!options.assets.empty()) return options.assets;
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("VILLAGE_ASSETS"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::error_code error;
    // Two steps up from the program file: /work/build/village gives /work/assets. The error code
    // overload keeps a path that cannot be resolved from throwing.
    const fs::path beside = fs::weakly_canonical(fs::path(argv0), error).parent_path().parent_path() / "assets";
    // The scene list must be there too, so an unrelated folder named assets is passed over.
    if (!error && fs::exists(beside / "scenes" / "list.json", error)) return beside.string();
    // The last resort is returned without checking that it exists.
    return std::string(VILLAGE_SOURCE_DIR) + "/assets";
}

}  // namespace village
