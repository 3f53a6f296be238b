// The village played headless with scripted input at uneven frame times: walk to the tractor, get in, drive,
// sound the horn, brake, get out, then pick a song on foot and pause it, and hand the tractors to the AI. The driven
// tractor is the one heard, from where it is; its brakes squeal; the horn and the stop clip play; the music plays and
// pauses; under AI every tractor's engine is heard.
#include "app/GameRig.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/audio/HeadlessBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/FilePickerService.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "sound/AdvancedVehicleSoundSystem.h"
#include "sound/AudioManager.h"
#include "sound/VehicleAudioManager.h"
#include "support/TestFilePicker.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <thread>

namespace game {
namespace {

const nlohmann::json kScript = nlohmann::json::parse(R"({
  "clock": "game",
  "coordinates": "reference",
  "events": [
    {"at": 0.5, "hold": [260, 400], "for": 2.2},
    {"at": 3.0, "key": "E"},
    {"at": 4.0, "keyDown": "UpArrow"},
    {"at": 7.0, "key": "H"},
    {"at": 9.0, "keyUp": "UpArrow"},
    {"at": 9.0, "keyDown": "Space"},
    {"at": 10.5, "keyUp": "Space"},
    {"at": 11.0, "tap": [120, 1010]},
    {"at": 14.0, "tap": [345, 1010]},
    {"at": 16.0, "tap": [555, 1010]},
    {"at": 17.0, "tap": [1745, 805]}
  ]
})");

bool Played(const engine::AudioSource* source, const std::string& clip) {
    for (const auto& shot : source->state().oneShots) {
        if (shot.clip->name() == clip) return true;
    }
    return false;
}

TEST(VillageSound, TheDrivenTractorIsHeardAndTheSongPlaysOnFoot) {
    engine::log::SetConsoleEnabled(false);
    engine::testing::AudioTempDir folder;
    const auto song = folder.Path() / "harvest song.wav";
    ASSERT_TRUE(engine::testing::WriteTone(song, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 20.0f));

    village::GameRig rig("Village", {kScript, "sound scenario"});
    ASSERT_TRUE(rig.loaded);
    engine::Engine& world = rig.engine;
    auto picker = std::make_unique<engine::TestFilePicker>(world.GetSubsystem<engine::FilePickerService>()->queue());
    picker->SetResult(song.string());
    world.GetSubsystem<engine::FilePickerService>()->SetPicker(std::move(picker));
    auto& audio = *world.GetSubsystem<engine::AudioSystem>();

    engine::GameObject* tractor = world.Find("Tractor");
    engine::GameObject* heavy = world.Find("Tractor (Heavy)");
    ASSERT_TRUE(tractor && heavy);
    auto* sound = tractor->GetComponent<AdvancedVehicleSoundSystem>();
    auto* heavySound = heavy->GetComponent<AdvancedVehicleSoundSystem>();
    ASSERT_TRUE(sound && heavySound);
    ASSERT_TRUE(VehicleAudioManager::Instance(world).get());
    EXPECT_TRUE(VehicleAudioManager::Instance(world).get()->IsRegistered(sound));

    auto playUntil = [&](double seconds) {
        while (world.time().time < seconds) rig.Frame();
    };
    playUntil(2.9);
    EXPECT_FALSE(sound->engineSource->isPlaying()) << "parked and silent before anyone gets in";

    playUntil(6.5);
    EXPECT_EQ(VehicleManager::Instance(world).get()->currentVehicle.get(),
              tractor->GetComponent<UniversalVehicleEnterExit>());
    EXPECT_TRUE(sound->engineSource->isPlaying());
    EXPECT_FALSE(heavySound->engineSource->isPlaying());
    EXPECT_GT(sound->engineSource->pitch, 1.0f) << "full throttle and moving";
    // Heard from where the tractor is: its voice sits at the tractor's position.
    auto& headless = dynamic_cast<engine::HeadlessBackend&>(audio.backend());
    EXPECT_LT(glm::distance(headless.VoicePosition(sound->engineSource->voice()), tractor->transform().position()),
              0.5f);

    playUntil(7.2);
    EXPECT_TRUE(Played(sound->effectsSource(), "horn")) << "H sounds the horn";

    bool squealed = false;
    while (world.time().time < 10.5) {
        rig.Frame();
        squealed = squealed || sound->brakeLoopSource()->isPlaying();
    }
    EXPECT_TRUE(squealed) << "braking from speed squeals";

    playUntil(11.3);
    EXPECT_FALSE(sound->engineSource->isPlaying());
    EXPECT_TRUE(Played(sound->effectsSource(), "engine_stop"));
    playUntil(13.5);
    EXPECT_FALSE(sound->enabled());
    EXPECT_FALSE(VehicleManager::Instance(world).get()->currentVehicle);

    // On foot: SONG picks the file, the song plays named after it; PLAY pauses it.
    AudioManager* music = AudioManager::Instance(world).get();
    ASSERT_TRUE(music);
    while (world.time().time < 15.5) {
        rig.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(music->audioSource->clip);
    EXPECT_EQ(music->audioSource->clip->name(), "harvest song");
    EXPECT_TRUE(music->audioSource->isPlaying());
    playUntil(16.5);
    EXPECT_FALSE(music->audioSource->isPlaying());
    EXPECT_TRUE(music->audioSource->isPaused());

    playUntil(17.5);
    EXPECT_TRUE(sound->enabled() && sound->engineSource->isPlaying());
    EXPECT_TRUE(heavySound->enabled() && heavySound->engineSource->isPlaying());
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
