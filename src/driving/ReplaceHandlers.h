// Replacing the handlers of a button, toggle or other event: every handler code attached before is removed
// and the new one attached; the calls set up in the scene file stay.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"

#include <functional>
#include <utility>

namespace game {

template <typename... Args, typename Listener>
void ReplaceHandlers(engine::Event<Args...>& event, Listener&& listener) {
    event.RemoveAllListeners();
    event.AddListener(std::forward<Listener>(listener));
}

// The same, for a handler that belongs to a component: `action(owner, event values...)` runs while `owner`
// lives; once it is destroyed its handler does nothing. `action` may be a member function pointer.
template <typename... Args, typename Owner, typename Action>
void ReplaceHandlers(engine::Event<Args...>& event, Owner& owner, Action action) {
    ReplaceHandlers(event, [self = engine::Ref<Owner>(owner), action](Args... args) {
        if (Owner* live = self.get()) std::invoke(action, *live, args...);
    });
}

}  // namespace game
