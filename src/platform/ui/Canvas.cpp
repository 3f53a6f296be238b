// Canvas scaling from the reference resolution to the screen.
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns the screen size into a scale and a layout size, and climbs nested canvases to settle
// sorting and visibility. The scale settings are read from the root canvas alone, so nested
// canvases share one scale, and size() divides the screen by it. Each climb goes through
// ParentCanvas(), which starts its search at the parent object and returns null at the root.
const Canvas* ParentCanvas(const Canvas& canvas) {
    const Transform* parent = canvas.transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<Canvas>(true) : nullptr;
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& type) {
    type.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor)
        .Field("sizeMultiplier", &Canvas::sizeMultiplier);
}
ENGINE_REGISTER_AS(Canvas, "Canvas")

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    // std::clamp would let NaN through, so a non-finite multiplier counts as 1; finite ones are
    // held in range, so 3 acts as 2.
    const float size = std::isfinite(root.sizeMultiplier) ? std::clamp(root.sizeMultiplier, 0.5f, 2.0f) : 1.0f;
    return size * UnsizedScaleFactor(root);
}

float Canvas::UnsizedScaleFactor(const Canvas& root) {
    if (!root.scaleWithScreenSize) return root.constantScaleFactor > 0 ? root.constantScaleFactor : 1.0f;
    const Vector2 screen = Input::screenSize();
    // A zero or negative reference side falls back to its default, which keeps the divisions below
    // valid.
    const float refW = root.referenceResolution.x > 0 ? root.referenceResolution.x : 1920.0f;
    const float refH = root.referenceResolution.y > 0 ? root.referenceResolution.y : 1080.0f;
    if (root.screenMatchMode == ScreenMatchMode::Expand) return std::min(screen.x / refW, screen.y / refH);
    if (root.screenMatchMode == ScreenMatchMode::Shrink) return std::max(screen.x / refW, screen.y / refH);
    // Blending the logarithms keeps the result symmetric: halving the width and doubling the height at 0.5
    // leaves the scale unchanged.
    const float match = std::clamp(root.matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / refW);
    const float logHeight = std::log2(screen.y / refH);
    // With a 1920 x 1080 reference, a 3840 x 1080 screen gives logarithms 1 and 0; a match of 0.5
    // yields 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::size() const { return Input::screenSize() / scaleFactor(); }

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    while (const Canvas* parent = ParentCanvas(*root)) root = parent;
    return *root;
}

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

int Canvas::effectiveSortingOrder() const {
    for (const Canvas* canvas = this; canvas; canvas = ParentCanvas(*canvas)) {
        // The nearest overriding canvas decides, else the root: a plain child with order 5 under a
        // root with order 2 sorts as 2.
        if (canvas->overrideSorting || canvas->isRootCanvas()) return canvas->sortingOrder;
    }
    return sortingOrder;
}

bool Canvas::IsShown() const {
    if (!IsLive()) return false;
    // IsLive() has already covered this canvas, so the climb starts with its parent.
    for (const Canvas* canvas = ParentCanvas(*this); canvas; canvas = ParentCanvas(*canvas)) {
        if (!canvas->enabled()) return false;
    }
    return true;
}

}  // namespace engine
