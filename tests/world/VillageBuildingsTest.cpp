// The buildings of the real village are solid where they are drawn: a tractor driven at 30 km/h into any closed
// side of every building stops at its wall, with uneven frame times, whichever way the building is turned.
#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Rotations.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scenes/SceneManager.h"
#include "player/UniversalVehicleEnterExit.h"

#include "VillageWorldTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace game {
namespace {

class VillageBuildingsTest : public VillageWorldTest {};

TEST_F(VillageBuildingsTest, ATractorAt30KmhIsStoppedByEveryClosedSideOfEveryBuilding) {
    // Half extents of each building's walls in its own frame (before its scale); sheds are open at local -z.
    struct Building {
        const char* path;
        float halfX, halfZ;
        bool openFront;
    };
    const Building buildings[] = {
        {"Farmyard/Barn", 6.0f, 9.0f, false},
        {"Farmyard/SmallBarn", 6.0f, 9.0f, false},  // the barn at 0.8 scale
        {"Farmyard/MachineShed", 5.0f, 3.15f, true},
        {"Farmyard/Shed", 5.0f, 3.15f, true},
    };
    struct Side {
        const char* name;
        engine::Vector3 outward;  // building frame
    };
    const Side sides[] = {
        {"back (+z)", {0, 0, 1}}, {"front (-z)", {0, 0, -1}}, {"left (-x)", {-1, 0, 0}}, {"right (+x)", {1, 0, 0}}};

    engine::GameObject* tractor = world.Find("Tractor");
    ASSERT_NE(tractor, nullptr);
    auto* entry = tractor->GetComponent<UniversalVehicleEnterExit>();
    auto* body = tractor->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(entry && body);
    entry->ForceSwitchToVehicle();
    Run(1.0f);

    for (const Building& building : buildings) {
        engine::GameObject* object = world.Find(building.path);
        ASSERT_NE(object, nullptr) << building.path;
        const engine::Transform& frame = object->transform();
        for (const Side& side : sides) {
            if (building.openFront && side.outward.z < 0.0f) continue;
            SCOPED_TRACE(std::string(building.path) + ", " + side.name);
            const float half = side.outward.x != 0.0f ? building.halfX : building.halfZ;
            // 8 m out from the wall, facing it, already at 30 km/h and still on the throttle.
            const engine::Vector3 start = frame.TransformPoint(side.outward * (half + 8.0f / frame.localScale().x));
            const engine::Vector3 centre = frame.TransformPoint(engine::Vector3{0.0f});
            engine::Vector3 heading = centre - start;
            heading.y = 0.0f;
            heading = glm::normalize(heading);
            tractor->transform().SetPositionAndRotation({start.x, 0.3f, start.z},
                                                        engine::math::LookRotation(heading, engine::kVector3Up));
            body->SetVelocity(heading * (30.0f / 3.6f));
            body->SetAngularVelocity(engine::Vector3{0.0f});
            MobileInput::Acceleration.Set(1.0f);
            Run(3.0f);
            MobileInput::Acceleration.Set(0.0f);
            // Where the tractor ended up, in the building's frame along the side's outward direction.
            const engine::Vector3 local = frame.InverseTransformPoint(tractor->transform().position());
            const float out = glm::dot(local, side.outward);
            EXPECT_GT(out, half) << "the tractor ended " << (half - out) * frame.localScale().x << " m inside the wall";
        }
    }
}

}  // namespace
}  // namespace game
