// Registration of the pointer-event trigger.
#include "platform/ui/EventTrigger.h"

namespace engine {

// Binds each event to the name it is looked up by in data; renaming a string here would cut off
// data that uses the old name.
void EventTrigger::Reflect(TypeBuilder<EventTrigger>& type) {
    type.Field("onPointerDown", &EventTrigger::onPointerDown)
        .Field("onPointerUp", &EventTrigger::onPointerUp)
        .Field("onPointerClick", &EventTrigger::onPointerClick)
        .Field("onBeginDrag", &EventTrigger::onBeginDrag)
        .Field("onDrag", &EventTrigger::onDrag)
        .Field("onEndDrag", &EventTrigger::onEndDrag);
}
ENGINE_REGISTER_AS(EventTrigger, "EventTrigger")

}  // namespace engine
