// The interface's event system: once per frame, right after the input is settled, it takes every touch to the
// topmost interface element under it and sends press, release, click and drag notifications (see
// PointerHandlers.h). It also answers the UI hit test for any screen point.
//
// Add it after the Input subsystem, so that it reads the touches of the frame being run.
#pragma once

#include "platform/core/Event.h"

#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"
#include "platform/input/Touch.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RaycastResult.h"

#include <map>
#include <vector>

namespace engine {

class GameObject;
class Input;
class InputShortcut;

class EventSystem final : public Subsystem {
public:
    explicit EventSystem(Engine& engine);

    // The current engine's event system, or nullptr when it has none ("no UI event system").
    static EventSystem* current();

    // A pressed pointer must move this far (screen pixels) before a drag begins.
    float dragThreshold = 10.0f;

    // Sent after any button's click (a tap, a shortcut, a script's press), for the game's click sound.
    Event<> onButtonClick;

    // Every interface object under `screenPoint` (pixels, bottom-left origin), topmost first: higher canvas
    // sort order first, then later canvases, then elements drawn later (children over parents, later siblings
    // over earlier ones). Only shown canvases, active objects and live graphics with raycastTarget count, and
    // none below an opacity group that has blocksRaycasts off. Allocates; meant for once per touch, not per
    // element per frame.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    // Whether the pointer (touch id) was over an interface object at its latest move; false when it is up.
    bool IsPointerOverUI(int pointerId) const;
    // Whether the hit test at the point finds anything.
    bool IsPointerOverUI(Vector2 screenPoint) const;

    // Presses and releases a control the way a finger would, for keyboard and gamepad shortcuts: the press
    // goes to the first object from `object` up that takes presses (or clicks); the release goes to the same
    // one and, with `click`, so does a click. `pointerId` must be negative (touch ids are not).
    void SendPress(GameObject& object, int pointerId);
    void SendRelease(GameObject& object, int pointerId, bool click);
    // Shortcuts register themselves while they are live; they are polled right after the touches.
    void AddShortcut(InputShortcut& shortcut);
    void RemoveShortcut(InputShortcut& shortcut);

    // The control (button, toggle, slider) the mouse pointer rests over while no button of it is down: the
    // object taking clicks at or above the top hit. Null with the pointer captured for mouse look, over open
    // screen, or before the mouse first moved. Found again whenever the mouse moves.
    GameObject* hoveredControl() const { return hovered_.get(); }

    void OnFrameBegin(float realDt) override;

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> pressTarget;
        Ref<GameObject> dragTarget;
        bool eligibleForClick = true;
        bool overUI = false;
        bool seen = false;
    };

    void ProcessTouch(const Touch& touch);
    void PressBegan(PointerState& state, const Touch& touch);
    void PointerMoved(PointerState& state, const Touch& touch);
    void PointerLifted(PointerState& state, bool canceled);
    // The top hit at the pointer now, recorded in the state.
    GameObject* Hit(PointerState& state, Vector2 position);
    void UpdateHover(const Input& input);

    std::map<int, PointerState> pointers_;
    std::map<int, Ref<GameObject>> shortcutPresses_;
    std::vector<Ref<InputShortcut>> shortcuts_;
    // Reused from frame to frame so that a steady frame allocates nothing here.
    std::vector<Touch> touchScratch_;
    std::vector<Ref<InputShortcut>> shortcutScratch_;
    uint64_t lastInputFrame_ = 0;
    Ref<GameObject> hovered_;
    Vector2 lastMousePosition_{-1.0f, -1.0f};
};

}  // namespace engine
