// Tipping-trailer animation: the bed chases its target angle at a fixed speed, the bottom ram chases the
// bed's angle, the sliding rams ease toward their share of the stroke, and the cover follows its command.
#include "implements/TrailerDumpLift.h"

#include "driving/PartPose.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"

#include <glm/geometric.hpp>

namespace game {

namespace {

// Sliding ram parts close this share of their remaining gap per second (an exponential approach).
constexpr float kPipeApproachRate = 5.0f;

// Writes the active flag only when it differs, because HandleDalaButtonVisibility calls this every
// frame. An unset reference is skipped, so either button may be left out of the scene.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

}  // namespace

// Since null is ignored, this cannot clear the plate. After unhitching, the bed comes down because
// IsTrailerAttached goes false, not because the plate is forgotten.
void TrailerDumpLift::SetLiftPatti(engine::Collider* collider) {
    if (collider) liftPatti.Reset(collider);
}

// With either collider unset the answer is false, so the bed stays down or returns there.
bool TrailerDumpLift::CheckIfPattiIsTouching() const {
    if (!touchTrigger || !liftPatti) return false;
    const engine::Bounds zone = touchTrigger->bounds();
    const engine::Bounds plate = liftPatti->bounds();
    const engine::Vector3 zoneMin = zone.min(), zoneMax = zone.max();
    const engine::Vector3 plateMin = plate.min(), plateMax = plate.max();
    for (int axis = 0; axis < 3; ++axis) {
        // A gap on one axis is enough to keep two boxes apart. The comparison is strict, so boxes
        // that only meet count as touching: a zone ending at 2.0 and a plate starting at 2.0 pass.
        if (zoneMin[axis] > plateMax[axis] || plateMin[axis] > zoneMax[axis]) return false;
    }
    return true;
}

void TrailerDumpLift::Start() {
    // A squared length under 1e-10 counts as unset, so a rest position given in the scene is kept.
    // The capture must come before the first AnimatePipes, or a part that has already slid would
    // be taken as resting.
    if (pipeMiddle && glm::dot(middlePipeStartPos, middlePipeStartPos) < 1e-10f) {
        middlePipeStartPos = pipeMiddle->localPosition();
    }
    if (pipeTop && glm::dot(topPipeStartPos, topPipeStartPos) < 1e-10f) topPipeStartPos = pipeTop->localPosition();
    // Puts the bed and the bottom ram in the same pose as the angles stored below. Update steps
    // from those stored angles and never reads the angle back from the transforms, so the two must
    // agree from the start.
    if (dumpObject) PartPose::SetLocalXKeepingYZ(*dumpObject, 0.0f);
    if (pipeBottom) PartPose::SetLocalXKeepingYZ(*pipeBottom, pipeBottomMinRotationX);
    if (dalaCover) currentDalaX = dalaClosedAngleX;
    currentDumpX = 0.0f;
    currentPipeBottomX = pipeBottomMinRotationX;
}

// Checked in the physics step, after the plate and the zone have their new poses: an unhitched trailer never
// tips, whatever overlaps it.
void TrailerDumpLift::FixedUpdate() { shouldLift = IsTrailerAttached && CheckIfPattiIsTouching(); }

// RotateDump goes first because both ram steps read currentDumpX through TipFraction. In another
// order the rams would trail the bed by a frame.
void TrailerDumpLift::Update() {
    const float dt = engine().time().deltaTime;
    RotateDump(dt);
    AnimatePipeBottom(dt);
    AnimatePipes(dt);
    AnimateDalaCover(dt);
    HandleDalaButtonVisibility();
}

// Bed at 17.5 of 35 degrees gives 0.5. The zero test guards the division, and then the rams stay
// at rest.
float TrailerDumpLift::TipFraction() const {
    return dumpAngle == 0.0f ? 0.0f : engine::math::Clamp01(currentDumpX / dumpAngle);
}

void TrailerDumpLift::RotateDump(float dt) {
    if (!dumpObject) return;
    // At 40 degrees per second a 0.02 s frame turns the bed 0.8 degrees, so a full 35 degree tip
    // takes about 0.9 s. Losing contact midway reverses it from its present angle.
    currentDumpX = engine::math::MoveTowardsAngle(currentDumpX, shouldLift ? dumpAngle : 0.0f, liftSpeed * dt);
    PartPose::SetLocalXKeepingYZ(*dumpObject, currentDumpX);
}

// The ram follows the bed's present angle, not the command, so it never runs ahead of the bed.
void TrailerDumpLift::AnimatePipeBottom(float dt) {
    if (!pipeBottom) return;
    // A straight mapping of the tip onto the ram's own range: half tipped, with limits 0 and 35,
    // aims at 17.5 degrees.
    const float target = pipeBottomMinRotationX + TipFraction() * (pipeBottomMaxRotationX - pipeBottomMinRotationX);
    currentPipeBottomX = engine::math::MoveTowardsAngle(currentPipeBottomX, target, pipeBottomRotationSpeed * dt);
    PartPose::SetLocalXKeepingYZ(*pipeBottom, currentPipeBottomX);
}

void TrailerDumpLift::AnimatePipes(float dt) {
    const float fraction = TipFraction();
    // A 0.02 s frame closes a tenth of the gap. From 0.2 s upward the clamp gives 1, so a long
    // frame lands on the target instead of overshooting it.
    const float approach = engine::math::Clamp01(dt * kPipeApproachRate);
    if (pipeMiddle) {
        // Half tipped with a 0.4 slide aims 0.2 beyond the rest z. The x and y are eased to their
        // fixed values too, so a part that starts off its line drifts onto it.
        const engine::Vector3 target{fixedMiddleX, fixedMiddleY, middlePipeStartPos.z + fraction * middlePipeSlideZ};
        const engine::Vector3 present = pipeMiddle->localPosition();
        pipeMiddle->SetLocalPosition(present + (target - present) * approach);
    }
    if (pipeTop) {
        const engine::Vector3 target{fixedTopX, fixedTopY, topPipeStartPos.z + fraction * topPipeSlideZ};
        const engine::Vector3 present = pipeTop->localPosition();
        pipeTop->SetLocalPosition(present + (target - present) * approach);
    }
}

void TrailerDumpLift::AnimateDalaCover(float dt) {
    if (!dalaCover) return;
    // The hitch is not consulted here, so a cover already moving finishes its travel after
    // unhitching.
    const float target = isDalaOpen ? dalaOpenAngleX : dalaClosedAngleX;
    currentDalaX = engine::math::MoveTowardsAngle(currentDalaX, target, dalaToggleSpeed * dt);
    PartPose::SetLocalXKeepingYZ(*dalaCover, currentDalaX);
}

void TrailerDumpLift::HandleDalaButtonVisibility() {
    // The two conditions exclude each other: one button at most is shown, and none while
    // unhitched.
    SetShown(openDalaButton, IsTrailerAttached && !isDalaOpen);
    SetShown(closeDalaButton, IsTrailerAttached && isDalaOpen);
}

void TrailerDumpLift::Reflect(engine::TypeBuilder<TrailerDumpLift>& type) {
    type.Field("dumpObject", &TrailerDumpLift::dumpObject)
        .Field("dumpAngle", &TrailerDumpLift::dumpAngle)
        .Field("liftSpeed", &TrailerDumpLift::liftSpeed)
        .Field("pipeBottom", &TrailerDumpLift::pipeBottom)
        .Field("pipeBottomMinRotationX", &TrailerDumpLift::pipeBottomMinRotationX)
        .Field("pipeBottomMaxRotationX", &TrailerDumpLift::pipeBottomMaxRotationX)
        .Field("pipeBottomRotationSpeed", &TrailerDumpLift::pipeBottomRotationSpeed)
        .Field("pipeMiddle", &TrailerDumpLift::pipeMiddle)
        .Field("middlePipeSlideZ", &TrailerDumpLift::middlePipeSlideZ)
        .Field("fixedMiddleX", &TrailerDumpLift::fixedMiddleX)
        .Field("fixedMiddleY", &TrailerDumpLift::fixedMiddleY)
        .Field("pipeTop", &TrailerDumpLift::pipeTop)
        .Field("topPipeSlideZ", &TrailerDumpLift::topPipeSlideZ)
        .Field("fixedTopX", &TrailerDumpLift::fixedTopX)
        .Field("fixedTopY", &TrailerDumpLift::fixedTopY)
        .Field("middlePipeStartPos", &TrailerDumpLift::middlePipeStartPos)
        .Field("topPipeStartPos", &TrailerDumpLift::topPipeStartPos)
        .Field("touchTrigger", &TrailerDumpLift::touchTrigger)
        .Field("liftPatti", &TrailerDumpLift::liftPatti)
        .Field("IsTrailerAttached", &TrailerDumpLift::IsTrailerAttached)
        .Field("dalaCover", &TrailerDumpLift::dalaCover)
        .Field("dalaOpenAngleX", &TrailerDumpLift::dalaOpenAngleX)
        .Field("dalaClosedAngleX", &TrailerDumpLift::dalaClosedAngleX)
        .Field("dalaToggleSpeed", &TrailerDumpLift::dalaToggleSpeed)
        .Field("openDalaButton", &TrailerDumpLift::openDalaButton)
        .Field("closeDalaButton", &TrailerDumpLift::closeDalaButton)
        .Method("OpenDala", &TrailerDumpLift::OpenDala)
        .Method("CloseDala", &TrailerDumpLift::CloseDala);
}

ENGINE_REGISTER_AS(TrailerDumpLift, "TrailerDumpLift")

}  // namespace game
