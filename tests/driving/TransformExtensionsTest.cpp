// The deep child search: depth-first and pre-order, the parent itself never tested.
#include "driving/TransformExtensions.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(TransformExtensions, FindDeepChildSearchesDepthFirstAndNeverTestsTheParent) {
    engine::Engine world;
    engine::GameObject& parent = world.CreateObject("Tractor");
    engine::GameObject& first = world.CreateObject("Axle", &parent.transform());
    engine::GameObject& grandchild = world.CreateObject("Wheel", &first.transform());
    world.CreateObject("Wheel", &parent.transform());
    engine::GameObject& deep = world.CreateObject("Hub", &grandchild.transform());

    struct Case {
        const char* name;
        engine::Transform* found;
    };
    const Case cases[] = {
        {"Wheel", &grandchild.transform()},  // the first child's subtree comes before the second child
        {"Hub", &deep.transform()},          // any depth
        {"Tractor", nullptr},                // the parent's own name
        {"wheel", nullptr},                  // case-sensitive
        {"Cab", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransformExtensions::FindDeepChild(parent.transform(), c.name), c.found) << c.name;
    }
    // A descendant that carries the parent's name is found.
    engine::GameObject& namesake = world.CreateObject("Tractor", &deep.transform());
    EXPECT_EQ(TransformExtensions::FindDeepChild(parent.transform(), "Tractor"), &namesake.transform());
}

}  // namespace
}  // namespace game
