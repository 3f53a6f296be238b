// Rectangle layout: anchors, pivot, position, size and rotation, through a parent, on two screen sizes.
#include "UiFixture.h"

#include "platform/math/Matrices.h"
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

namespace {

using engine::RectTransform;
using engine::Vector2;
using uitest::UiFixture;

class RectTransformTest : public UiFixture {};

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "y " << actual.y;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "x " << actual.x;
}

TEST_F(RectTransformTest, ScaleFactorMatchesWidthHeightTheirBlendOrTheTighterOrLooserSide) {
    struct Row {
        float width, height, match, scale;
        engine::ScreenMatchMode mode = engine::ScreenMatchMode::MatchWidthOrHeight;
    };
    using enum engine::ScreenMatchMode;
    const Row rows[] = {
        {1920, 1080, 0.0f, 1.0f},                          // the reference screen
        {960, 540, 0.0f, 0.5f},                            // half size
        {2560, 1080, 0.0f, 2560.0f / 1920.0f},             // a wide screen matched by width
        {2560, 1080, 1.0f, 1.0f},                          // the same matched by height
        {2560, 1080, 0.5f, std::sqrt(2560.0f / 1920.0f)},  // halfway, in logarithms
        // Expand fits the reference inside the screen, Shrink fills the screen with it (the match is ignored).
        {1024, 768, 1.0f, 1024.0f / 1920.0f, Expand},  // 4:3: the width is the tighter side
        {2560, 1080, 0.0f, 1.0f, Expand},              // 21:9: the height is
        {1280, 720, 1.0f, 1280.0f / 1920.0f, Expand},  // 16:9: both agree
        {1024, 768, 0.0f, 768.0f / 1080.0f, Shrink},
        {2560, 1080, 1.0f, 2560.0f / 1920.0f, Shrink},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " match " << row.match);
        input.SetScreenSize(row.width, row.height);
        canvas.matchWidthOrHeight = row.match;
        canvas.screenMatchMode = row.mode;
        EXPECT_NEAR(canvas.scaleFactor(), row.scale, 1e-4f);
        ExpectNear(canvas.size(), Vector2(row.width, row.height) / row.scale);
    }
}

TEST_F(RectTransformTest, CornersFollowAnchorsPivotAndRotationAndScaleWithTheScreen) {
    struct Row {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        float rotation;
        Vector2 lowerLeft, upperRight;  // corners 0 and 2 on the 1920 x 1080 screen
    };
    const Row rows[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 0, {860, 490}, {1060, 590}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 0, {10, 20}, {110, 70}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, 0, {10, 20}, {1910, 1060}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, 0, {1810, 970}, {1910, 1070}},
        // a quarter turn counter-clockwise about the centre: the lower-left corner swings to the lower right
        {"turned 90 degrees",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         90,
         {1010, 440},
         {910, 640}},
    };
    for (const float scale : {1.0f, 0.5f}) {
        input.SetScreenSize(1920 * scale, 1080 * scale);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.what << " at scale " << scale);
            engine::GameObject& object = Widget(row.what, row.position, row.size);
            auto& rect = *object.GetComponent<RectTransform>();
            rect.anchorMin = row.anchorMin;
            rect.anchorMax = row.anchorMax;
            rect.pivot = row.pivot;
            rect.SetRotation(row.rotation);
            const auto corners = rect.GetScreenCorners();
            ExpectNear(corners[0], row.lowerLeft * scale);
            ExpectNear(corners[2], row.upperRight * scale);
            world.Destroy(object);
        }
    }
}

TEST_F(RectTransformTest, ChildHangsInItsParentAndTurnsWithIt) {
    engine::GameObject& parent = Widget("Parent", {100, 0}, {400, 200});
    engine::GameObject& child = Widget("Child", parent, {0, 0}, {50, 50});
    auto& rect = *child.GetComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {1.0f, 0.5f};  // the parent's right edge, halfway up
    rect.pivot = {0.0f, 0.5f};
    ExpectNear(rect.GetScreenCorners()[0], {1260, 515});
    ExpectNear(rect.GetScreenCorners()[2], {1310, 565});

    parent.GetComponent<RectTransform>()->SetRotation(90);
    ExpectNear(rect.GetScreenCorners()[0], {1085, 740});
    ExpectNear(rect.GetScreenCorners()[2], {1035, 790});
    EXPECT_NEAR(parent.GetComponent<RectTransform>()->rotation(), 90.0f, 1e-3f);
}

TEST_F(RectTransformTest, HitAreaTurnsWithTheRectangle) {
    auto& rect = *Widget("Bar", {0, 0}, {200, 100}).GetComponent<RectTransform>();
    const Vector2 aboveCentre{960, 630};
    EXPECT_FALSE(rect.ContainsScreenPoint(aboveCentre));
    rect.SetRotation(90);
    EXPECT_TRUE(rect.ContainsScreenPoint(aboveCentre));
    ExpectNear(rect.position(), {960, 540});

    rect.transform().SetLocalScale({0, 1, 1});  // scaled to nothing: never hit, no division by zero
    EXPECT_FALSE(rect.ContainsScreenPoint({960, 540}));
}

TEST_F(RectTransformTest, WorldToScreenWithoutCameraIsTheOverlayPositionAndWithOneProjects) {
    auto& rect = *Widget("Wheel", {-660, -240}, {300, 300}).GetComponent<RectTransform>();
    ExpectNear(engine::RectTransformUtility::WorldToScreenPoint(nullptr, {rect.position(), 0.0f}), {300, 300});

    input.SetScreenSize(1280, 720);
    const engine::Matrix4 view = engine::math::LookAtLH({0, 0, -10}, {0, 0, 0});
    const engine::Matrix4 projection = engine::math::PerspectiveLH(60, 1280.0f / 720.0f, 0.1f, 100);
    const engine::Matrix4 viewProjection = projection * view;
    ExpectNear(engine::RectTransformUtility::WorldToScreenPoint(&viewProjection, {0, 0, 0}), {640, 360});
    // The screen centre is the canvas's origin; a corner is half the canvas size away in layout units.
    ExpectNear(engine::RectTransformUtility::ScreenPointToCanvasPoint(canvas, {1280, 720}), {960, 540});
}

}  // namespace
