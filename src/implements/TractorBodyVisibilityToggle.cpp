// The body-shell toggle of the player's tractor.
#include "implements/TractorBodyVisibilityToggle.h"

namespace game {

// Ties an on-screen toggle to the active state of a body object. Start registers the listener,
// seeds the toggle from the body and, for the player's tractor, applies the toggle's value, or
// visible when there is no toggle. Later changes arrive through OnToggleChanged, which the player
// flag gates, while Update keeps the toggle's own visibility equal to that flag.
void TractorBodyVisibilityToggle::Start() {
    if (uiToggle) {
        // The listener holds a Ref and tests it, so a change after this component is destroyed
        // does nothing.
        uiToggle->onValueChanged.AddListener([self = engine::Ref<TractorBodyVisibilityToggle>(this)](bool isOn) {
            if (self) self->OnToggleChanged(isOn);
        });
        // May already call OnToggleChanged.
        if (tractorBody) uiToggle->SetIsOn(tractorBody->activeSelf());
    }
    if (isPlayerInThisTractor) ApplyVisibility(uiToggle ? uiToggle->isOn() : true);
}

void TractorBodyVisibilityToggle::Update() {
    if (uiToggle && uiToggle->gameObject().activeSelf() != isPlayerInThisTractor) {
        uiToggle->gameObject().SetActive(isPlayerInThisTractor);
    }
}

void TractorBodyVisibilityToggle::OnToggleChanged(bool isOn) {
    if (isPlayerInThisTractor) ApplyVisibility(isOn);
}

void TractorBodyVisibilityToggle::ApplyVisibility(bool visible) {
    if (tractorBody) tractorBody->SetActive(visible);
}

void TractorBodyVisibilityToggle::Reflect(engine::TypeBuilder<TractorBodyVisibilityToggle>& type) {
    using T = TractorBodyVisibilityToggle;
    type.Field("tractorBody", &T::tractorBody)
        .Field("isPlayerInThisTractor", &T::isPlayerInThisTractor)
        .Field("uiToggle", &T::uiToggle)
        .Method("OnToggleChanged", &T::OnToggleChanged)
        .Method("ApplyVisibility", &T::ApplyVisibility);
}

ENGINE_REGISTER_AS(TractorBodyVisibilityToggle, "TractorBodyVisibilityToggle")

}  // namespace game
