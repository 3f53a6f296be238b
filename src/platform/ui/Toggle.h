// An on/off control: a click flips it; a change of state (by click or by code) sends the new state.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle, Selectable)
    static void Reflect(TypeBuilder<Toggle>& type);

    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state; sends onValueChanged when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void OnPointerClick(const PointerEventData& data) override;

private:
    bool isOn_ = true;
};

}  // namespace engine
