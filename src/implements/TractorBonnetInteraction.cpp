// The bonnet pop-up, its shared buttons and the swing.
#include "implements/TractorBonnetInteraction.h"

#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"

#include <cmath>

namespace game {

// Gives one tractor at a time a shared pop-up and swings its bonnet. The owner sits in a single
// registry slot: taking it rebinds the buttons, and releasing it or closing the pop-up empties it.
// Button actions set state flags, and Update moves the bonnet step by step from them, so a swing
// carries on after the pop-up closes. UpdateButtons must follow any change to the open or visible
// flag.
engine::Ref<TractorBonnetInteraction>& TractorBonnetInteraction::currentInteraction(engine::Engine& engine) {
    return engine.registry().Single<TractorBonnetInteraction>();
}

namespace {

void SetShown(engine::Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

}  // namespace

void TractorBonnetInteraction::SetAsCurrentInteraction(bool state) {
    if (state) {
        // Overwrites a previous owner without telling it; that tractor's later release then fails
        // the ownership test below.
        currentInteraction(engine()) = engine::Ref<TractorBonnetInteraction>(this);
        ShowPopupUI();
        return;
    }
    // Leaving the zone of a tractor that no longer owns the pop-up changes nothing.
    if (currentInteraction(engine()).get() != this) return;
    currentInteraction(engine()) = {};
    if (popupUI) popupUI->SetActive(false);
}

void TractorBonnetInteraction::ShowPopupUI() {
    if (popupUI) popupUI->SetActive(true);
    // Replacing the handlers drops the bindings of whichever tractor owned the shared buttons before.
    using B = TractorBonnetInteraction;
    BindButton(openButton.get(), [](B& self) { self.StartSwing(true); });
    BindButton(closeButton.get(), [](B& self) { self.StartSwing(false); });
    BindButton(hideButton.get(), [](B& self) { self.SetBonnetVisible(false); });
    BindButton(unhideButton.get(), [](B& self) { self.SetBonnetVisible(true); });
    BindButton(closePopupButton.get(), [](B& self) { self.ClosePopup(); });
    UpdateButtons();
}

// The action is a plain function pointer, so the lambdas passed in cannot capture anything and
// receive the tractor as an argument.
void TractorBonnetInteraction::BindButton(engine::Button* button, void (*action)(TractorBonnetInteraction&)) {
    if (button) ReplaceHandlers(button->onClick, *this, action);
}

void TractorBonnetInteraction::StartSwing(bool open) {
    // Changes at the start of the swing, not its end, so the opposite button appears at once and
    // pressing it mid-swing just swaps the target.
    isBonnetOpen = open;
    isRotating = true;
    UpdateButtons();
}

void TractorBonnetInteraction::SetBonnetVisible(bool visible) {
    isBonnetVisible = visible;
    if (bonnetObject) bonnetObject->SetActive(visible);
    UpdateButtons();
}

void TractorBonnetInteraction::ClosePopup() {
    if (popupUI) popupUI->SetActive(false);
    // With the slot empty, the pop-up returns only through another SetAsCurrentInteraction(true)
    // or a direct ShowPopupUI call.
    currentInteraction(engine()) = {};
}

void TractorBonnetInteraction::UpdateButtons() {
    SetShown(hideButton.get(), isBonnetVisible);
    SetShown(unhideButton.get(), !isBonnetVisible);
    // While the bonnet is hidden, open and close are both hidden too, leaving unhide as the only
    // bonnet action.
    SetShown(openButton.get(), isBonnetVisible && !isBonnetOpen);
    SetShown(closeButton.get(), isBonnetVisible && isBonnetOpen);
}

void TractorBonnetInteraction::Update() {
    // A hidden bonnet does not swing; the swing resumes when it is shown again.
    if (isRotating && isBonnetVisible) RotateBonnet();
}

void TractorBonnetInteraction::RotateBonnet() {
    if (!bonnetObject) return;
    engine::Transform& bonnet = bonnetObject->transform();
    // An angle of -60 may be read back as 300; without the conversion the step would be measured
    // from 300 and go the long way round.
    const float current = NormalizeAngle(bonnet.localEulerAngles().x);
    const float target = isBonnetOpen ? openAngleX : closedAngleX;
    const float step = rotationSpeed * engine().time().deltaTime;
    // The last step lands on the target instead of passing it. At 100 degrees per second and 0.02
    // s the step is 2: from 0 toward -60 gives -2, and from -59 gives -60.
    const float angle = std::abs(target - current) <= step ? target : current + std::copysign(step, target - current);
    bonnet.SetLocalEulerAngles({angle, fixedYRotation, fixedZRotation});
    if (std::abs(angle - target) < 0.1f) isRotating = false;
}

float TractorBonnetInteraction::NormalizeAngle(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }

void TractorBonnetInteraction::Reflect(engine::TypeBuilder<TractorBonnetInteraction>& type) {
    using B = TractorBonnetInteraction;
    type.Field("bonnetObject", &B::bonnetObject)
        .Field("popupUI", &B::popupUI)
        .Field("openButton", &B::openButton)
        .Field("closeButton", &B::closeButton)
        .Field("hideButton", &B::hideButton)
        .Field("unhideButton", &B::unhideButton)
        .Field("closePopupButton", &B::closePopupButton)
        .Field("openAngleX", &B::openAngleX)
        .Field("closedAngleX", &B::closedAngleX)
        .Field("rotationSpeed", &B::rotationSpeed)
        .Field("fixedYRotation", &B::fixedYRotation)
        .Field("fixedZRotation", &B::fixedZRotation)
        .Field("isBonnetOpen", &B::isBonnetOpen)
        .Field("isBonnetVisible", &B::isBonnetVisible)
        .Field("isRotating", &B::isRotating)
        .Method("SetAsCurrentInteraction", &B::SetAsCurrentInteraction)
        .Method("ShowPopupUI", &B::ShowPopupUI)
        .Method("UpdateButtons", &B::UpdateButtons)
        .Method("RotateBonnet", &B::RotateBonnet);
}

ENGINE_REGISTER_AS(TractorBonnetInteraction, "TractorBonnetInteraction")

}  // namespace game
