// The audio registry: entering one of three registered vehicles starts its engine and stops the others',
// the roster follows, an unregistered vehicle is left alone, and a second registry gives way.
#include "SoundRig.h"

#include "player/UniversalVehicleEnterExit.h"
#include "sound/VehicleAudioManager.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

// Tests of the vehicle audio registry against three small vehicles, A, B and C, whose engines all
// run from the start. The rig builds the vehicles first and the registry after them, then starts
// the engines directly, so a test sees what the registry itself stops. Each test drives enter and
// exit calls and reads back three things: which engines are heard, which vehicle the roster holds,
// and whether a stop clip was played.
struct RegistryRig : SoundRig {
    RegistryRig() {
        for (const char* name : {"A", "B", "C"}) {
            SoundVehicle v = Vehicle(name);
            v.root->SetActive(false);
            entries.push_back(&v.root->AddComponent<UniversalVehicleEnterExit>());
            v.root->SetActive(true);
            vehicles.push_back(v);
        }
        Frame();
        // Created after the vehicles and a frame, because the first test expects the registry to
        // find them without any Register call.
        registry = &world.CreateObject("VehicleAudioManager").AddComponent<VehicleAudioManager>();
        for (SoundVehicle& v : vehicles) v.sound->StartEngine();  // all three idling (under AI, say)
    }
    std::vector<std::string> Running() const {
        std::vector<std::string> names;
        for (const SoundVehicle& v : vehicles) {
            // Both the engine flag and the playing source must agree, so an engine marked as
            // running but silent is left out. Names come in A, B, C order, which lets tests
            // compare whole lists.
            if (v.sound->isEngineRunning() && v.sound->engineSource->isPlaying()) names.push_back(v.root->name());
        }
        return names;
    }
    bool PlayedStop(const SoundVehicle& v) const {
        for (const auto& [clip, scale] : OneShots(v.sound->effectsSource())) {
            if (clip == "stop") return true;
        }
        return false;
    }

    // Runs parallel to `entries`: index 1 is B in both, so a test can match a sound system to its
    // roster entry.
    std::vector<SoundVehicle> vehicles;
    std::vector<UniversalVehicleEnterExit*> entries;
    VehicleAudioManager* registry = nullptr;
};

TEST(VehicleAudioManager, FindsTheScenesSoundSystemsAtCreation) {
    RegistryRig rig;
    ASSERT_EQ(VehicleAudioManager::Instance(rig.world).get(), rig.registry);
    ASSERT_EQ(rig.registry->registered().size(), 3u);
    for (const SoundVehicle& v : rig.vehicles) EXPECT_TRUE(rig.registry->IsRegistered(v.sound));
}

TEST(VehicleAudioManager, EnteringBStartsBAndStopsTheOthers) {
    RegistryRig rig;
    rig.registry->OnPlayerEnterVehicle(rig.vehicles[1].sound);
    EXPECT_EQ(rig.Running(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(rig.roster->currentVehicle.get(), rig.entries[1]);
    EXPECT_TRUE(rig.PlayedStop(rig.vehicles[0]));
    EXPECT_TRUE(rig.PlayedStop(rig.vehicles[2]));
    // B was already running, so a stop clip here would mean it had been cut and restarted on
    // entry.
    EXPECT_FALSE(rig.PlayedStop(rig.vehicles[1]));
}

TEST(VehicleAudioManager, EnteringAnUnregisteredVehicleStopsTheOthersButDoesNotStartIt) {
    RegistryRig rig;
    rig.registry->Unregister(rig.vehicles[1].sound);
    // The rig left B running; stopped by hand, it can only show up in Running() if entering it
    // starts it.
    rig.vehicles[1].sound->StopEngine();
    rig.registry->OnPlayerEnterVehicle(rig.vehicles[1].sound);
    EXPECT_TRUE(rig.Running().empty());
    EXPECT_EQ(rig.roster->currentVehicle.get(), rig.entries[1]);

    rig.registry->Register(rig.vehicles[1].sound);
    // The first call brings the count from 2 back to 3, and this repeat must leave it there.
    rig.registry->Register(rig.vehicles[1].sound);
    EXPECT_EQ(rig.registry->registered().size(), 3u) << "no duplicates";
}

TEST(VehicleAudioManager, ExitStopsTheVehicleAndClearsTheRosterOnlyForThatVehicle) {
    RegistryRig rig;
    rig.registry->OnPlayerEnterVehicle(rig.vehicles[0].sound);
    // Exiting B while the roster holds A: B's engine stops, A stays current.
    rig.vehicles[1].sound->StartEngine();
    rig.registry->OnPlayerExitVehicle(rig.vehicles[1].sound);
    EXPECT_EQ(rig.roster->currentVehicle.get(), rig.entries[0]);
    EXPECT_EQ(rig.Running(), (std::vector<std::string>{"A"}));

    rig.registry->OnPlayerExitVehicle(rig.vehicles[0].sound);
    EXPECT_FALSE(rig.roster->currentVehicle);
    EXPECT_TRUE(rig.Running().empty());
}

TEST(VehicleAudioManager, AnUnregisteredExitKeepsItsSoundButStillClearsTheRoster) {
    RegistryRig rig;
    rig.registry->OnPlayerEnterVehicle(rig.vehicles[2].sound);
    // Unregistered only after entering, so C is both running and current when the exit comes.
    rig.registry->Unregister(rig.vehicles[2].sound);
    rig.registry->OnPlayerExitVehicle(rig.vehicles[2].sound);
    EXPECT_EQ(rig.Running(), (std::vector<std::string>{"C"}));
    EXPECT_FALSE(rig.roster->currentVehicle);
}

TEST(VehicleAudioManager, ASecondRegistryDestroysItsOwnObjectAndDestroyedSystemsAreSkipped) {
    RegistryRig rig;
    engine::GameObject& second = rig.world.CreateObject("SecondRegistry");
    second.AddComponent<VehicleAudioManager>();
    rig.Frame();
    EXPECT_FALSE(rig.world.Find("SecondRegistry"));
    EXPECT_EQ(VehicleAudioManager::Instance(rig.world).get(), rig.registry);

    rig.world.Destroy(*rig.vehicles[0].root);
    rig.Frame();
    rig.registry->StopAllSounds();
    rig.registry->OnPlayerEnterVehicle(rig.vehicles[1].sound);
    // B and C are asked directly because Running() would also read through the destroyed A.
    EXPECT_TRUE(rig.vehicles[1].sound->isEngineRunning());
    EXPECT_FALSE(rig.vehicles[2].sound->isEngineRunning());
}

}  // namespace
}  // namespace game::testing
