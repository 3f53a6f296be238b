// The tipping trailer's parts: the bed tips while hitched and touched by the lift plate, the ram follows the
// bed, the tailgate cover and its buttons; and the trailer's wheel meshes following their colliders. Frame
// times are uneven on purpose: the bed and ram move per frame while the touch is tested per physics step.
#include "implements/TrailerDumpLift.h"
#include "implements/TrailerWheelRotator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// A trailer's moving parts as plain poses, its touch zone and a lift plate (standalone triggers), the buttons.
struct DumpRig {
    // Builds the scene but runs no frame, so a test can still change the lift's fields before its
    // first update; the rest position test depends on that.
    DumpRig() {
        engine::log::SetConsoleEnabled(false);
        world.AddSubsystem<engine::PhysicsWorld>();
        engine::GameObject& trailer = world.CreateObject("Trailer");
        // The zone spans y 0.9 to 1.1 and the plate starts around y 3, so nothing touches until a
        // test calls Touch().
        zone = &Trigger("TouchZone", {0.0f, 1.0f, 0.0f}, {1.0f, 0.2f, 0.6f});
        plate = &Trigger("liftpatti", kPlateAway, {0.9f, 0.06f, 0.12f});
        dump = &trailer.AddComponent<TrailerDumpLift>();
        dump->dumpObject = &Part("Bed", {0.0f, 1.0f, -2.0f});
        // The z values of the middle and top parts are their rest offsets. The tests add each
        // part's stroke to them, such as 0.1 + 0.4 for the middle one.
        dump->pipeBottom = &Part("RamBottom", {0.0f, 0.2f, 0.6f});
        dump->pipeMiddle = &Part("RamMiddle", {0.0f, 0.0f, 0.1f});
        dump->pipeTop = &Part("RamTop", {0.0f, 0.0f, 0.2f});
        dump->dalaCover = &Part("Tailgate", {0.0f, 0.7f, -2.0f});
        dump->touchTrigger = zone;
        dump->liftPatti = plate;
        openButton = &world.CreateObject("OpenGate");
        closeButton = &world.CreateObject("CloseGate");
        dump->openDalaButton = openButton;
        dump->closeDalaButton = closeButton;
    }
    ~DumpRig() { engine::log::SetConsoleEnabled(true); }

    engine::BoxCollider& Trigger(const char* name, engine::Vector3 at, engine::Vector3 size) {
        engine::GameObject& object = world.CreateObject(name);
        object.transform().SetPosition(at);
        auto& box = object.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        return box;
    }
    // No parent is given, so the local position is the world position too, and a part moves only
    // when the lift writes to it.
    engine::Transform& Part(const char* name, engine::Vector3 local) {
        engine::Transform& part = world.CreateObject(name).transform();
        part.SetLocalPosition(local);
        return part;
    }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) world.Frame(dt);
    }
    // Converts seconds to the nearest whole number of frames. Without the added half, a quotient
    // just under 6, from 0.1 s at 60 fps, would be cut to 5.
    void Seconds(float seconds, float dt = 1.0f / 60.0f) { Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
    // Reads the bed's actual pose rather than the lift's stored angle, so a test can tell that the
    // angle was really applied.
    float BedX() const { return dump->dumpObject->localEulerAngles().x; }
    // Puts the plate's centre on the zone's centre. The plate is smaller on all three axes (0.9,
    // 0.06, 0.12 against 1.0, 0.2, 0.6), so it lies wholly inside.
    void Touch() { plate->transform().SetPosition(zone->transform().position()); }

    static constexpr engine::Vector3 kPlateAway{0.0f, 3.0f, 0.0f};
    // The world holds the objects that the raw pointers below refer to, so those pointers are good
    // only while the rig exists.
    engine::Engine world;
    engine::BoxCollider* zone = nullptr;
    engine::BoxCollider* plate = nullptr;
    TrailerDumpLift* dump = nullptr;
    engine::GameObject* openButton = nullptr;
    engine::GameObject* closeButton = nullptr;
};

// Each row: a frame time. The bed takes dumpAngle / liftSpeed = 0.875 s from the first frame it moves, the
// ram's bottom reaches its 35 degrees within a frame of the bed, then the sliding parts close on their stroke.
TEST(TippingTrailerTest, HitchedAndTouchedTheBedTipsTo35DegreesIn0875SecondsAndTheRamFollows) {
    for (float dt : {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        DumpRig rig;
        // Lets the lift run a few frames at rest, unhitched and untouched, so that the timing
        // below starts from a settled bed.
        rig.Seconds(0.1f, dt);
        rig.dump->IsTrailerAttached = true;
        rig.Touch();
        double firstMove = -1.0, bedThere = -1.0, ramThere = -1.0;
        for (int frame = 0; frame < static_cast<int>(2.0f / dt); ++frame) {
            rig.world.Frame(dt);
            const double now = rig.world.time().time;
            // The angle is read after the frame has run, so the movement began one dt earlier. The
            // negative start value makes each of the three times record its first occurrence only.
            if (firstMove < 0 && rig.dump->currentDumpAngle() > 0.0f) firstMove = now - dt;
            if (bedThere < 0 && rig.dump->currentDumpAngle() >= 35.0f) bedThere = now;
            if (ramThere < 0 && rig.dump->currentPipeBottomAngle() >= 35.0f) ramThere = now;
        }
        ASSERT_GE(firstMove, 0.0);
        // The bed can be seen to arrive only at the end of a frame, hence one dt of slack. At 30
        // fps, 0.875 s is 26.25 frames, so arrival shows after 27 frames, or 0.9 s.
        EXPECT_NEAR(bedThere - firstMove, 0.875, dt + 1e-4);
        EXPECT_LE(ramThere - bedThere, dt + 1e-4);
        EXPECT_NEAR(rig.BedX(), 35.0f, 0.01f);
        // The sliding parts still have to run their stroke after the ram's bottom has tilted, so
        // they get two more seconds.
        rig.Seconds(2.0f, dt);
        EXPECT_NEAR(rig.dump->pipeMiddle->localPosition().z, 0.1f + 0.4f, 1e-3f);
        EXPECT_NEAR(rig.dump->pipeTop->localPosition().z, 0.2f + 0.3f, 1e-3f);
        // The plate leaves: everything settles back.
        rig.plate->transform().SetPosition(DumpRig::kPlateAway);
        // The trailer stays hitched here, so the lost touch alone must bring the bed and the ram
        // back.
        rig.Seconds(2.0f, dt);
        EXPECT_NEAR(rig.BedX(), 0.0f, 0.01f);
        EXPECT_NEAR(rig.dump->currentPipeBottomAngle(), 0.0f, 0.01f);
        EXPECT_NEAR(rig.dump->pipeMiddle->localPosition().z, 0.1f, 1e-3f);
    }
}

// Each row: what is missing for a tip; the plate overlaps the zone all along and the bed must stay down.
TEST(TippingTrailerTest, NoTipWithoutTheHitchOrWithoutALiftPlate) {
    struct Case {
        const char* what;
        bool attached;
        bool plate;
    };
    for (const Case& c : {Case{"unhitched, plate overlapping", false, true}, Case{"hitched, no plate", true, false}}) {
        SCOPED_TRACE(c.what);
        DumpRig rig;
        rig.dump->IsTrailerAttached = c.attached;
        // Clears only the lift's reference. The plate object still exists, and Touch() still moves
        // it into the zone.
        if (!c.plate) rig.dump->liftPatti.Reset();
        rig.Touch();
        rig.Seconds(2.0f);
        EXPECT_FALSE(rig.dump->shouldLiftBed());
        EXPECT_EQ(rig.dump->currentDumpAngle(), 0.0f);
        // The touch test takes no account of the hitch: the unhitched row reports a touch, yet
        // shouldLiftBed() stays false.
        EXPECT_EQ(rig.dump->CheckIfPattiIsTouching(), c.plate);
    }
}

TEST(TippingTrailerTest, UnhitchingWhileTippedLowersTheBedAndAZeroDumpAngleKeepsTheRamDown) {
    DumpRig rig;
    rig.dump->IsTrailerAttached = true;
    rig.Touch();
    // At 35 degrees in 0.875 s the bed turns 40 degrees per second, so half a second gives about
    // 20 degrees: clearly tipped, but not yet at the end.
    rig.Seconds(0.5f);
    ASSERT_GT(rig.dump->currentDumpAngle(), 10.0f);
    rig.dump->IsTrailerAttached = false;
    rig.Seconds(1.0f);
    EXPECT_EQ(rig.dump->currentDumpAngle(), 0.0f);

    DumpRig flat;
    // With a zero dump angle the bed has no travel to measure the ram against. The ram must stay
    // at its 5 degree minimum, and a NaN angle would fail the checks below as well.
    flat.dump->dumpAngle = 0.0f;
    flat.dump->pipeBottomMinRotationX = 5.0f;
    flat.dump->IsTrailerAttached = true;
    flat.Touch();
    flat.Seconds(2.0f);
    EXPECT_NEAR(flat.dump->currentPipeBottomAngle(), 5.0f, 1e-4f);
    EXPECT_NEAR(flat.dump->pipeBottom->localEulerAngles().x, 5.0f, 1e-3f);
}

TEST(TippingTrailerTest, TheCoverOpensToMinus70DegreesIn175SecondsAndItsButtonsShowOnlyWhileHitched) {
    DumpRig rig;
    rig.Seconds(0.1f);
    EXPECT_FALSE(rig.openButton->activeSelf());
    EXPECT_FALSE(rig.closeButton->activeSelf());
    rig.dump->IsTrailerAttached = true;
    rig.Seconds(0.05f);
    EXPECT_TRUE(rig.openButton->activeSelf());
    EXPECT_FALSE(rig.closeButton->activeSelf());
    rig.dump->OpenDala();
    rig.Seconds(0.05f);
    EXPECT_FALSE(rig.openButton->activeSelf());
    EXPECT_TRUE(rig.closeButton->activeSelf());
    // The full swing is 105 frames at 60 fps. Three have run since OpenDala() and this adds 101,
    // so the cover is one frame short, at about -69.3 degrees.
    rig.Seconds(1.75f - 0.05f - 1.0f / 60.0f);
    EXPECT_GT(rig.dump->currentDalaAngle(), -70.0f);
    // Two more frames pass the 105th, and the exact -70 shows that the cover stops at its limit
    // instead of overshooting.
    rig.Seconds(2.0f / 60.0f);
    EXPECT_FLOAT_EQ(rig.dump->currentDalaAngle(), -70.0f);
    // Unhitched: both buttons hide; the cover keeps its command.
    rig.dump->IsTrailerAttached = false;
    rig.Seconds(0.1f);
    EXPECT_FALSE(rig.openButton->activeSelf());
    EXPECT_FALSE(rig.closeButton->activeSelf());
    EXPECT_TRUE(rig.dump->dalaCommandedOpen());
    // The close command is given while unhitched and must still work; only the buttons depend on
    // the hitch.
    rig.dump->CloseDala();
    rig.Seconds(2.0f);
    EXPECT_FLOAT_EQ(rig.dump->currentDalaAngle(), 0.0f);
}

TEST(TippingTrailerTest, ASceneSetRestPositionIsKeptAndAMissingPlateLeavesTheOldOne) {
    DumpRig rig;
    // Must be set before the first frame. It differs from the part's own z of 0.1, so the check
    // shows that a nonzero value is not overwritten from the scene.
    rig.dump->middlePipeStartPos = {0.0f, 0.0f, 0.25f};
    rig.Seconds(0.1f);
    EXPECT_EQ(rig.dump->middlePipeStartPos, engine::Vector3(0.0f, 0.0f, 0.25f));
    EXPECT_EQ(rig.dump->topPipeStartPos, engine::Vector3(0.0f, 0.0f, 0.2f));  // zero: taken from the scene
    // Passing null to the setter keeps the current plate, unlike resetting the liftPatti field
    // directly.
    rig.dump->SetLiftPatti(nullptr);
    EXPECT_EQ(rig.dump->liftPatti.get(), rig.plate);
}

TEST(TrailerWheelRotatorTest, MeshesFollowTheirWheelsAndAWheelWithoutAMeshIsSkipped) {
    engine::log::SetConsoleEnabled(false);
    engine::Engine world;
    world.AddSubsystem<engine::PhysicsWorld>();
    auto& ground = world.CreateObject("Ground").AddComponent<engine::BoxCollider>();
    ground.size = {50.0f, 1.0f, 50.0f};
    ground.center = {0.0f, -0.5f, 0.0f};
    engine::GameObject& trailer = world.CreateObject("Trailer");
    trailer.transform().SetPosition({0.0f, 0.2f, 0.0f});
    trailer.AddComponent<engine::Rigidbody>().mass = 800.0f;
    auto& box = trailer.AddComponent<engine::BoxCollider>();
    box.center = {0.0f, 1.0f, 0.0f};
    box.size = {1.5f, 0.4f, 2.0f};
    auto& rotator = trailer.AddComponent<TrailerWheelRotator>();
    for (float x : {-0.9f, 0.9f}) {
        engine::GameObject& mount = world.CreateObject(x < 0 ? "Left" : "Right", &trailer.transform());
        mount.transform().SetLocalPosition({x, 0.5f, 0.0f});
        // Colliders and meshes are paired by index. The left wheel is added first, so index 0
        // belongs to the only mesh added below.
        rotator.wheelColliders.emplace_back(&mount.AddComponent<engine::WheelCollider>());
    }
    engine::Transform& mesh = world.CreateObject("LeftMesh").transform();
    rotator.wheelMeshes.emplace_back(&mesh);  // none for the right wheel
    // The trailer rolls forward, so the wheel's pose keeps changing and a mesh set only once would
    // be left behind.
    trailer.GetComponent<engine::Rigidbody>()->SetVelocity({0.0f, 0.0f, 2.0f});
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60.0f);
    engine::Vector3 position;
    engine::Quaternion rotation;
    rotator.wheelColliders[0]->GetWorldPose(position, rotation);
    EXPECT_LT(glm::distance(mesh.position(), position), 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign is dropped. A value of
    // 0.9999 allows about 1.6 degrees of difference.
    EXPECT_GT(std::abs(glm::dot(mesh.rotation(), rotation)), 0.9999f);
    // There is no rig destructor to restore the console here. The checks above are EXPECTs, which
    // do not leave the test early, so this line is reached even when one fails.
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game
