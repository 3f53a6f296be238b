// The tipping trailer's moving parts: the bed tips while the trailer is hitched and the towing tractor's lift
// plate touches the trailer's touch zone, the three-part ram under it follows the bed's angle, and the
// tailgate cover opens and closes by two buttons shown while hitched. Visual only: no forces, no body settings.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace game {

class TrailerDumpLift final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TrailerDumpLift, engine::Behaviour)

    // ---- bed ----
    engine::Ref<engine::Transform> dumpObject;  // the tipping bed, turned about its local x axis
    float dumpAngle = 35.0f;                    // bed angle when tipped, degrees
    float liftSpeed = 40.0f;                    // degrees per second
    // ---- ram: the bottom part turns, the middle and top parts slide along their local z ----
    engine::Ref<engine::Transform> pipeBottom;
    float pipeBottomMinRotationX = 0.0f;    // its x angle with the bed down, degrees
    float pipeBottomMaxRotationX = 35.0f;   // its x angle with the bed fully tipped, degrees
    float pipeBottomRotationSpeed = 40.0f;  // degrees per second
    engine::Ref<engine::Transform> pipeMiddle;
    float middlePipeSlideZ = 0.4f;  // extra local z at full tip, metres
    float fixedMiddleX = 0.0f;      // local x and y held while it slides, metres
    float fixedMiddleY = 0.0f;
    engine::Ref<engine::Transform> pipeTop;
    float topPipeSlideZ = 0.3f;
    float fixedTopX = 0.0f;
    float fixedTopY = 0.0f;
    // Rest positions of the sliding parts (only z is used); zero takes them from the scene at the first frame.
    engine::Vector3 middlePipeStartPos{0.0f};
    engine::Vector3 topPipeStartPos{0.0f};
    // ---- touch ----
    engine::Ref<engine::Collider> touchTrigger;  // the trailer's touch zone
    engine::Ref<engine::Collider> liftPatti;     // the towing tractor's lift plate, set by the hitch
    bool IsTrailerAttached = false;              // written by the hitch
    // ---- tailgate cover ----
    engine::Ref<engine::Transform> dalaCover;
    float dalaOpenAngleX = -70.0f;  // degrees
    float dalaClosedAngleX = 0.0f;  // degrees
    float dalaToggleSpeed = 40.0f;  // degrees per second
    engine::Ref<engine::GameObject> openDalaButton;
    engine::Ref<engine::GameObject> closeDalaButton;

    // Keeps the old plate when given none.
    void SetLiftPatti(engine::Collider* collider);
    void OpenDala() { isDalaOpen = true; }
    void CloseDala() { isDalaOpen = false; }
    // The world boxes of the touch zone and the lift plate overlap or touch on every axis.
    bool CheckIfPattiIsTouching() const;

    float currentDumpAngle() const { return currentDumpX; }
    float currentPipeBottomAngle() const { return currentPipeBottomX; }
    float currentDalaAngle() const { return currentDalaX; }
    bool shouldLiftBed() const { return shouldLift; }
    bool dalaCommandedOpen() const { return isDalaOpen; }

    static void Reflect(engine::TypeBuilder<TrailerDumpLift>& type);

protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void RotateDump(float dt);
    void AnimatePipeBottom(float dt);
    void AnimatePipes(float dt);
    void AnimateDalaCover(float dt);
    void HandleDalaButtonVisibility();
    // How far the bed is tipped, 0..1 (0 when dumpAngle is 0).
    float TipFraction() const;

    bool shouldLift = false;
    float currentDumpX = 0.0f;
    float currentPipeBottomX = 0.0f;
    bool isDalaOpen = false;
    float currentDalaX = 0.0f;
};

}  // namespace game
