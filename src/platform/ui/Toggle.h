// An on/off control: a click flips it; a change of state (by click or by code) sends the new state.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

#include <set>

namespace engine {

class Toggle final : public Selectable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Toggle, Selectable)
    static void Reflect(TypeBuilder<Toggle>& type);

    Event<bool> onValueChanged;
    // The check mark: switched on while the toggle is on and off while it is off (optional).
    Ref<Graphic> graphic;
    // Colour in which the image on the toggle's own object is drawn while a finger, the mouse or a shortcut key
    // holds it down, as a button shows its press.
    Color pressedColor{0.45f, 0.62f, 0.8f, 0.9f};

    bool isOn() const { return isOn_; }
    // Sets the state; sends onValueChanged when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    // Pointers that pressed this toggle and have not lifted yet.
    bool isHeld() const { return !heldPointers_.empty(); }

protected:
    void Awake() override { ShowState(); }
    void OnDisable() override { heldPointers_.clear(); }

private:
    void ShowState();

    bool isOn_ = true;
    std::set<int> heldPointers_;
};

}  // namespace engine
