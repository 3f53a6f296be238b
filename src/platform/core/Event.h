// Events of buttons, toggles, sliders and drags. Each keeps two listener lists: calls set up in the scene
// file (persistent: object, component, method, argument) and listeners attached by code at run time.
// Removing all listeners clears only the run-time list.
#pragma once

#include "platform/core/Reflection.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;  // a reflected component type name, or "GameObject"
    std::string method;
    Value argument;                  // fixed argument; ignored when `passEventValue`
    Ref<GameObject> objectArgument;  // for methods taking an object or component: the object named, or none
    bool passEventValue = false;     // hand the event's own value (a toggle's state, a slider's value) instead
};

// Runs one scene-set call; a missing target or method is skipped.
void InvokePersistentCall(const PersistentCall& call, const Value& eventValue);
// The method a call names, validated against the reflection tables; empty `error` when fine.
std::string ValidatePersistentCall(const PersistentCall& call, ArgKind eventArg);

namespace detail {
// Logs the one warning of an event invoked again from inside its own invocation (see Event::Invoke).
void ReportReentry(const void* event);
}  // namespace detail

template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    static_assert(sizeof...(Args) <= 1, "events carry at most one value");

    std::vector<PersistentCall> persistentCalls;

    // Attaches a run-time listener; the id removes it again.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    // Removes every run-time listener; the scene-set calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t RuntimeListenerCount() const { return listeners_.size(); }
    size_t PersistentCallCount() const { return persistentCalls.size(); }

    // Scene-set calls first, then run-time listeners, each on a copy of the lists taken before calling.
    // An event never runs inside its own invocation: a button whose click presses itself (or two buttons
    // that press each other) would recurse until the stack overflows, so the nested call is refused, with
    // one warning per event naming it and its object.
    void Invoke(Args... args) {
        if (invoking_) {
            if (!reentryReported_) detail::ReportReentry(this);
            reentryReported_ = true;
            return;
        }
        invoking_ = true;
        const InvokingReset reset{invoking_};
        const Value eventValue = ToValue(args...);
        const auto persistent = persistentCalls;
        for (const PersistentCall& call : persistent) InvokePersistentCall(call, eventValue);
        const auto listeners = listeners_;
        for (const auto& [id, listener] : listeners) listener(args...);
    }

    // What the event hands to its file-made calls; an object it carries is not passed on.
    static constexpr ArgKind EventArg() {
        constexpr ArgKind kind = FirstArgKind<Args...>();
        return kind == ArgKind::Object ? ArgKind::None : kind;
    }

private:
    static Value ToValue() { return {}; }
    template <typename T>
    static Value ToValue(const T& value) {
        if constexpr (std::is_constructible_v<Value, T>) {
            return Value(value);
        } else {
            return {};
        }
    }

    struct InvokingReset {
        bool& flag;
        ~InvokingReset() { flag = false; }
    };

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
    bool invoking_ = false;
    bool reentryReported_ = false;
};

// Scene files write persistent calls as [{"target": path, "component": type, "method": name,
// "argument": value}] ("argument": "$value" passes the event's own value).
namespace detail {
Json PersistentCallsToJson(const std::vector<PersistentCall>& calls);
bool PersistentCallsFromJson(const Json& j, std::vector<PersistentCall>& calls, ArgKind eventArg, LoadContext& ctx);
void CopyPersistentCalls(const std::vector<PersistentCall>& s, std::vector<PersistentCall>& t, const CloneContext& ctx);
}  // namespace detail

template <typename... Args>
struct FieldTraits<Event<Args...>> {
    static const char* TypeName() { return "event"; }
    static Json ToJson(const Event<Args...>& event) { return detail::PersistentCallsToJson(event.persistentCalls); }
    static bool FromJson(const Json& j, Event<Args...>& event, LoadContext& ctx) {
        return detail::PersistentCallsFromJson(j, event.persistentCalls, Event<Args...>::EventArg(), ctx);
    }
    static void Copy(const Event<Args...>& s, Event<Args...>& t, const CloneContext& ctx) {
        detail::CopyPersistentCalls(s.persistentCalls, t.persistentCalls, ctx);
    }
};

}  // namespace engine
