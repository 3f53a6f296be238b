// Swipe look of the on-foot camera and its touch exclusion test.
#include "player/SwipeCameraLook.h"

#include "platform/core/GameObject.h"
#include "platform/core/TextCase.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace game {

namespace {

// Lower-casing first makes the match ignore case, so "FixedJoystick" and "left_joystick" both
// count.
bool NameMentionsJoystick(const std::string& name) {
    return engine::text::ToLower(name).find("joystick") != std::string::npos;
}

}  // namespace

void SwipeCameraLook::LateUpdate() {
    engine::Input* input = Facility<engine::Input>();
    if (!playerBody || !input || !input->hasTouchscreen()) return;

    // The offset is added in world axes, so turning the body never swings the camera around it.
    transform().SetPosition(playerBody->position() + cameraOffset);

    // The exclusion test runs once, on a touch's first pressed frame, and holds until the finger lifts.
    for (const engine::TouchSlot& slot : input->touchSlots()) {
        const int id = slot.touchId;
        // Both records go when the finger lifts, so a later touch with the same id gets a new
        // exclusion test and does not turn the view by the gap between the two touches.
        if (!slot.isPressed) {
            fingerOverUI.erase(id);
            lastTouchPositions.erase(id);
            continue;
        }
        auto excluded = fingerOverUI.find(id);
        // The stored verdict means a drag begun on open screen keeps turning the view even when it
        // crosses a joystick.
        if (excluded == fingerOverUI.end()) excluded = fingerOverUI.emplace(id, IsTouchOverUI(slot.position)).first;
        if (excluded->second) continue;

        auto previous = lastTouchPositions.find(id);
        // A touch's first frame only records its position, as there is nothing yet to measure a
        // movement from.
        if (previous != lastTouchPositions.end()) {
            const engine::Vector2 delta = slot.position - previous->second;
            // At 0.15 degrees per pixel a delta.y of +100 lowers the pitch by 15 degrees; from -50
            // that would be -65, so it stops at minY, -60.
            xRotation = engine::math::Clamp(xRotation - delta.y * sensitivity, minY, maxY);
            yRotation += delta.x * sensitivity;
            ApplyRotation();
        }
        lastTouchPositions[id] = slot.position;
    }
}

// Takes degrees as given, without applying `sensitivity`, and adds to the same angles as the
// swipes, so both kinds of input continue from one another.
void SwipeCameraLook::Look(float yawDegrees, float pitchDegrees) {
    if (!playerBody) return;
    xRotation = engine::math::Clamp(xRotation + pitchDegrees, minY, maxY);
    yRotation += yawDegrees;
    ApplyRotation();
}

void SwipeCameraLook::ApplyRotation() {
    // The body turns first: the camera may be its child, and turning the body after would turn the camera a
    // second time.
    playerBody->SetRotation(engine::math::Euler(0.0f, yRotation, 0.0f));
    transform().SetRotation(engine::math::Euler(xRotation, yRotation, 0.0f));
}

// Takes the yaw from the body instead of turning it. After other code turns the body this has to
// run, or the next look would set the body back to the old stored yaw.
void SwipeCameraLook::ResetLookRotation() {
    xRotation = 0.0f;
    yRotation = playerBody ? playerBody->eulerAngles().y : 0.0f;
    transform().SetRotation(engine::math::Euler(xRotation, yRotation, 0.0f));
}

bool SwipeCameraLook::IsTouchOverUI(engine::Vector2 screenPos) const {
    const engine::EventSystem* events = Facility<engine::EventSystem>();
    if (!events) return false;
    // Every hit is checked, not just the first, so an excluded control beneath another element
    // still blocks the swipe.
    for (const engine::RaycastResult& result : events->RaycastAll(screenPos)) {
        const engine::GameObject* object = result.gameObject.get();
        if (!object) continue;
        if (object->CompareTag("IgnoreSwipe") || object->CompareTag("IgnoreTouch") ||
            NameMentionsJoystick(object->name())) {
            return true;
        }
    }
    return false;
}

void SwipeCameraLook::Reflect(engine::TypeBuilder<SwipeCameraLook>& type) {
    type.Field("sensitivity", &SwipeCameraLook::sensitivity)
        .Field("playerBody", &SwipeCameraLook::playerBody)
        .Field("minY", &SwipeCameraLook::minY)
        .Field("maxY", &SwipeCameraLook::maxY)
        .Field("cameraOffset", &SwipeCameraLook::cameraOffset)
        .Method("ResetLookRotation", &SwipeCameraLook::ResetLookRotation);
}

ENGINE_REGISTER_AS(SwipeCameraLook, "SwipeCameraLook")

}  // namespace game
