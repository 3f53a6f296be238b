// The soak run: the game's own facilities play the village headless, round after round of the real work, for
// a given number of wall-clock minutes. Each round loads its scene afresh (a scene reload) and plays one of
// the game's scripts through the real input path: walking, getting in, driving and out, hitching and tipping,
// the tow rod, a phone summons, camera views and the switch-vehicle key, handing every vehicle to the AI and
// back, pausing, and the main menu to the village and back. After every frame (each frame holds at most one
// physics step) every body must be finite and above the fall floor. At the end it prints the resident memory at
// the first minute and at the end; scripts/soak.sh judges the growth and LeakSanitizer's report.
// Usage: village_soak MINUTES
#include "app/GameFacilities.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "vehicles/ai/AIVehicleManager.h"

#include <malloc.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Anything below this has fallen out of the world (the game brings such things back from -30 m).
constexpr float kFallFloor = -30.0f;
// Each at most one physics step of 0.02 s, so the check after a frame sees every step.
constexpr float kFrames[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 50.0f};
// Played on after each round's last event, so that what it started finishes.
constexpr double kSettleSeconds = 3.0;

struct Round {
    const char* scene;
    std::string script;  // a file under assets/scripts/, or empty for `events`
    json events;         // a game-clock script written here
    bool handToAI;       // every vehicle to the AI a third of the way in, and back at two thirds
};

json Key(double at, const char* key) { return {{"at", at}, {"key", key}}; }

std::vector<Round> Rounds() {
    // Switch vehicle through the fleet, pause and go on, and back on foot. On the real clock: game time stands
    // still while the game is paused, and the key that goes on must still come.
    json fleet = json::array({Key(1, "Tab"), Key(4, "Tab"), Key(7, "Tab"), Key(10, "Tab"), Key(12, "Escape"),
                              Key(13, "Escape"), Key(16, "Tab")});
    return {
        {"Village", "WalkEnterDriveExit.json", {}, false},
        {"Village", "HitchTowTipDetach.json", {}, false},
        {"Village", "CarryTowRod.json", {}, true},
        {"Village", "PhoneSummonDriveExit.json", {}, false},
        {"Village", "FirstDriveViews.json", {}, true},
        {"Village", "", {{"clock", "real"}, {"events", fleet}}, true},
        {"MainMenu", "MenuToVillageAndBack.json", {}, false},
    };
}

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// What the program holds on the heap now, apart from what the allocator keeps for reuse: resident memory can grow
// while this stays flat (an allocator that keeps freed pages, as the sanitizers' does), and then nothing leaks.
long LiveHeapKiB() {
#ifdef __SANITIZE_ADDRESS__
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#endif
}

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak {
public:
    // Rounds are numbered from `firstRound`: each round's kind, random seed and frame lengths follow from its
    // number alone, so a failed round is played again by starting there.
    Soak(double minutes, int firstRound) : minutes_(minutes), firstRound_(firstRound), rounds_(firstRound) {}

    int Run() {
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double, std::ratio<60>>(minutes_);
        const std::vector<Round> rounds = Rounds();
        bool baselineTaken = false;
        while (Clock::now() < end && failures_ == 0) {
            if (!PlayRound(rounds[rounds_ % rounds.size()])) ++failures_;
            ++rounds_;
            if (!baselineTaken && Clock::now() - start >= std::chrono::minutes(1)) baselineTaken = TakeBaseline();
        }
        if (!baselineTaken) TakeBaseline();
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("soak: %.1f min, %d rounds, %lld frames, %lld physics steps, %lld body checks, %d failures\n",
                    wall / 60.0, rounds_ - firstRound_, frames_, steps_, bodyChecks_, failures_);
        std::printf("soak: resident memory %ld KiB after the first minute, %ld KiB at the end\n", baselineKiB_,
                    ResidentKiB());
        std::printf("soak: live heap %ld KiB after the first minute, %ld KiB at the end\n", baselineHeapKiB_,
                    LiveHeapKiB());
        return failures_ == 0 ? 0 : 1;
    }

private:
    // Memory at the end of the first minute, which the end is compared with.
    bool TakeBaseline() {
        baselineKiB_ = ResidentKiB();
        baselineHeapKiB_ = LiveHeapKiB();
        return true;
    }

    bool PlayRound(const Round& round) {
        const std::string assets = std::string(VILLAGE_SOURCE_DIR) + "/assets";
        auto engine = std::make_unique<engine::Engine>();
        engine->random().Seed(static_cast<uint64_t>(rounds_) + 1);
        village::GameFacilityOptions facilities;
        facilities.assetRoot = assets;
        facilities.headlessAudio = true;
#ifdef VILLAGE_SOUND_DIR
        facilities.soundFolders = {VILLAGE_SOUND_DIR};
#endif
        village::AddGameFacilities(*engine, facilities);
        auto& input = *engine->GetSubsystem<engine::Input>();
        input.SetScreenSize(1280, 720);
        std::string error;
        std::unique_ptr<engine::ScriptedInput> script =
            round.script.empty() ? engine::ScriptedInput::Parse(round.events, "soak round", error)
                                 : engine::ScriptedInput::LoadFile(assets + "/scripts/" + round.script, error);
        if (!script) return Fail("round " + std::to_string(rounds_) + ": " + error);
        engine::ScriptedInput& events = *script;
        input.SetSource(std::move(script));
        if (!engine->GetSubsystem<engine::SceneManager>()->LoadNow(round.scene).ok()) {
            return Fail(std::string("round ") + std::to_string(rounds_) + ": the scene " + round.scene +
                        " did not load");
        }
        double doneAt = -1.0;
        bool handedOver = false, handedBack = false;
        for (int frame = 0;; ++frame) {
            const uint64_t stepsBefore = engine->time().physicsStepCount;
            engine->Frame(kFrames[frame % 3]);
            ++frames_;
            steps_ += static_cast<long long>(engine->time().physicsStepCount - stepsBefore);
            if (!BodiesAreSound(*engine)) return false;
            // Real time of the engine (the frames' lengths): it runs on while the game is paused.
            const double now = engine->time().realtimeSinceStartup;
            if (doneAt < 0.0 && events.finished()) doneAt = now;
            if (round.handToAI && !handedOver && now > 5.0) handedOver = HandEveryVehicleToAI(*engine, true);
            if (round.handToAI && handedOver && !handedBack && now > 10.0)
                handedBack = HandEveryVehicleToAI(*engine, false);
            if (doneAt >= 0.0 && now >= doneAt + kSettleSeconds && (!round.handToAI || handedBack)) break;
            if (now > 600.0) return Fail("round " + std::to_string(rounds_) + " never ended");
        }
        return true;
    }

    static bool HandEveryVehicleToAI(engine::Engine& engine, bool enable) {
        for (game::AIVehicleManager* manager : engine.FindObjectsOfType<game::AIVehicleManager>())
            manager->SetAI(enable);
        return true;
    }

    bool BodiesAreSound(engine::Engine& engine) {
        engine.FindObjectsOfType(bodies_);
        for (const engine::Rigidbody* body : bodies_) {
            ++bodyChecks_;
            const engine::Vector3 p = body->position();
            const engine::Vector3 v = body->velocity();
            const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(v.x) &&
                                std::isfinite(v.y) && std::isfinite(v.z);
            if (!finite || p.y < kFallFloor) {
                return Fail("round " + std::to_string(rounds_) + ", frame " + std::to_string(frames_) + ": '" +
                            body->gameObject().Path() + "' at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                            ", " + std::to_string(p.z) + ")" + (finite ? " below the fall floor" : " not finite"));
            }
        }
        return true;
    }

    bool Fail(const std::string& what) {
        std::fprintf(stderr, "soak: FAILED: %s (play it again: village_soak 1 %d)\n", what.c_str(), rounds_);
        return false;
    }

    double minutes_;
    int firstRound_;
    int rounds_;
    int failures_ = 0;
    long long frames_ = 0;
    long long steps_ = 0;
    long long bodyChecks_ = 0;
    long baselineKiB_ = 0;
    long baselineHeapKiB_ = 0;
    std::vector<engine::Rigidbody*> bodies_;
};

}  // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const long firstRound = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (!(minutes > 0.0) || minutes > 24 * 60 || firstRound < 0 || firstRound > 100000000) {
        std::fprintf(stderr, "usage: village_soak MINUTES (0 to 1440) [FIRST_ROUND]\n");
        return 2;
    }
    engine::log::SetConsoleEnabled(false);
    return Soak(minutes, static_cast<int>(firstRound)).Run();
}
