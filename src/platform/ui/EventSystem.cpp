// The event system: the UI hit test and the dispatch of pointer notifications from the frame's touches.
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputShortcut.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <tuple>

namespace engine {
namespace {

// The first object from `start` up through its parents that has a live component implementing I.
template <typename I>
GameObject* FindHandler(GameObject* start) {
    // The walk starts at the object itself, and a null `start` gives null, so callers can pass the
    // result of an empty hit test straight in.
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        GameObject& object = t->gameObject();
        for (const auto& component : object.components()) {
            // A component that is not live does not stop the search: with a disabled handler on a
            // child and a live one on its parent, the parent is returned.
            if (component->IsAlive() && component->IsLive() && dynamic_cast<I*>(component.get())) return &object;
        }
    }
    return nullptr;
}

// Calls `send` on every live component of `object` implementing I. The components are listed first, so a
// handler that adds or destroys components does not upset the walk.
template <typename I, typename F>
bool Execute(GameObject* object, F&& send) {
    if (!object) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& component : object->components()) {
        if (component->IsAlive() && dynamic_cast<I*>(component.get())) targets.emplace_back(component.get());
    }
    bool sent = false;
    for (const Ref<Component>& target : targets) {
        Component* component = target.get();
        // Checked again just before the call, because a handler run earlier in this loop may have
        // disabled or destroyed this component since the list was made.
        if (!component || !component->IsLive()) continue;
        send(*dynamic_cast<I*>(component));
        sent = true;
    }
    return sent;
}

// A hit together with the place of its root canvas in the walk, which the sort needs but the
// result handed to callers does not carry.
struct Candidate {
    RaycastResult result;
    int canvasIndex;
};

// Walks the subtree parent first and numbers objects as it goes. `depth` is shared by reference
// across one root canvas: a root gets 1, its first child 2, that child's own child 3 and the
// second child 4. A larger number therefore means drawn later, and the sort puts it nearer the
// front.
void CollectHits(GameObject& object, Vector2 point, const Canvas& canvas, int canvasIndex, int& depth,
                 std::vector<Candidate>& hits) {
    if (!object.activeInHierarchy()) return;
    const Canvas* current = &canvas;
    // The root call passes the object's own canvas, which RaycastAll has already checked. A nested
    // canvas replaces it for the sorting order of everything below, while the canvas index and
    // depth count carry on.
    if (const Canvas* own = object.GetComponent<Canvas>(); own && own != &canvas) {
        if (!own->enabled()) return;  // a switched-off canvas hides everything below it
        current = own;
    }
    // Counted for each active object, with or without a graphic. Several graphics on one object
    // share a depth, and the stable sort then keeps them in component order.
    ++depth;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (!graphic->IsLive() || !graphic->raycastTarget) continue;
        const RectTransform* rect = graphic->rectTransform();
        // A miss skips only this graphic: children are still visited, so a child reaching outside
        // its parent's rectangle can be hit there.
        if (!rect || !rect->ContainsScreenPoint(point)) continue;
        if (!CanvasGroup::AllowsRaycasts(object)) continue;
        RaycastResult result;
        result.gameObject = Ref<GameObject>(&object);
        result.graphic = Ref<Graphic>(graphic);
        result.sortingOrder = current->effectiveSortingOrder();
        result.depth = depth;
        result.screenPosition = point;
        hits.push_back({result, canvasIndex});
    }
    // Children are copied first: the walk must not depend on the hierarchy staying unchanged.
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) CollectHits(child->gameObject(), point, *current, canvasIndex, depth, hits);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : Subsystem(engine) {
    if (!engine.GetSubsystem<Input>()) {
        log::Error("EventSystem: no Input subsystem was added before it; touches will not reach the interface");
    }
}

EventSystem* EventSystem::current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSubsystem<EventSystem>() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<Candidate> hits;
    int canvasIndex = 0;
    for (Canvas* canvas : engine().FindObjectsOfType<Canvas>()) {
        // Nested canvases are reached through their root's walk; starting from them as well would
        // report their graphics twice.
        if (!canvas->isRootCanvas() || !canvas->IsShown()) continue;
        int depth = 0;
        // Depth restarts for each root canvas, so it only ranks hits within one canvas; the index
        // settles ties between canvases first.
        CollectHits(canvas->gameObject(), screenPoint, *canvas, canvasIndex++, depth, hits);
    }
    // Greater-than gives descending order. Written as (order, canvas, depth), (5, 0, 2) comes
    // before (0, 1, 9), and (0, 1, 1) before (0, 0, 7).
    std::stable_sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
        return std::make_tuple(a.result.sortingOrder, a.canvasIndex, a.result.depth) >
               std::make_tuple(b.result.sortingOrder, b.canvasIndex, b.result.depth);
    });
    std::vector<RaycastResult> results;
    results.reserve(hits.size());
    for (Candidate& hit : hits) results.push_back(std::move(hit.result));
    return results;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.overUI;
}

bool EventSystem::IsPointerOverUI(Vector2 screenPoint) const { return !RaycastAll(screenPoint).empty(); }

void EventSystem::OnFrameBegin(float /*realDt*/) {
    const Input* input = engine().GetSubsystem<Input>();
    // Touches are handled once per input frame; a second call with the same index would send the
    // same presses and releases again.
    if (!input || input->frameIndex() == lastInputFrame_) return;
    lastInputFrame_ = input->frameIndex();
    // ProcessTouch marks the pointers it meets, and those still unmarked afterwards have lost
    // their touch.
    for (auto& [id, state] : pointers_) state.seen = false;
    // A copy: handlers may inject input, which must not change the list being walked.
    touchScratch_.assign(input->touches().begin(), input->touches().end());
    for (const Touch& touch : touchScratch_) ProcessTouch(touch);
    // A pointer whose touch vanished without an end (the input was replaced) is lifted as cancelled.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        PointerLifted(it->second, true);
        // Erased only after the handlers have run, since PointerLifted works on the state by
        // reference.
        it = pointers_.erase(it);
    }
    UpdateHover(*input);
    // Shortcuts may switch themselves or others off while polled: walk a copy.
    shortcutScratch_.assign(shortcuts_.begin(), shortcuts_.end());
    for (const Ref<InputShortcut>& shortcut : shortcutScratch_) {
        if (InputShortcut* live = shortcut.get(); live && live->IsLive()) live->Poll(*input);
    }
}

// No hit test is made: the position comes from the object's own rectangle, so a control covered by
// another still gets the press.
void EventSystem::SendPress(GameObject& object, int pointerId) {
    PointerEventData data;
    data.pointerId = pointerId;
    if (const auto* rect = object.GetComponent<RectTransform>()) data.position = data.pressPosition = rect->position();
    data.hitObject = Ref<GameObject>(&object);
    GameObject* target = FindHandler<IPointerDownHandler>(&object);
    Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // A target that takes only clicks gets no press notification, but is remembered for
    // SendRelease to match.
    if (!target) target = FindHandler<IPointerClickHandler>(&object);
    shortcutPresses_[pointerId] = Ref<GameObject>(target);
}

void EventSystem::SendRelease(GameObject& object, int pointerId, bool click) {
    auto it = shortcutPresses_.find(pointerId);
    if (it == shortcutPresses_.end()) return;
    GameObject* target = it->second.get();
    // Removed before any handler runs, so a repeated release for this id returns at once.
    shortcutPresses_.erase(it);
    PointerEventData data;
    data.pointerId = pointerId;
    if (const auto* rect = object.GetComponent<RectTransform>()) data.position = data.pressPosition = rect->position();
    data.hitObject = Ref<GameObject>(&object);
    Execute<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The click needs the nearest click handler to be the pressed object. If a child took the
    // press and only its parent takes clicks, none is sent.
    if (click && target && FindHandler<IPointerClickHandler>(&object) == target) {
        Execute<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
}

void EventSystem::AddShortcut(InputShortcut& shortcut) {
    for (const Ref<InputShortcut>& known : shortcuts_) {
        if (known.get() == &shortcut) return;
    }
    shortcuts_.emplace_back(&shortcut);
}

void EventSystem::RemoveShortcut(InputShortcut& shortcut) {
    // Entries whose shortcut no longer exists are dropped in the same pass.
    std::erase_if(shortcuts_, [&](const Ref<InputShortcut>& known) { return !known || known.get() == &shortcut; });
}

// The hit test allocates, so it runs only when the mouse moved: a still or absent mouse (headless runs, touch
// screens) costs nothing per frame.
void EventSystem::UpdateHover(const Input& input) {
    if (input.pointerCaptureRequested()) {
        // The last mouse position is kept, so once the capture ends, hovering stays empty until
        // the mouse reads a different position.
        hovered_ = {};
        return;
    }
    const Vector2 mouse = input.mousePointer();
    if (mouse == lastMousePosition_) return;
    lastMousePosition_ = mouse;
    const std::vector<RaycastResult> hits = RaycastAll(mouse);
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
    // Stores the click handler rather than the hit itself: over a label inside a button, this is
    // the button.
    hovered_ = Ref<GameObject>(top ? FindHandler<IPointerClickHandler>(top) : nullptr);
}

GameObject* EventSystem::Hit(PointerState& state, Vector2 position) {
    const std::vector<RaycastResult> hits = RaycastAll(position);
    state.overUI = !hits.empty();
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
    state.data.hitObject = Ref<GameObject>(top);
    return top;
}

void EventSystem::ProcessTouch(const Touch& touch) {
    auto it = pointers_.find(touch.id);
    if (touch.phase == TouchPhase::Began) {
        // A new touch reusing an id still held ends the old press as cancelled, without a click,
        // and starts from a fresh state.
        if (it != pointers_.end()) {
            PointerLifted(it->second, true);
            pointers_.erase(it);
        }
        PointerState& state = pointers_[touch.id];
        state.seen = true;
        PressBegan(state, touch);
        return;
    }
    if (it == pointers_.end()) return;  // began before this event system existed: not ours
    PointerState& state = it->second;
    state.seen = true;
    // Set before the phase is handled, because PointerLifted runs its hit test at this stored
    // position.
    state.data.position = touch.position;
    state.data.delta = touch.deltaPosition;
    if (touch.phase == TouchPhase::Moved) {
        PointerMoved(state, touch);
    } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
        PointerLifted(state, touch.phase == TouchPhase::Canceled);
        pointers_.erase(it);
    }
}

void EventSystem::PressBegan(PointerState& state, const Touch& touch) {
    state.data = PointerEventData{};
    state.data.pointerId = touch.id;
    state.data.position = touch.position;
    state.data.pressPosition = touch.position;
    GameObject* top = Hit(state, touch.position);

    GameObject* pressTarget = FindHandler<IPointerDownHandler>(top);
    Execute<IPointerDownHandler>(pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(state.data); });
    // An object that only takes clicks still owns the press, so that the click can be matched at release.
    if (!pressTarget) pressTarget = FindHandler<IPointerClickHandler>(top);
    state.pressTarget = Ref<GameObject>(pressTarget);
    // Fixed at the press: later moves go to this object even when the finger has left it.
    state.dragTarget = Ref<GameObject>(FindHandler<IDragHandler>(top));
    state.eligibleForClick = true;
}

void EventSystem::PointerMoved(PointerState& state, const Touch& touch) {
    Hit(state, touch.position);
    GameObject* dragTarget = state.dragTarget.get();
    if (!dragTarget) return;
    if (!state.data.dragging) {
        // Measured from the press point, not the last move. With a threshold of 10 and a press at
        // (100, 100), (106, 107) is about 9.2 away and waits, while (106, 108) is exactly 10 and
        // starts the drag.
        if (glm::length(touch.position - state.data.pressPosition) < dragThreshold) return;
        // A drag taken by another object than the pressed one ends that press: no click will follow.
        GameObject* pressTarget = state.pressTarget.get();
        // When the same object takes both press and drag, the press stays open, so releasing over
        // it can still click after a drag.
        if (pressTarget && pressTarget != dragTarget) {
            Execute<IPointerUpHandler>(pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(state.data); });
            state.pressTarget.Reset();
            state.eligibleForClick = false;
        }
        state.data.dragging = true;
        Execute<IBeginDragHandler>(dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(state.data); });
    }
    // Read from the reference again, as a begin handler may have destroyed the target. The move
    // that begins a drag also delivers its first drag notification.
    Execute<IDragHandler>(state.dragTarget.get(), [&](IDragHandler& h) { h.OnDrag(state.data); });
}

// Sends release, then click, then end of drag. A cancelled pointer gets the same sequence without
// the click, so handlers can still drop their held state.
void EventSystem::PointerLifted(PointerState& state, bool canceled) {
    GameObject* top = Hit(state, state.data.position);
    GameObject* pressTarget = state.pressTarget.get();
    Execute<IPointerUpHandler>(pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(state.data); });
    // The finger must come up over the object it pressed, or over a child whose nearest click
    // handler is that object.
    if (!canceled && state.eligibleForClick && pressTarget && FindHandler<IPointerClickHandler>(top) == pressTarget) {
        Execute<IPointerClickHandler>(pressTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(state.data); });
    }
    if (state.data.dragging) {
        Execute<IEndDragHandler>(state.dragTarget.get(), [&](IEndDragHandler& h) { h.OnEndDrag(state.data); });
    }
    state.overUI = false;
}

}  // namespace engine
