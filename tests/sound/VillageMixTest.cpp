// The village's real mix, rendered by OpenAL's loopback device frame by frame while a scripted drive plays:
// walk up, get in, throttle up and down (the note swells and falls), the horn, a hard stop, get out, the pause
// menu. Nothing goes over -1 dBFS, nothing clicks where a sound starts or stops, the Music volume lowers the song
// by what it says, and under the pause menu only the song is heard.
#include "app/GameRig.h"
#include "menus/PauseMenu.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MasterLimiter.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Log.h"
#include "sound/AdvancedVehicleSoundSystem.h"
#include "sound/AudioManager.h"
#include "sound/ButtonClickSound.h"
#include "sound/FootstepSounds.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <cmath>
#include <map>

namespace game {
namespace {

constexpr int kRate = 48000;

const nlohmann::json kDrive = nlohmann::json::parse(R"({
  "clock": "game",
  "coordinates": "reference",
  "events": [
    {"at": 0.5, "hold": [260, 400], "for": 2.2},
    {"at": 3.0, "key": "E"},
    {"at": 4.0, "keyDown": "UpArrow"},
    {"at": 6.0, "key": "H"},
    {"at": 8.0, "keyUp": "UpArrow"},
    {"at": 9.0, "keyDown": "Space"},
    {"at": 10.0, "keyUp": "Space"},
    {"at": 11.0, "tap": [120, 1010]}
  ]
})");

// The game's mix as it leaves the mixer, kept whole, with the frames at which a source started or stopped.
struct MixCapture {
    std::vector<float> samples;       // interleaved stereo
    std::vector<size_t> transitions;  // sample index (of the first channel) where a frame with a start or stop began

    float Peak(size_t from = 0) const {
        float peak = 0.0f;
        for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
        return peak;
    }
    double Rms(size_t from, size_t to) const {
        double sum = 0.0;
        to = std::min(to, samples.size());
        for (size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
    }
    // The largest sample-to-sample step (one channel) within `span` samples after `from`.
    float LargestStep(size_t from, size_t span) const {
        float step = 0.0f;
        const size_t end = std::min(from + span, samples.size());
        for (size_t i = from + 2; i < end; ++i) step = std::max(step, std::abs(samples[i] - samples[i - 2]));
        return step;
    }
};

struct LoopbackVillage {
    LoopbackVillage()
        : rig("Village", {kDrive, "mix drive"}, [](village::GameFacilityOptions& o) { o.loopbackAudio = true; }) {
        audio = rig.engine.GetSubsystem<engine::AudioSystem>();
        device = audio ? dynamic_cast<engine::OpenALBackend*>(&audio->backend()) : nullptr;
    }

    // One frame of the rig's uneven frames, then exactly that much of the mix.
    void Frame() {
        const auto before = Playing();
        const double start = rig.engine.time().realtimeSinceStartup;
        rig.Frame();
        due += (rig.engine.time().realtimeSinceStartup - start) * kRate;
        const auto frames = static_cast<int>(due);
        due -= frames;
        if (OnlyStartsOrStops(before, Playing())) capture.transitions.push_back(capture.samples.size());
        const std::vector<float> mix = device->RenderSamples(frames);
        capture.samples.insert(capture.samples.end(), mix.begin(), mix.end());
    }
    void RealSeconds(double seconds) {
        const double until = rig.engine.time().realtimeSinceStartup + seconds;
        while (rig.engine.time().realtimeSinceStartup < until) Frame();
    }
    void GameTime(double seconds) {
        while (rig.engine.time().time < seconds) Frame();
    }
    // Which sources' own clips play now, and how many one-shots: a frame in which a one-shot began holds that
    // clip's own attack (a latch, a click), which is sound, not a click of the mix.
    std::map<const engine::AudioSource*, std::pair<bool, size_t>> Playing() const {
        std::map<const engine::AudioSource*, std::pair<bool, size_t>> playing;
        for (engine::AudioSource* source : rig.engine.FindObjectsOfType<engine::AudioSource>()) {
            playing[source] = {source->isPlaying(), source->state().oneShots.size()};
        }
        return playing;
    }
    static bool OnlyStartsOrStops(const std::map<const engine::AudioSource*, std::pair<bool, size_t>>& before,
                                  const std::map<const engine::AudioSource*, std::pair<bool, size_t>>& after) {
        bool changed = false;
        for (const auto& [source, now] : after) {
            const auto it = before.find(source);
            const std::pair<bool, size_t> was = it == before.end() ? std::pair<bool, size_t>{false, 0} : it->second;
            if (now.second > was.second) return false;
            changed = changed || now.first != was.first;
        }
        return changed;
    }

    village::GameRig rig;
    engine::AudioSystem* audio = nullptr;
    engine::OpenALBackend* device = nullptr;
    MixCapture capture;
    double due = 0.0;
};

TEST(VillageMix, ADriveStaysUnderFullScaleWithoutClicksAndThePauseSilencesTheWorld) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) GTEST_SKIP() << "no loopback device";
    engine::log::SetConsoleEnabled(false);
    LoopbackVillage village;
    ASSERT_TRUE(village.rig.loaded);
    if (!village.device) GTEST_SKIP() << "loopback device could not be opened";
    AudioManager* music = AudioManager::Instance(village.rig.engine).get();
    ASSERT_TRUE(music && music->audioSource);
    EXPECT_EQ(music->audioSource->mixGroup, engine::AudioMixGroup::Music);
    music->SetClipAndPlay(village.audio->clips().Find("music_loop"));
    // The starter, the run-down, the doors, the buttons and the steps are one-shots whose own attack would hide
    // a click of a loop starting or stopping under them: without them every start and stop of the drive is
    // checked.
    for (AdvancedVehicleSoundSystem* vehicle : village.rig.engine.FindObjectsOfType<AdvancedVehicleSoundSystem>()) {
        vehicle->engineStartClip = vehicle->engineStopClip = nullptr;
        vehicle->doorOpenClip = vehicle->doorCloseClip = nullptr;
    }
    for (ButtonClickSound* click : village.rig.engine.FindObjectsOfType<ButtonClickSound>()) click->clickClip = nullptr;
    for (FootstepSounds* steps : village.rig.engine.FindObjectsOfType<FootstepSounds>()) {
        steps->dirtClip = steps->grassClip = steps->asphaltClip = nullptr;
    }

    // The drive, loud on purpose: full volumes, the horn over a full-throttle engine.
    village.GameTime(12.5);
    const MixCapture& mix = village.capture;
    EXPECT_LE(mix.Peak(), engine::MasterLimiter::kCeiling + 1e-4f) << "no sample above -1 dBFS";
    EXPECT_GE(mix.transitions.size(), 4u) << "the engine's start and stop, the squeal's start and stop";
    for (size_t at : mix.transitions) {
        // Two channels interleaved: a step of the same channel is two samples apart. The mix's own steps stay
        // near 0.02 (the squeal's whistle); a cut of the idling engine at a random sample steps by up to 0.1.
        EXPECT_LT(mix.LargestStep(at, 2 * kRate / 500), 0.05f)
            << "click at " << static_cast<double>(at) / 2 / kRate << " s";
    }

    // On foot, the world muted: the song alone, at Music 1 and at Music 0.5 from the same place in it.
    village.audio->SetMixVolumes(1.0f, 1.0f, 0.0f);
    music->audioSource->SetTime(1.0f);
    village.RealSeconds(0.1);
    size_t from = village.capture.samples.size();
    village.RealSeconds(1.0);
    const double full = village.capture.Rms(from, village.capture.samples.size());
    village.audio->SetMixVolumes(1.0f, 0.5f, 0.0f);
    music->audioSource->SetTime(1.1f);
    village.RealSeconds(1.0);  // the first 0.1 s lets the change settle, as above
    from = village.capture.samples.size() - static_cast<size_t>(2 * kRate * 0.9);
    const double half = village.capture.Rms(from, village.capture.samples.size());
    ASSERT_GT(full, 0.01);
    EXPECT_NEAR(half / full, 0.5, 0.05) << "Music at 50 % is 6 dB down";

    // The pause menu: with the song turned down to nothing, the world is silent too.
    village.audio->SetMixVolumes(1.0f, 0.0f, 1.0f);
    auto* pause = village.rig.engine.FindObjectOfType<PauseMenu>();
    ASSERT_TRUE(pause);
    pause->PauseGame();
    village.RealSeconds(0.1);  // the fades end
    from = village.capture.samples.size();
    village.RealSeconds(1.0);
    EXPECT_LT(village.capture.Peak(from), 1e-3f) << "the world is silent in the pause menu";
    pause->ResumeGame();
    village.RealSeconds(0.5);
    from = village.capture.samples.size() - static_cast<size_t>(2 * kRate * 0.3);
    EXPECT_GT(village.capture.Rms(from, village.capture.samples.size()), 1e-3) << "and heard again after it";
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
