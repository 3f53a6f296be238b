// A tractor's bonnet: the player on foot at the bonnet gets the shared pop-up to open, close, hide or show it.
// The pop-up and its five buttons are shared by every tractor; the one whose bonnet zone the player entered
// last owns them. The bonnet swings about its local x axis at a steady speed and can be turned back mid-swing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace game {

class TractorBonnetInteraction final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TractorBonnetInteraction, engine::Behaviour)

    // The tractor that owns the shared pop-up now, or none; kept in the engine's registry.
    static engine::Ref<TractorBonnetInteraction>& currentInteraction(engine::Engine& engine);

    engine::Ref<engine::GameObject> bonnetObject;  // the bonnet: swung, shown and hidden
    engine::Ref<engine::GameObject> popupUI;       // the shared pop-up panel
    engine::Ref<engine::Button> openButton;        // shared buttons of the pop-up
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> hideButton;
    engine::Ref<engine::Button> unhideButton;
    engine::Ref<engine::Button> closePopupButton;
    float openAngleX = -60.0f;     // local x angle of the open bonnet, degrees
    float closedAngleX = 0.0f;     // local x angle of the closed bonnet, degrees
    float rotationSpeed = 100.0f;  // swing speed, degrees per second
    float fixedYRotation = 0.0f;   // local y angle held while swinging, degrees
    float fixedZRotation = 0.0f;   // local z angle held while swinging, degrees
    bool isBonnetOpen = false;     // target state
    bool isBonnetVisible = true;
    bool isRotating = false;  // a swing is in progress

    // Takes (true) or releases (false) the shared pop-up; called by the bonnet zone.
    void SetAsCurrentInteraction(bool state);
    // Shows the pop-up and binds its buttons to this tractor, dropping whoever had them.
    void ShowPopupUI();
    // Shows the buttons that apply to the bonnet's present state.
    void UpdateButtons();
    // One swing step toward the target angle.
    void RotateBonnet();
    // Degrees into -180..180 (an angle above 180 reads as angle - 360).
    static float NormalizeAngle(float angle);

    static void Reflect(engine::TypeBuilder<TractorBonnetInteraction>& type);

protected:
    void Update() override;

private:
    void BindButton(engine::Button* button, void (*action)(TractorBonnetInteraction&));
    void StartSwing(bool open);
    void SetBonnetVisible(bool visible);
    void ClosePopup();
};

}  // namespace game
