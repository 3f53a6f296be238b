// Drag begin, drag and end on a rectangle, with the pointer data a steering wheel reads.
#include "UiFixture.h"

#include "platform/ui/EventTrigger.h"

#include <cmath>

namespace {

using engine::PointerEventData;
using engine::Vector2;
using uitest::UiFixture;

class DragTest : public UiFixture {
protected:
    engine::GameObject& wheel = Widget("SteeringWheel", {-660, -240}, {300, 300});
    engine::EventTrigger& trigger = wheel.AddComponent<engine::EventTrigger>();
    std::vector<std::string> journal;

    void Record(engine::Event<const PointerEventData&>& event, const std::string& name) {
        event.AddListener([this, name](const PointerEventData& data) {
            journal.push_back(name + " " + std::to_string(static_cast<int>(data.position.x)) + "," +
                              std::to_string(static_cast<int>(data.position.y)) + " d" +
                              std::to_string(static_cast<int>(data.delta.x)) + "," +
                              std::to_string(static_cast<int>(data.delta.y)));
        });
    }
    void SetUp() override {
        Record(trigger.onPointerDown, "down");
        Record(trigger.onBeginDrag, "begin");
        Record(trigger.onDrag, "drag");
        Record(trigger.onEndDrag, "end");
        Record(trigger.onPointerUp, "up");
    }
};

TEST_F(DragTest, DragAroundTheCentreBeginsPastTheThresholdAndEndsWhereTheFingerLifts) {
    Press({400, 300});  // right of the centre (300, 300)
    Move({405, 303});   // 5.8 px: not yet a drag
    Move({380, 360});   // on round, anticlockwise
    Move({300, 400});   // straight above the centre, even off the rectangle's edge it still drags
    Move({250, 520});   // off the rectangle altogether
    Lift({250, 520});
    const std::vector<std::string> expected = {
        "down 400,300 d0,0",     "begin 380,360 d-25,57", "drag 380,360 d-25,57", "drag 300,400 d-80,40",
        "drag 250,520 d-50,120", "up 250,520 d0,0",       "end 250,520 d0,0",
    };
    EXPECT_EQ(journal, expected);

    // What a steering wheel computes from it: the pointer's angle around the rectangle's screen centre.
    const Vector2 centre = wheel.GetComponent<engine::RectTransform>()->position();
    EXPECT_EQ(centre, Vector2(300, 300));
    EXPECT_NEAR(std::atan2(400.0f - centre.y, 300.0f - centre.x) * 180.0f / 3.14159265f, 90.0f, 1e-3f);
}

TEST_F(DragTest, PressAndLiftWithoutMovingIsAClickAndNoDrag) {
    engine::PointerEventData clicked;
    trigger.onPointerClick.AddListener([&](const PointerEventData& data) { clicked = data; });
    Tap({310, 290}, 4);
    EXPECT_EQ(journal, (std::vector<std::string>{"down 310,290 d0,0", "up 310,290 d0,0"}));
    EXPECT_EQ(clicked.pointerId, 4);
    EXPECT_EQ(clicked.hitObject.get(), &wheel);
}

TEST_F(DragTest, CancelledTouchEndsTheDragWithoutAClick) {
    int clicks = 0;
    trigger.onPointerClick.AddListener([&](const PointerEventData&) { ++clicks; });
    Press({300, 300});
    Move({340, 300});
    input.InjectTouch(1, engine::TouchPhase::Canceled, {340, 300});
    Frame();
    EXPECT_EQ(journal.back(), "end 340,300 d0,0");
    EXPECT_EQ(clicks, 0);
}

}  // namespace
