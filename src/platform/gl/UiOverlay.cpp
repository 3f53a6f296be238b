// Interface elements as overlay quads and texts. Rotation and size come from the screen corners, so anchors,
// pivots, parent rotations and the canvas scale are all already applied.
#include "platform/gl/UiOverlay.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegreesPerRadian = 57.2957795f;

struct ScreenBox {
    Vector2 center;
    Vector2 size;
    float rotation;  // degrees counter-clockwise
    Vector2 lowerLeft;
    Vector2 right;  // unit vector along the bottom edge
    Vector2 up;     // unit vector along the left edge
};

bool BoxOf(const RectTransform& rect, ScreenBox& box) {
    const auto corners = rect.GetScreenCorners();  // lower-left, upper-left, upper-right, lower-right
    const Vector2 along = corners[3] - corners[0];
    const Vector2 rise = corners[1] - corners[0];
    box.size = Vector2(glm::length(along), glm::length(rise));
    if (box.size.x <= 0.0f || box.size.y <= 0.0f) return false;
    box.center = (corners[0] + corners[2]) * 0.5f;
    box.rotation = std::atan2(along.y, along.x) * kDegreesPerRadian;
    box.lowerLeft = corners[0];
    box.right = along / box.size.x;
    box.up = rise / box.size.y;
    return true;
}

// Where a label's alignment puts its anchor inside the box: 0, 0.5 or 1 of the width and height.
Vector2 AlignmentOf(TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    const float column = static_cast<float>(index % 3) * 0.5f;
    const float row = 1.0f - static_cast<float>(index / 3) * 0.5f;  // Upper rows sit at the top
    return Vector2(column, row);
}

void AddImage(const Image& image, const ScreenBox& box, Overlay& overlay) {
    OverlayQuad quad;
    quad.color = image.drawnColor();
    if (quad.color.a <= 0.0f) return;
    const float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    // A partly filled bar keeps its left edge.
    quad.size = Vector2(box.size.x * fill, box.size.y);
    quad.center = box.lowerLeft + box.right * (quad.size.x * 0.5f) + box.up * (box.size.y * 0.5f);
    quad.rotation = box.rotation;
    const Canvas* canvas = image.canvas();
    quad.cornerRadius = std::max(image.cornerRadius, 0.0f) * (canvas ? canvas->scaleFactor() : 1.0f);
    overlay.layers.push_back({false, static_cast<std::uint32_t>(overlay.quads.size())});
    overlay.quads.push_back(quad);
}

void AddText(const Text& label, const ScreenBox& box, Overlay& overlay) {
    if (label.text.empty()) return;
    const Color color = label.drawnColor();
    if (color.a <= 0.0f) return;
    overlay.layers.push_back({true, static_cast<std::uint32_t>(overlay.texts.size())});
    OverlayText& text = overlay.NewText();
    text.text.assign(label.text);
    text.color = color;
    text.alignment = AlignmentOf(label.alignment);
    text.position =
        box.lowerLeft + box.right * (box.size.x * text.alignment.x) + box.up * (box.size.y * text.alignment.y);
    const Canvas* canvas = label.canvas();
    text.fontSize = static_cast<float>(label.fontSize) * (canvas ? canvas->scaleFactor() : 1.0f);
    text.rotation = box.rotation;
}

}  // namespace

void UiOverlay::Build(const Engine& engine, Overlay& overlay) {
    overlay.Clear();
    // Scratch lists kept from frame to frame: only their storage is reused.
    thread_local std::vector<Canvas*> canvases;
    thread_local std::vector<Canvas*> roots;
    engine.FindObjectsOfType(canvases);
    roots.clear();
    for (Canvas* canvas : canvases) {
        if (canvas->isRootCanvas() && canvas->IsShown()) roots.push_back(canvas);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    for (const Canvas* canvas : roots) AddObject(canvas->gameObject(), overlay);
}

void UiOverlay::AddObject(const GameObject& object, Overlay& overlay) {
    if (!object.activeInHierarchy()) return;
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && !canvas->IsShown()) return;
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        ScreenBox box;
        if (BoxOf(*rect, box)) {
            if (const auto* image = object.GetComponent<Image>(); image && image->isActiveAndEnabled()) {
                AddImage(*image, box, overlay);
            }
            if (const auto* label = object.GetComponent<Text>(); label && label->isActiveAndEnabled()) {
                AddText(*label, box, overlay);
            }
        }
    }
    for (const Transform* child : object.transform().children()) AddObject(child->gameObject(), overlay);
}

}  // namespace engine
