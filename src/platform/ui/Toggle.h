// An on/off control: a click flips it; a change of state (by click or by code) sends the new state.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable, public IPointerClickHandler {
    ENGINE_COMPONENT(Toggle, Selectable)
    static void Reflect(TypeBuilder<Toggle>& type);

    Event<bool> onValueChanged;
    // The check mark: switched on while the toggle is on and off while it is off (optional).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    // Sets the state; sends onValueChanged when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& data) override;

protected:
    void Awake() override { ShowState(); }

private:
    void ShowState();

    bool isOn_ = true;
};

}  // namespace engine
