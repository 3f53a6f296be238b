// A push button: a click when the pointer lifts over it, and press and release for hold buttons whose
// handlers set a state on press and clear it on release.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

#include <set>

namespace engine {

class Button final : public Selectable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    ENGINE_COMPONENT(Button, Selectable)
    static void Reflect(TypeBuilder<Button>& type);

    Event<> onClick;
    // Sent when a pointer goes down on an interactable button.
    Event<> onPointerDown;
    // Sent when that pointer lifts, wherever it is and even if the button stopped being interactable in the
    // meantime, so that a hold never sticks. Not sent while the button's object is inactive.
    Event<> onPointerUp;
    // Colour in which the image on the button's own object is drawn while the button is held down (by a
    // finger, the mouse or a shortcut key), so that every press shows on screen.
    Color pressedColor{0.45f, 0.62f, 0.8f, 0.9f};

    // Runs the click as a tap would (for key bindings and scripts that press the button directly).
    void Press();

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

    // Pointers that pressed this button and have not lifted yet.
    bool isHeld() const { return !heldPointers_.empty(); }

    // A button that switches something (the headlights) shows whether it is on; whoever owns what it switches
    // keeps this up to date. Drawing only: the button acts the same either way.
    void SetShownOn(bool on) { shownOn_ = on; }
    bool shownOn() const { return shownOn_; }

protected:
    void OnDisable() override { heldPointers_.clear(); }

private:
    std::set<int> heldPointers_;
    bool shownOn_ = false;
};

}  // namespace engine
