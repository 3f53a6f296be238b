// Start-up order: facilities first (the scene files name their components), then the window, then the first
// scene. Headless runs use a fixed 60 Hz frame so that the same flags always give the same game.
#include "app/GameApp.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/GameFacilities.h"
#include "app/InputRecording.h"
#include "app/SdlInputPump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/gl/GlDisplay.h"
#include "platform/gl/UiOverlay.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/RenderSystem.h"
#include "platform/scenes/SceneDump.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/AdsService.h"
#include "platform/services/FilePickerService.h"
#include "platform/services/SettingsService.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "world/EveningLook.h"

#include <cstdlib>
#include <thread>

namespace village {

namespace {
// A window frame never advances the game by more than this, so a stall (window drag, breakpoint) is not a jump.
constexpr float kLongestFrameSeconds = 0.1f;
// The game opens on its main menu; the headless tour goes straight to the village it tours.
constexpr const char* kFirstScene = "MainMenu";
constexpr const char* kTourScene = "Village";
// The settings key that forces the network reachability the ads see ("local network", "mobile data",
// "not reachable"); for scripted checks and for trying the ads without a network.
constexpr const char* kForceReachabilityKey = "forceReachability";
// Played by a headless run given neither a script nor a limit.
constexpr const char* kTourScript = "scripts/Tour.json";
}  // namespace

GameApp::GameApp(GameOptions options, std::string assetsRoot, std::string soundsRoot)
    : options_(std::move(options)), assetsRoot_(std::move(assetsRoot)), soundsRoot_(std::move(soundsRoot)) {}

GameApp::~GameApp() {
    // The engine's objects may still talk to the window's subsystems while they are destroyed.
    pump_.reset();
    injector_.reset();  // it listens to the engine's input
    engine_.reset();
}

int GameApp::Run() {
    engine_ = std::make_unique<engine::Engine>();
    AddFacilities();
    if (options_.hash) engine_->GetSubsystem<engine::PhysicsWorld>()->SetHashEveryStep(true);
    game::EveningLook::requested(*engine_) = options_.evening;
    if (!SetUpRecordingAndReplay()) return 2;
    if (options_.seed) engine_->random().Seed(*options_.seed);
    if (!options_.headless) OpenWindow();
    if (!LoadScript()) return 2;
    if (!LoadFirstScene()) return 2;
    const TourSnapshot start = TakeSnapshot();
    RunFrames();
    if (isTour_) ReportTour(start);
    if (options_.hash) ReportHash();
    return WriteOutputs() ? 0 : 1;
}

void GameApp::AddFacilities() {
    GameFacilityOptions facilities;
    facilities.assetRoot = assetsRoot_;
    facilities.headlessAudio = options_.headless;
    facilities.waitForSceneReads = options_.headless;
    facilities.soundFolders.push_back(soundsRoot_);
    facilities.settingsFolder = engine::SettingsStore::DefaultFolder("village");
    AddGameFacilities(*engine_, facilities);
    const std::string forced = engine::SettingsService::Of(*engine_)->store().GetString(kForceReachabilityKey);
    if (!forced.empty()) engine::AdsService::Of(*engine_)->reachability().SetForcedFromSetting(forced);
}

bool GameApp::IsTourRun() const {
    return options_.headless && options_.script.empty() && options_.replay.empty() && !options_.frames &&
           !options_.seconds;
}

std::string GameApp::StartScene() const {
    if (!options_.scene.empty()) return options_.scene;
    return IsTourRun() || isTour_ ? kTourScene : kFirstScene;
}

// SDL falls back to an off-screen driver when there is no display; the game then says so and runs headless,
// unless an off-screen driver was asked for on purpose (screenshots without an X server).
bool GameApp::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

void GameApp::OpenWindow() {
    if (!DisplayAvailable()) {
        engine::log::Warning("No display: running headless");
        options_.headless = true;
        return;
    }
    engine::WindowOptions window;
    window.title = "Village";
    window.width = options_.width;
    window.height = options_.height;
    display_ = engine::GlDisplay::Attach(*engine_, window);
    if (!display_) {
        engine::log::Warning("No display: running headless");
        options_.headless = true;
        return;
    }
    pump_ = std::make_unique<SdlInputPump>(*injector_, &display_->window());
    display_->SetOverlayProvider(
        [this](engine::Overlay& overlay, int, int) { engine::UiOverlay::Build(*engine_, overlay); });
}

bool GameApp::SetUpRecordingAndReplay() {
    injector_ = std::make_unique<InputInjector>(*engine_->GetSubsystem<engine::Input>());
    std::string error;
    if (!options_.replay.empty()) {
        if (!options_.script.empty()) {
            engine::log::Error("--replay and --script cannot be used together");
            return false;
        }
        auto replay = InputReplay::Load(options_.replay, error);
        if (!replay) {
            engine::log::Error("{0}", error);
            return false;
        }
        if (options_.scene.empty()) options_.scene = replay->scene();
        if (!options_.seed) options_.seed = replay->seed();
        replay_ = replay.get();
        engine_->GetSubsystem<engine::Input>()->SetSource(std::move(replay));
    }
    if (!options_.record.empty()) {
        if (!injector_->StartRecording(options_.record, StartScene(), options_.seed, error)) {
            engine::log::Error("{0}", error);
            return false;
        }
    }
    return true;
}

bool GameApp::LoadScript() {
    isTour_ = IsTourRun();
    if (isTour_) options_.script = assetsRoot_ + "/" + kTourScript;
    if (options_.script.empty()) return true;
    std::string error;
    auto script = engine::ScriptedInput::LoadFile(options_.script, error);
    if (!script) {
        engine::log::Error("{0}", error);
        return false;
    }
    script_ = script.get();
    engine_->GetSubsystem<engine::Input>()->SetSource(std::move(script));
    return true;
}

bool GameApp::LoadFirstScene() {
    auto* input = engine_->GetSubsystem<engine::Input>();
    if (options_.headless)
        input->SetScreenSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    auto* scenes = engine_->GetSubsystem<engine::SceneManager>();
    engine::SceneLoadResult result = scenes->LoadNow(StartScene());
    if (!result.ok()) {
        // The manager has logged the one line naming the file and the place.
        return false;
    }
    engine::log::Info("Scene \"{0}\" loaded", result.scene->name);
    return true;
}

void GameApp::RunFrames() {
    pacer_.Start();
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: it calls back once per display frame, and the page lives on after main returns
    // control to it (nothing after this line runs).
    runningApp = this;
    emscripten_set_main_loop_arg([](void* app) { static_cast<GameApp*>(app)->StepFrame(); }, this, 0, true);
#endif
    while (StepFrame()) {}
    if (display_ && !options_.screenshot.empty() && !(options_.frames && framesRun_ == *options_.frames)) {
        // Stopped by time or by the player: draw one more frame for the picture.
        display_->RequestScreenshot(options_.screenshot);
        engine_->Frame(NextFrameSeconds());
    }
}

bool GameApp::StepFrame() {
    if (FinishedByFlags(framesRun_) || engine_->quitRequested()) return false;
    if (pump_ && pump_->Pump()) return false;
    const bool lastFrame = options_.frames && framesRun_ + 1 == *options_.frames;
    if (display_ && lastFrame && !options_.screenshot.empty()) display_->RequestScreenshot(options_.screenshot);
    const float dt = NextFrameSeconds();
#ifdef __EMSCRIPTEN__
    const double frameStart = emscripten_get_now();
    engine_->Frame(dt);
    frameStats_.Add((emscripten_get_now() - frameStart) / 1000.0, display_ ? display_->lastRenderSeconds() : 0.0);
#else
    engine_->Frame(dt);
#endif
    injector_->EndFrame(dt);
    ++framesRun_;
    return true;
}

bool GameApp::FinishedByFlags(int framesRun) const {
    if (options_.frames && framesRun >= *options_.frames) return true;
    if (options_.seconds && engine_->time().time >= *options_.seconds) return true;
    // A replay plays every recorded frame, and no more.
    if (replay_) return replay_->finished();
    // Headless without limits plays until the script ends, or a short while when there is none.
    if (options_.headless && !options_.frames && !options_.seconds) {
        if (script_) {
            if (!script_->finished() || framesRun == 0) return false;
            // The run watches a little longer than its script, so what the last input started can finish.
            if (scriptDoneFrame_ < 0) scriptDoneFrame_ = framesRun;
            return framesRun >= scriptDoneFrame_ + kScriptSettleFrames;
        }
        return framesRun >= kUnscriptedHeadlessFrames;
    }
    return false;
}

float GameApp::NextFrameSeconds() {
    // A replay runs every frame for as long as it was recorded, so the game sees the same clock.
    if (replay_) return replay_->NextFrameSeconds().value_or(kHeadlessFrameSeconds);
    if (!display_) return kHeadlessFrameSeconds;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames itself; the time since the last one is all there is to measure.
    return std::min(pacer_.WaitForNextFrame(), kLongestFrameSeconds);
#endif
    // The player's cap; with none and vsync asked for, the floor for a missing vsync.
    if (const auto* display = engine::DisplayOptions::Of(*engine_)) {
        pacer_.SetCap(display->EffectiveFrameRateCap());
        pacer_.SetFloorWithoutCap(display->vsync);
    }
    return std::min(pacer_.WaitForNextFrame(), kLongestFrameSeconds);
}

GameApp::TourSnapshot GameApp::TakeSnapshot() const {
    TourSnapshot snapshot;
    const engine::Camera* camera = engine::Camera::main(*engine_);
    snapshot.view = camera ? camera->transform().position() : engine::Vector3(0.0f);
    for (const engine::Rigidbody* body : engine_->FindObjectsOfType<engine::Rigidbody>()) {
        snapshot.bodies.emplace_back(body->gameObject().Path(), body->position());
    }
    return snapshot;
}

void GameApp::ReportTour(const TourSnapshot& start) const {
    const TourSnapshot now = TakeSnapshot();
    const engine::Vector3 end = now.view;
    engine::log::Info("Tour of \"{0}\": {1} frames, {2:.1f} s of game time, {3} physics steps, {4} objects",
                      engine::SceneManager::GetActiveScene().name, engine_->time().frameCount, engine_->time().time,
                      engine_->time().physicsStepCount, engine_->AllObjects().size());
    engine::log::Info("Tour: the view moved from ({0:.1f}, {1:.1f}, {2:.1f}) to ({3:.1f}, {4:.1f}, {5:.1f})",
                      start.view.x, start.view.y, start.view.z, end.x, end.y, end.z);
    // What was driven or pushed about: every body that ended up more than a metre from where it stood.
    for (const auto& [path, position] : start.bodies) {
        for (const auto& [laterPath, later] : now.bodies) {
            if (laterPath != path) continue;
            if (const float moved = glm::length(later - position); moved > 1.0f) {
                engine::log::Info("Tour: '{0}' moved {1:.1f} m", path, moved);
            }
            break;
        }
    }
}

// One line that two runs can be compared by: the state after the last step, and every step's state chained.
void GameApp::ReportHash() const {
    const auto& physics = *engine_->GetSubsystem<engine::PhysicsWorld>();
    engine::log::Info("World hash after {0} physics steps: {1:016x} (every step chained: {2:016x})",
                      physics.hashedSteps(), physics.WorldHash(), physics.stepChainHash());
}

bool GameApp::WriteOutputs() {
    bool written = true;
    if (std::string error; !injector_->FinishRecording(error)) {
        if (!error.empty()) engine::log::Error("{0}", error);
        written = false;
    }
    if (!options_.screenshot.empty()) {
        if (!display_) {
            engine::log::Warning("No screenshot written to {0}: there is no window to take it from",
                                 options_.screenshot);
        } else if (display_->lastScreenshotSucceeded()) {
            engine::log::Info("Screenshot written to {0}", options_.screenshot);
        } else {
            written = false;  // the renderer has logged why
        }
    }
    if (!options_.dump.empty()) {
        std::string error;
        if (engine::SceneDump::Write(*engine_, options_.dump, error)) {
            engine::log::Info("State written to {0}", options_.dump);
        } else {
            engine::log::Error("State could not be written to {0}: {1}", options_.dump, error);
            written = false;
        }
    }
    return written;
}

#ifdef __EMSCRIPTEN__
GameApp* GameApp::runningApp = nullptr;

std::string GameApp::DumpState() const { return engine::SceneDump::Capture(*engine_).dump(); }

std::string GameApp::TakeFrameStats() {
    const double frames = std::max(frameStats_.frames, 1);
    const nlohmann::json stats = {
        {"frames", frameStats_.frames},
        {"frameMs", 1000.0 * frameStats_.frameSeconds / frames},
        {"renderMs", 1000.0 * frameStats_.renderSeconds / frames},
        {"logicMs", 1000.0 * (frameStats_.frameSeconds - frameStats_.renderSeconds) / frames}};
    frameStats_ = {};
    return stats.dump();
}

std::string GameApp::ScreenRectOf(const std::string& path) const {
    nlohmann::json answer = {{"found", false}};
    for (engine::GameObject* candidate : engine_->AllObjects()) {
        if (!candidate->scene() || candidate->Path() != path) continue;
        const auto* rect = candidate->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        // Screen pixels have their origin at the bottom left; the page's have theirs at the top left.
        const engine::Vector2 screen = engine::Input::screenSize();
        float left = screen.x, right = 0.0f, low = screen.y, high = 0.0f;
        for (const engine::Vector2& corner : rect->GetScreenCorners()) {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            low = std::min(low, corner.y);
            high = std::max(high, corner.y);
        }
        answer = {{"found", true},
                  {"active", candidate->activeInHierarchy()},
                  {"x", left},
                  {"y", screen.y - high},
                  {"width", right - left},
                  {"height", high - low},
                  {"screenWidth", screen.x},
                  {"screenHeight", screen.y}};
    }
    return answer.dump();
}
#endif

}  // namespace village

#ifdef __EMSCRIPTEN__
// The page's tests read the game's state through this call: the same JSON as `--dump` writes, as a string
// that stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_web_dump() {
    static std::string text;
    text = village::GameApp::runningApp ? village::GameApp::runningApp->DumpState() : std::string("{}");
    return text.c_str();
}

// The mean cost of the frames since the last call: the whole frame, its drawing, and the rest (the game).
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_web_frame_stats() {
    static std::string text;
    text = village::GameApp::runningApp ? village::GameApp::runningApp->TakeFrameStats() : std::string("{}");
    return text.c_str();
}

// Where an interface object (by its path, "MenuCanvas/PlayButton") is on the screen, in drawable pixels from the
// top left, so a test can touch it as a player would.
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_web_screen_rect(const char* path) {
    static std::string text;
    text = village::GameApp::runningApp ? village::GameApp::runningApp->ScreenRectOf(path) : std::string("{}");
    return text.c_str();
}
#endif
