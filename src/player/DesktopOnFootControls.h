// Walking, looking, running and jumping from a keyboard, a mouse and a gamepad. Everything goes through the
// on-foot controls a touch player uses: the keys and the left stick deflect the on-screen joystick (so the
// movement rules of the walk hold unchanged), the run and jump buttons' handlers take the stick click and the
// jump key, and the view turns through the swipe look's own pitch and yaw.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/Key.h"
#include "platform/ui/FixedJoystick.h"
#include "player/FPSMobileController.h"
#include "player/SwipeCameraLook.h"
#include "player/TouchButtonHandler.h"

namespace engine {
class Input;
}

namespace game {

class DesktopOnFootControls final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(DesktopOnFootControls, engine::Behaviour)

    engine::Ref<engine::FixedJoystick> joystick;  // the on-screen stick the keys and the left stick deflect
    engine::Ref<FPSMobileController> walker;      // told the stick's share of full speed each frame
    engine::Ref<SwipeCameraLook> look;            // the on-foot view
    engine::Ref<TouchButtonHandler> runHandler;   // the run button: the left stick's click latches it
    float mouseSensitivity = 0.15f;               // degrees of turn per pixel of mouse motion
    float stickLookSpeed = 150.0f;                // degrees per second at full right-stick deflection
    float stickDeadZone = 0.2f;                   // share of the sticks' travel that reads as rest
    // Scale on every look speed (mouse, stick and finger swipes) and whether mouse and stick pitch are
    // flipped; written by the player's settings.
    float lookSensitivityScale = 1.0f;
    bool invertLook = false;
    // Toggles the captured pointer (the mouse looks without a button held); Escape always lets it go.
    std::string capturePointerKey = "M";

    // Whether the pointer is captured for looking.
    bool pointerCaptured() const { return captured_; }

    static void Reflect(engine::TypeBuilder<DesktopOnFootControls>& type);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Walk(const engine::Input& input);
    void LatchRun(const engine::Input& input, float stickShare);
    void MouseLook(const engine::Input& input);
    void StickLook(const engine::Input& input, float dt);
    void SetCaptured(bool captured);

    bool captured_ = false;
    bool runLatched_ = false;
    bool drovePad_ = false;
    float touchSensitivity_ = -1.0f;  // the swipe look's own sensitivity, before the settings' scale
};

}  // namespace game
