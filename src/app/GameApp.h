// The desktop game: one engine with every facility, a window when there is a display, the first scene, and
// the frame loop until the player quits or the flags say stop.
#pragma once

#include "app/FramePacer.h"
#include "app/GameOptions.h"
#include "platform/math/Types.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
class GlDisplay;
class ScriptedInput;
}  // namespace engine

namespace village {

class InputInjector;
class InputReplay;
class SdlInputPump;

class GameApp {
public:
    GameApp(GameOptions options, std::string assetsRoot, std::string soundsRoot);
    ~GameApp();

    // Runs the game; the process exit status: 0 done, 2 when content given on the command line (the scene, a
    // script, a recording) cannot be used, 1 when an output (--record, --dump, --screenshot) was not written whole.
    int Run();
#ifdef __EMSCRIPTEN__
    // The app the browser's frame callback drives, and its state as `--dump` JSON, for the page's tests.
    static GameApp* runningApp;
    std::string DumpState() const;
    std::string ScreenRectOf(const std::string& path) const;
    // Mean seconds per frame since the last call, whole and drawing alone, as JSON; starts a new count.
    std::string TakeFrameStats();
#endif

private:
    void AddFacilities();
    static bool DisplayAvailable();
    void OpenWindow();
    bool LoadScript();
    bool SetUpRecordingAndReplay();
    bool LoadFirstScene();
    // Headless with no script, no replay and no limit: the village tour.
    bool IsTourRun() const;
    // The scene the run opens: --scene, else the village for the tour, else the main menu.
    std::string StartScene() const;
    void RunFrames();
    // One frame of the loop; false once the flags, the player or the window end the run.
    bool StepFrame();
    bool FinishedByFlags(int framesRun) const;
    float NextFrameSeconds();
    // Finishes the recording and writes the screenshot and the dump; false when any of them failed.
    bool WriteOutputs();
    // Where the view and every body stand, for the tour's report.
    struct TourSnapshot {
        engine::Vector3 view{0.0f};
        std::vector<std::pair<std::string, engine::Vector3>> bodies;
    };
    TourSnapshot TakeSnapshot() const;
    void ReportTour(const TourSnapshot& start) const;
    void ReportHash() const;

    GameOptions options_;
    std::string assetsRoot_;
    std::string soundsRoot_;
    std::unique_ptr<engine::Engine> engine_;
    engine::GlDisplay* display_ = nullptr;
    std::unique_ptr<InputInjector> injector_;
    std::unique_ptr<SdlInputPump> pump_;
    InputReplay* replay_ = nullptr;
    engine::ScriptedInput* script_ = nullptr;
    int framesRun_ = 0;
#ifdef __EMSCRIPTEN__
    struct FrameStats {
        int frames = 0;
        double frameSeconds = 0.0;
        double renderSeconds = 0.0;
        void Add(double frame, double render) {
            ++frames;
            frameSeconds += frame;
            renderSeconds += render;
        }
    } frameStats_;
#endif
    bool isTour_ = false;               // headless with no script and no limits: the village tour
    mutable int scriptDoneFrame_ = -1;  // the frame in which the script had played its last step
    FramePacer pacer_;
};

}  // namespace village
