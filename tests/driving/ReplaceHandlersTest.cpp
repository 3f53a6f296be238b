// Replacing a button's handlers: earlier code handlers go, scene-set calls stay, and a handler whose owner is
// destroyed does nothing.
#include "driving/MobileInput.h"
#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ReplaceHandlers, KeepsSceneCallsDropsEarlierCodeHandlersAndOutlivesItsOwnerSafely) {
    engine::Engine engine;
    engine::GameObject& canvas = engine.CreateObject("DrivingCanvas");
    canvas.AddComponent<MobileInput>();
    engine::GameObject& owner = engine.CreateObject("Owner");
    auto& ownerInput = owner.AddComponent<MobileInput>();

    engine::Event<bool> event;
    event.persistentCalls.push_back({canvas, "MobileInput", "OnBrakeDown", {}, {}, false});
    int earlier = 0;
    event.AddListener([&earlier](bool) { ++earlier; });
    int replaced = 0;
    // This drops the counting handler added above, and the next replacement drops this one in
    // turn, so `earlier` and `replaced` both stay 0.
    ReplaceHandlers(event, [&replaced](bool) { ++replaced; });
    bool seen = false;
    int calls = 0;
    // This form ties the handler to an owner, which is handed back as `self` when the event fires.
    ReplaceHandlers(event, ownerInput, [&](MobileInput& self, bool value) {
        EXPECT_EQ(&self, &ownerInput);
        seen = value;
        ++calls;
    });

    event.Invoke(true);
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen);
    // Set by the scene call on the canvas's component, which shows that the call still ran after
    // two replacements; the owner's handler does not touch this value.
    EXPECT_TRUE(MobileInput::Braking.Get());
    EXPECT_EQ(event.PersistentCallCount(), 1u);

    engine.Destroy(owner);
    // Nothing removes the handler by hand before this call; the owner being destroyed is enough to
    // keep `calls` at 1.
    event.Invoke(false);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace game
