// Pointer events of a rectangle as scene-bindable events: press, release, click and drag begin/drag/end,
// each carrying the pointer's data to run-time listeners. Unlike a button it sends them whatever the
// interactable state; use it for drags on a rectangle and for custom hold controls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class EventTrigger final : public Behaviour,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler {
public:
    ENGINE_COMPONENT(EventTrigger, Behaviour)
    static void Reflect(TypeBuilder<EventTrigger>& type);

    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerClick;
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;

    void OnPointerDown(const PointerEventData& data) override { onPointerDown.Invoke(data); }
    void OnPointerUp(const PointerEventData& data) override { onPointerUp.Invoke(data); }
    void OnPointerClick(const PointerEventData& data) override { onPointerClick.Invoke(data); }
    void OnBeginDrag(const PointerEventData& data) override { onBeginDrag.Invoke(data); }
    void OnDrag(const PointerEventData& data) override { onDrag.Invoke(data); }
    void OnEndDrag(const PointerEventData& data) override { onEndDrag.Invoke(data); }
};

}  // namespace engine
