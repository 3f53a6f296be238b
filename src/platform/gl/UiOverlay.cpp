// Interface elements as overlay quads and texts. Rotation and size come from the screen corners, so anchors,
// pivots, parent rotations and the canvas scale are all already applied.
#include "platform/gl/UiOverlay.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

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

// How a control's panel shows its state.
struct ControlLook {
    bool isControl = false;
    bool pressed = false;
    bool on = false;
};

ControlLook LookOf(const GameObject& object) {
    ControlLook look;
    if (const auto* button = object.GetComponent<Button>()) {
        look = ControlLook{true, button->isHeld(), button->shownOn()};
    } else if (const auto* toggle = object.GetComponent<Toggle>()) {
        // A toggle with a check mark shows its state in the panel too; one without keeps to its caption, which
        // names what a press does ("HIDE BODY" while the body shows) and would read backwards beside a lit rim.
        look = ControlLook{true, toggle->isHeld(), toggle->isOn() && toggle->graphic};
    } else if (object.GetComponent<Slider>()) {
        look.isControl = true;
    }
    return look;
}

// Controls are rounded panels with a thin light rim, so that a dark panel still stands out from dark ground;
// a control that is on gets a wide warm rim and a warmer face; a pressed one sinks a little.
constexpr float kControlCornerRadius = 14.0f;  // layout units, where the image sets none
constexpr Color kRimColor{1.0f, 1.0f, 1.0f, 0.3f};
constexpr Color kOnRimColor{1.0f, 0.78f, 0.2f, 0.95f};
constexpr float kPressedScale = 0.94f;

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
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    quad.cornerRadius = std::max(image.cornerRadius, 0.0f) * scale;

    const ControlLook look = LookOf(image.gameObject());
    if (look.isControl && image.sprite.empty()) {
        if (quad.cornerRadius <= 0.0f) quad.cornerRadius = kControlCornerRadius * scale;
        if (look.pressed) quad.size *= kPressedScale;
        if (look.on) {
            quad.color = Color{quad.color.r * 0.5f + 0.45f, quad.color.g * 0.5f + 0.34f, quad.color.b * 0.5f + 0.08f,
                               std::max(quad.color.a, 0.85f)};
        }
        OverlayQuad rim = quad;
        const float width = std::max(1.5f, (look.on ? 5.0f : 2.0f) * scale);
        rim.size += Vector2(2.0f * width);
        rim.cornerRadius += width;
        rim.color = look.on ? kOnRimColor : kRimColor;
        rim.color.a *= std::min(1.0f, quad.color.a / 0.5f);
        overlay.layers.push_back({false, static_cast<std::uint32_t>(overlay.quads.size())});
        overlay.quads.push_back(rim);
    }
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
    // Light labels get a dark outline and dark labels a light one, thick enough to read at any size.
    const float luminance = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
    text.outline = std::clamp(text.fontSize * 0.06f, 1.0f, 4.0f);
    text.outlineColor = luminance > 0.45f ? Color{0.0f, 0.0f, 0.0f, 0.6f} : Color{1.0f, 1.0f, 1.0f, 0.45f};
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
