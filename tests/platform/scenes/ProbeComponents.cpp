// Reflection tables of the test-only components.
#include "ProbeComponents.h"

namespace engine::testing {

// The string is the key a scene file writes as a component's "type".
ENGINE_REGISTER_AS(ProbeTarget, "ProbeTarget")
ENGINE_REGISTER_AS(FieldProbe, "FieldProbe")
ENGINE_REGISTER_AS(Ticker, "Ticker")

void ProbeTarget::Reflect(TypeBuilder<ProbeTarget>& builder) {
    // Scene files and event calls refer to members by these strings, so changing one breaks the
    // scenes that use it, even if the C++ member keeps its name.
    builder.Field("hits", &ProbeTarget::hits)
        .Field("lastValue", &ProbeTarget::lastValue)
        .Method("Hit", &ProbeTarget::Hit)
        .Method("SetValue", &ProbeTarget::SetValue)
        .Method("Pick", &ProbeTarget::Pick);
}

void FieldProbe::Reflect(TypeBuilder<FieldProbe>& builder) {
    // The order shows in messages: the unknown-field error lists the names from "flag, count,
    // speed" on, and a test expects that text.
    builder.Field("flag", &FieldProbe::flag)
        .Field("count", &FieldProbe::count)
        .Field("speed", &FieldProbe::speed)
        .Field("label", &FieldProbe::label)
        .Field("offset", &FieldProbe::offset)
        .Field("turn", &FieldProbe::turn)
        .Field("tint", &FieldProbe::tint)
        .Field("curve", &FieldProbe::curve)
        .Field("mode", &FieldProbe::mode)
        .Field("gears", &FieldProbe::gears)
        .Field("target", &FieldProbe::target)
        .Field("targetComponent", &FieldProbe::targetComponent)
        .Field("spawnTemplate", &FieldProbe::spawnTemplate)
        .Field("onFire", &FieldProbe::onFire);
}

void RenamedProbe::Reflect(TypeBuilder<RenamedProbe>& builder) { builder.Field("count", &RenamedProbe::count); }
// Key and class name differ on purpose here: a scene must write "OldProbe", and "RenamedProbe" is
// refused.
ENGINE_REGISTER_AS(RenamedProbe, "OldProbe")

void FieldProbe::Awake() {
    ++Counts(engine()).awakes;
    awakeSawTarget = target.get() != nullptr;
    awakeSawComponent = targetComponent.get() != nullptr;
    // The empty check must come first, as indexing an empty list is undefined. Only the first
    // call's target is looked at.
    awakeSawEventTarget = !onFire.persistentCalls.empty() && onFire.persistentCalls[0].target.get() != nullptr;
}

}  // namespace engine::testing
