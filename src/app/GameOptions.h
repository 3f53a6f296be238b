// The flags of the `village` program and where it finds its content.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace village {

// A headless frame advances the clocks by this much (real seconds).
inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
// A headless scripted run with no --frames or --seconds goes on this many frames (2 s of headless frames) after
// the script's last event, so that what that event starts (a tap that begins a sequence) happens before the run
// ends. Counted in frames, not game time: a script that ends with the game paused (time scale 0) still ends.
inline constexpr int kScriptSettleFrames = 120;
// A headless run with neither a script nor limits plays this many frames (10 s of headless frames).
inline constexpr int kUnscriptedHeadlessFrames = 600;

struct GameOptions {
    std::string scene;              // a name from the scene list or a path to a scene file; empty: the first scene
    bool headless = false;          // no window, no sound device
    std::optional<int> frames;      // stop after this many frames
    std::optional<double> seconds;  // stop after this much game time
    std::string script;             // scripted input (JSON list of timed taps, drags and keys)
    std::string screenshot;         // PNG of the last frame
    int width = 1280;               // window size in pixels
    int height = 720;
    std::optional<uint32_t> seed;  // seeds the game's random source
    std::string record;            // write the input stream here
    std::string replay;            // play an input stream written by --record
    std::string dump;              // write the state of every loaded object here at exit
    bool hash = false;             // print the world hash at exit (every physics step chained into it)
    bool evening = false;          // scenes that have an evening look start in it
    std::string assets;            // the content folder
};

// Parses the command line. Returns the exit status when the program should stop at once (help, bad flags).
std::optional<int> ParseOptions(int argc, char** argv, GameOptions& options);

// The content folder: --assets, else $VILLAGE_ASSETS, else `assets/` beside the build, else the source tree's.
std::string ResolveAssetsFolder(const GameOptions& options, const char* argv0);

}  // namespace village
