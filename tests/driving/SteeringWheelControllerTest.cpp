// The on-screen steering wheel: drag turn, stops, the wrapped pointer angle and the self-centring numbers.
#include "driving/MobileInput.h"
#include "driving/SteeringWheelController.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using engine::PointerEventData;
using engine::Vector2;

class SteeringWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject& canvas = engine.CreateObject("DrivingCanvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        engine::GameObject& object = engine.CreateObject("SteeringWheel", &canvas.transform());
        rect = &object.AddComponent<engine::RectTransform>();
        rect->anchoredPosition = {-600.0f, -200.0f};
        rect->sizeDelta = {300.0f, 300.0f};
        wheel = &object.AddComponent<SteeringWheelController>();
        engine.Frame(0.02f);  // first frame: the wheel takes its rectangle
    }

    // A pointer 100 px from the wheel's centre at `degrees` (counter-clockwise from the right).
    PointerEventData At(float degrees) const {
        PointerEventData data;
        const float r = degrees * engine::math::kDeg2Rad;
        data.position = rect->position() + Vector2{std::cos(r), std::sin(r)} * 100.0f;
        return data;
    }
    // Drags from `from` to `to` degrees in steps of at most 10 degrees, then (optionally) lets go.
    void Drag(float from, float to, bool release = true) {
        wheel->OnBeginDrag(At(from));
        const int steps = static_cast<int>(std::ceil(std::abs(to - from) / 10.0f));
        for (int i = 1; i <= steps; ++i) wheel->OnDrag(At(from + (to - from) * i / steps));
        if (release) wheel->OnEndDrag(At(to));
    }
    float ShownTurn() const {
        float z = rect->transform().localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    engine::Engine engine;
    engine::RectTransform* rect = nullptr;
    SteeringWheelController* wheel = nullptr;
};

TEST_F(SteeringWheelTest, ClockwiseDragTurnsRightAndTheRectangleTurnsClockwise) {
    Drag(0.0f, -90.0f, false);
    EXPECT_NEAR(wheel->currentRotation(), 90.0f, 1e-3f);
    EXPECT_NEAR(MobileInput::Steering.Get(), 0.5f, 1e-5f);
    EXPECT_NEAR(ShownTurn(), -90.0f, 1e-3f);
    engine.Frame(0.02f);  // no self-centring while dragging
    EXPECT_NEAR(wheel->currentRotation(), 90.0f, 1e-3f);
}

TEST_F(SteeringWheelTest, AFullClockwiseCircleStopsAtTheLimitAndTheExcessIsNotRemembered) {
    Drag(90.0f, 90.0f - 360.0f, false);
    EXPECT_FLOAT_EQ(wheel->currentRotation(), 180.0f);
    EXPECT_FLOAT_EQ(MobileInput::Steering.Get(), 1.0f);
    // Back counter-clockwise by 30 degrees: the wheel turns back at once from the stop.
    wheel->OnDrag(At(90.0f - 330.0f));
    EXPECT_NEAR(wheel->currentRotation(), 150.0f, 1e-3f);
    EXPECT_NEAR(MobileInput::Steering.Get(), 150.0f / 180.0f, 1e-5f);
}

TEST_F(SteeringWheelTest, CrossingTheLeftOfTheCentreDoesNotJump) {
    // From 170 to -170 degrees is 20 degrees counter-clockwise through the ±180 line: a left turn of 20.
    wheel->OnBeginDrag(At(170.0f));
    wheel->OnDrag(At(-170.0f));
    EXPECT_NEAR(wheel->currentRotation(), -20.0f, 1e-3f);
    wheel->OnDrag(At(170.0f));  // and back again
    EXPECT_NEAR(wheel->currentRotation(), 0.0f, 1e-3f);
}

TEST_F(SteeringWheelTest, ReleasedAtNinetyDegreesItReturnsToExactlyZeroInAboutFourHundredFiftyMilliseconds) {
    Drag(0.0f, -90.0f);
    std::vector<float> written;
    for (int frame = 0; frame < 30; ++frame) {
        engine.Frame(0.02f);
        written.push_back(MobileInput::Steering.Get());
    }
    EXPECT_LT(written[0], 0.5f);
    EXPECT_NEAR(written[0], 86.0f / 180.0f, 1e-4f);  // 200 degrees/s for one 0.02 s frame
    for (size_t i = 1; i < written.size(); ++i) EXPECT_LE(written[i], written[i - 1]);
    // 22 frames of 4 degrees leave 2; the 23rd frame (0.46 s) reaches 0 without overshooting.
    EXPECT_GT(written[21], 0.0f);
    EXPECT_EQ(written[22], 0.0f);
    EXPECT_EQ(wheel->currentRotation(), 0.0f);
    EXPECT_NEAR(ShownTurn(), 0.0f, 0.1f);
}

TEST_F(SteeringWheelTest, AnIdleCentredWheelOverridesTheSteeringButtonsEveryFrame) {
    MobileInput::Steering.Set(-1.0f);  // a steering button pressed while the wheel is shown
    engine.Frame(0.02f);
    EXPECT_EQ(MobileInput::Steering.Get(), 0.0f);
}

}  // namespace
}  // namespace game
