// Rectangle layout: anchors and pivot in the parent rectangle, then rotation and scale, up to the canvas.
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {
namespace {

// Works out where a rectangle lies by recursion. ComputeLayout asks ParentLayout for the nearest
// rectangle or root canvas above, which is computed the same way, then places its own pivot, turn
// and scale in the result. The chain ends at a root canvas, or at the bare screen when there is
// none. No layout is kept between calls, so each query walks the chain again and sees changed
// anchors, transforms or screen size at once.
glm::mat3 Translation(Vector2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// The columns are where the x and y axes end up: the scale applies first and the turn second, so
// an uneven scale stretches along the rectangle's own axes.
glm::mat3 RotationScale(float degrees, Vector2 scale) {
    const float radians = glm::radians(degrees);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

Vector2 Apply(const glm::mat3& m, Vector2 p) { return Vector2(m * glm::vec3(p, 1.0f)); }

}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& type) {
    type.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}
ENGINE_REGISTER_AS(RectTransform, "RectTransform")

RectTransform::Layout RectTransform::CanvasLayout(const Canvas& canvas) {
    const float scale = canvas.scaleFactor();
    const Vector2 screen = Input::screenSize();
    const Vector2 size = screen / scale;
    Layout layout;
    // The origin is the canvas centre. On a 1920 by 1080 screen with scale 2 the rectangle is 960
    // by 540 from (-480, -270), and toScreen takes that corner to pixel (0, 0).
    layout.rect = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    layout.toScreen = Translation(screen * 0.5f) * RotationScale(0.0f, {scale, scale});
    return layout;
}

RectTransform::Layout RectTransform::ParentLayout(const Transform& transform) {
    for (const Transform* t = transform.parent(); t; t = t->parent()) {
        const GameObject& object = t->gameObject();
        // Objects with neither a rectangle nor a root canvas are stepped over, so their own
        // position, turn and scale do not reach the children.
        if (const auto* rect = object.GetComponent<RectTransform>()) return rect->ComputeLayout();
        const auto* canvas = object.GetComponent<Canvas>();
        if (canvas && canvas->isRootCanvas()) return CanvasLayout(*canvas);
    }
    // Outside any canvas: the screen itself, one unit per pixel.
    const Vector2 screen = Input::screenSize();
    Layout layout;
    layout.rect = {0.0f, 0.0f, screen.x, screen.y};
    return layout;
}

RectTransform::Layout RectTransform::ComputeLayout() const {
    const auto* ownCanvas = gameObject().GetComponent<Canvas>();
    // A root canvas always fills the screen; its own anchors, size and scale are ignored.
    if (ownCanvas && ownCanvas->isRootCanvas()) return CanvasLayout(*ownCanvas);

    const Layout parent = ParentLayout(transform());
    const Vector2 anchorLow = parent.rect.min() + parent.rect.size() * anchorMin;
    const Vector2 anchorHigh = parent.rect.min() + parent.rect.size() * anchorMax;
    const Vector2 span = anchorHigh - anchorLow;
    // With anchors 0 and 1 across a parent 960 wide, span is 960, and a sizeDelta of -20 gives a
    // width of 940. A centred pivot with no offset then leaves 10 units free on each side.
    const Vector2 size = span + sizeDelta;
    const Vector2 pivotInParent = anchorLow + span * pivot + anchoredPosition;

    const Vector3 scale = transform().localScale();
    Layout layout;
    layout.rect = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    // Read from right to left: turn and scale about the pivot, which is the origin here, move the
    // pivot to its place in the parent, then apply the parent's own matrix.
    layout.toScreen = parent.toScreen * Translation(pivotInParent) * RotationScale(rotation(), {scale.x, scale.y});
    return layout;
}

Rect RectTransform::rect() const { return ComputeLayout().rect; }

glm::mat3 RectTransform::localToScreenMatrix() const { return ComputeLayout().toScreen; }

Vector2 RectTransform::position() const { return Apply(ComputeLayout().toScreen, {0.0f, 0.0f}); }

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
    const Layout layout = ComputeLayout();
    const Vector2 lo = layout.rect.min();
    const Vector2 hi = layout.rect.max();
    return {Apply(layout.toScreen, lo), Apply(layout.toScreen, {lo.x, hi.y}), Apply(layout.toScreen, hi),
            Apply(layout.toScreen, {hi.x, lo.y})};
}

namespace {
bool ToLocal(const glm::mat3& toScreen, Vector2 screenPoint, Vector2& localPoint) {
    const float det = glm::determinant(toScreen);
    // A zero scale anywhere up the chain makes the matrix impossible to invert; localPoint is then
    // left as the caller set it.
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    localPoint = Apply(glm::inverse(toScreen), screenPoint);
    return true;
}
}  // namespace

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const {
    return ToLocal(localToScreenMatrix(), screenPoint, localPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const Layout layout = ComputeLayout();
    Vector2 local{0.0f, 0.0f};
    return ToLocal(layout.toScreen, screenPoint, local) && layout.rect.Contains(local);
}

float RectTransform::rotation() const {
    float z = transform().localEulerAngles().z;
    // Brings the angle to a signed turn: 350 reads as -10, while 180 stays 180.
    return z > 180.0f ? z - 360.0f : z;
}

void RectTransform::SetRotation(float zDegrees) { transform().SetLocalEulerAngles({0.0f, 0.0f, zDegrees}); }

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

}  // namespace engine
