// The pointer notifications a component can take from the event system. A component implements the ones it
// needs; the event system hands each to the first object, from the touched one up through its parents, that
// has a live component implementing it, and calls every such component on that object.
// The six interfaces share this file because they are only ever read together.
#pragma once

#include "platform/ui/PointerEventData.h"

namespace engine {

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

// Sent to the object that took the press, wherever the pointer lifts.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Sent when the pointer lifts over the same object that took the press (and no drag took the press away).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

// Drag handlers are found from the touched object when the touch begins; this one marks the drag target.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
