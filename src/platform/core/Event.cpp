// Scene-set event calls: reading them from scene files, checking them, and running them by name.
#include "platform/core/Event.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {
namespace {

// Turns the calls that a scene file attaches to an event into method calls on components, and back
// into JSON. Loading parses each entry, checks its names and argument against the reflection
// tables straight away, and defers finding the objects. Running looks the component and method up
// by name on each invocation, and keeps the target on a per-thread stack meanwhile, so that a
// refused nested event can be named in the log. Saving writes objects as paths, and cloning remaps
// the object references.
bool ArgumentFits(ArgKind wanted, const Value& value) {
    const ArgKind given = KindOf(value);
    if (wanted == given) return true;
    // Widening goes one way: an Int argument fits a Float method, a Float argument does not fit an
    // Int one.
    return wanted == ArgKind::Float && given == ArgKind::Int;
}

// The objects of the scene-set calls running now, innermost last: an event invoked again from inside its own
// call is found on one of them to name it.
thread_local std::vector<const GameObject*> runningCallTargets;

// Pairs the push with a pop, so the stack stays balanced through each early return of
// InvokePersistentCall and when a handler throws. A copy would pop twice for one push, hence no
// copying.
struct RunningCall {
    explicit RunningCall(const GameObject* target) { runningCallTargets.push_back(target); }
    ~RunningCall() { runningCallTargets.pop_back(); }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;
};

// "Button.onClick of 'Canvas/Go'" for an event field of a component on `object`; empty when not found there.
std::string NameEventOn(const GameObject& object, const void* event) {
    for (const auto& component : object.components()) {
        std::string found;
        component->GetType().ForEachField([&](const FieldInfo& field) {
            // The event is recognised by address, so only a reflected field can be named. The
            // visit runs on after a match; the empty check keeps the first one.
            if (found.empty() && field.address && field.address(component.get()) == event) {
                found = component->GetType().name + "." + field.name + " of '" + object.Path() + "'";
            }
        });
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

namespace detail {

void ReportReentry(const void* event) {
    std::string name;
    // The stack holds call targets, not the owners of the events. If A's event calls C and C
    // presses A again, only C is searched and the name falls back to "An event".
    for (auto it = runningCallTargets.rbegin(); it != runningCallTargets.rend() && name.empty(); ++it) {
        name = NameEventOn(**it, event);
    }
    if (name.empty()) name = "An event";
    log::Warning(
        "{0} was invoked again from inside its own call (a handler presses what sent it); the nested "
        "call is refused",
        name);
}

}  // namespace detail

void InvokePersistentCall(const PersistentCall& call, const Value& eventValue) {
    GameObject* target = call.target.get();
    if (!target) return;
    // Pushed before the GameObject branch, since SetActive can also run component callbacks that
    // invoke events.
    const RunningCall running(target);
    const Value& argument = call.passEventValue ? eventValue : call.argument;
    if (call.component == "GameObject") {
        if (call.method == "SetActive") {
            if (auto* on = std::get_if<bool>(&argument)) target->SetActive(*on);
        }
        return;
    }
    const TypeInfo* type = TypeRegistry::Find(call.component);
    if (!type) return;
    Component* component = target->GetComponent(*type);
    if (!component) return;
    // GetComponent also matches derived types, so the method is looked up on the type of the
    // component found, not on the one named in the call.
    const MethodInfo* method = component->GetType().FindMethod(call.method);
    if (!method) return;
    if (method->arg == ArgKind::Object && method->invokeWithObject) {
        // Passes null when no object is set, which the method takes as a request to clear.
        method->invokeWithObject(*component, call.objectArgument.get());
        return;
    }
    method->invoke(*component, argument);
}

// Returns a phrase for what was expected, the form ctx.Fail is given elsewhere here. The target is
// not checked.
std::string ValidatePersistentCall(const PersistentCall& call, ArgKind eventArg) {
    if (call.component == "GameObject") {
        if (call.method != "SetActive") return "a GameObject method (SetActive)";
        if (!call.passEventValue && KindOf(call.argument) != ArgKind::Bool) return "a bool argument for SetActive";
        return {};
    }
    const TypeInfo* type = TypeRegistry::Find(call.component);
    if (!type) return "a known component type, not '" + call.component + "'";
    const MethodInfo* method = type->FindMethod(call.method);
    if (!method) return "a method of " + call.component + ", not '" + call.method + "'";
    if (call.passEventValue) {
        // The event's value must match exactly, without the Int to Float widening that fixed
        // arguments get. An event carrying an object reports None, so "$value" never fits an
        // object method.
        if (method->arg != eventArg) {
            return std::string("a method taking the event's ") + ArgKindName(eventArg) + " value";
        }
        return {};
    }
    if (method->arg == ArgKind::None) return {};
    if (method->arg == ArgKind::Object) {
        // None ("argument" left out or null) is a fair object argument: it clears what the method sets.
        if (KindOf(call.argument) != ArgKind::None) {
            return std::string("an {\"object\": path} argument for ") + call.component + "." + call.method;
        }
        return {};
    }
    if (!ArgumentFits(method->arg, call.argument)) {
        return std::string("a ") + ArgKindName(method->arg) + " argument for " + call.component + "." + call.method;
    }
    return {};
}

namespace detail {

Json PersistentCallsToJson(const std::vector<PersistentCall>& calls) {
    Json out = Json::array();
    for (const PersistentCall& call : calls) {
        Json entry = {{"target", call.target ? Json(call.target->Path()) : Json(nullptr)},
                      {"component", call.component},
                      {"method", call.method}};
        if (call.passEventValue) {
            entry["argument"] = "$value";
        } else if (call.objectArgument) {
            entry["argument"] = Json{{"object", call.objectArgument->Path()}};
        } else {
            entry["argument"] = ValueToJson(call.argument);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

bool PersistentCallsFromJson(const Json& j, std::vector<PersistentCall>& calls, ArgKind eventArg, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("a list of calls {target, component, method, argument}"), false;
    calls.clear();
    // Sized once before the loop: the deferred steps keep references to these elements, so the
    // list must not be resized until they have run. Clearing first drops settings left from an
    // earlier load.
    calls.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        PathScope scope(ctx, std::string("[").append(std::to_string(i)).append("]"));
        const Json& entry = j[i];
        PersistentCall& call = calls[i];
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("method") ||
            !entry["method"].is_string() || (entry.contains("component") && !entry["component"].is_string())) {
            ctx.Fail("a call {\"target\": path, \"component\": type, \"method\": name, \"argument\": value}");
            ok = false;
            // A bad entry does not end the loop, so one load reports the problems of the later
            // entries too.
            continue;
        }
        // Without "component" the call goes to the object itself: {"target": "Door", "method":
        // "SetActive", "argument": true} switches Door on.
        call.component = entry.value("component", std::string("GameObject"));
        call.method = entry["method"].get<std::string>();
        Json objectArgument;
        if (entry.contains("argument")) {
            const Json& argument = entry["argument"];
            if (argument.is_string() && argument.get<std::string>() == "$value") {
                call.passEventValue = true;
            } else if (argument.is_object() && argument.size() == 1 && argument.contains("object")) {
                // Kept apart from call.argument, which stays None. A null object therefore counts
                // as no argument.
                objectArgument = argument["object"];
            } else if (!ValueFromJson(argument, call.argument)) {
                PathScope argScope(ctx, ".argument");
                ctx.Fail("a bool, number, string or {\"object\": path} argument");
                ok = false;
                continue;
            }
        }
        if (!objectArgument.is_null()) {
            const TypeInfo* type = TypeRegistry::Find(call.component);
            const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
            // Needed because ValidatePersistentCall cannot see the object: a method without an
            // argument would pass there. Unknown types and methods fall through to it for their
            // own message.
            if (method && method->arg != ArgKind::Object) {
                PathScope argScope(ctx, ".argument");
                ctx.Fail(std::string("a ") + ArgKindName(method->arg) + " argument for " + call.component + "." +
                         call.method);
                ok = false;
                continue;
            }
            // The path is built now because the scope that adds the entry's index has ended when
            // the deferred step runs.
            const std::string argumentPath = ctx.Path() + ".argument.object";
            ctx.Defer([&ctx, &call, objectArgument, argumentPath] {
                std::string error;
                GameObject* object = ctx.ResolveObject(objectArgument, error);
                if (!object) return ctx.Fail(error, argumentPath);
                call.objectArgument = object;
            });
        }
        // Runs once the argument is parsed and before the target is deferred, so a rejected entry
        // keeps an empty target and InvokePersistentCall skips it.
        const std::string problem = ValidatePersistentCall(call, eventArg);
        if (!problem.empty()) {
            PathScope methodScope(ctx, ".method");
            ctx.Fail(problem);
            ok = false;
            continue;
        }
        const Json target = entry["target"];
        const std::string path = ctx.Path() + ".target";
        const std::string componentName = call.component;
        ctx.Defer([&ctx, &call, target, path, componentName] {
            std::string error;
            GameObject* object = ctx.ResolveObject(target, error);
            if (!object) return ctx.Fail(error, path);
            if (componentName != "GameObject") {
                const TypeInfo* type = TypeRegistry::Find(componentName);
                // Reports a missing component as a load error; at run time the call would just be
                // skipped.
                if (!type || !object->GetComponent(*type)) {
                    return ctx.Fail("an object with a " + componentName + " component", path);
                }
            }
            call.target = object;
        });
    }
    return ok;
}

void CopyPersistentCalls(const std::vector<PersistentCall>& s, std::vector<PersistentCall>& t,
                         const CloneContext& ctx) {
    // The plain copy still points at the source's objects, so each set reference is then passed
    // through the clone's map. Empty ones stay empty.
    t = s;
    for (PersistentCall& call : t) {
        if (GameObject* target = call.target.get()) call.target = dynamic_cast<GameObject*>(ctx.Map(target));
        if (GameObject* object = call.objectArgument.get()) {
            call.objectArgument = dynamic_cast<GameObject*>(ctx.Map(object));
        }
    }
}

}  // namespace detail
}  // namespace engine
