// A screen-overlay canvas: the root of an interface layout. Its reference resolution (1920 x 1080 by default)
// is scaled to the screen, matching the width, the height or a blend of both; its sort order puts it above or
// below other canvases. Switching it off hides everything below it and takes it out of the hit test.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace engine {

// How the reference resolution meets a screen of another shape. Expand fits the whole reference layout inside the
// screen (the scale of the tighter side), so a layout drawn for 16:9 keeps its rows apart on a 4:3 screen and its
// corners on a 21:9 one; Shrink fills the screen with it (the scale of the looser side).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
};

class Canvas final : public Behaviour {
public:
    ENGINE_COMPONENT(Canvas, Behaviour)
    static void Reflect(TypeBuilder<Canvas>& type);

    // Layout units of the design, pixels of a 1920 x 1080 screen by default.
    Vector2 referenceResolution{1920.0f, 1080.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // With MatchWidthOrHeight: 0 scales with the screen's width, 1 with its height, between blends the two
    // logarithmically.
    float matchWidthOrHeight = 0.0f;
    // Higher sort orders draw on top and take touches first.
    int sortingOrder = 0;
    // A canvas below another one sorts with its own sortingOrder only when this is set.
    bool overrideSorting = false;
    // false: a constant scale of `constantScaleFactor` screen pixels per layout unit.
    bool scaleWithScreenSize = true;
    float constantScaleFactor = 1.0f;
    // The player's size for on-screen controls: multiplies the scale of a root canvas (0.5 .. 2), so every
    // control grows about its anchor and the edges' margins grow with it.
    float sizeMultiplier = 1.0f;

    // Screen pixels per layout unit for the present screen size.
    float scaleFactor() const;
    // The canvas's own size in layout units (the screen size divided by the scale factor).
    Vector2 size() const;
    // The outermost canvas at or above this one.
    const Canvas& rootCanvas() const;
    bool isRootCanvas() const;
    // The sort order the hit test and the renderer use (the root's, unless overrideSorting).
    int effectiveSortingOrder() const;
    // Live (enabled, object active) and every canvas above it enabled too.
    bool IsShown() const;

private:
    static float UnsizedScaleFactor(const Canvas& root);
};

}  // namespace engine
