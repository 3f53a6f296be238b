// Getting into and out of a vehicle tells the tow rod which vehicle the player is in.
#include "implements/TowingRodAttachManager.h"
#include "player/VehicleRig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(TowRodEntryTest, TheEntryAndExitSequencesTellTheRodTheVehiclesName) {
    testing::VehicleRig rig;
    auto& rod = rig.world.CreateObject("TowRod").AddComponent<TowingRodAttachManager>();
    testing::TractorParts tractor = rig.Tractor("Tractor (Blue)", {4.0f, 0.0f, 0.0f});
    tractor.entry->attachDetachManager = &rod;
    rig.Frame(2);

    tractor.entry->BeginEnter();
    EXPECT_EQ(rod.currentTractorInside, "Tractor (Blue)");  // told at once, inside the call
    rig.Seconds(1.0f);
    tractor.entry->BeginExit();
    EXPECT_EQ(rod.currentTractorInside, "Tractor (Blue)");  // told at the end of the exit, not its start
    rig.Seconds(2.0f);
    EXPECT_FALSE(tractor.entry->IsPlayerInside());
    EXPECT_TRUE(rod.currentTractorInside.empty());
}

}  // namespace
}  // namespace game
