// Registration of the test components.
#include "Recorder.h"

namespace enginetest {

void Recorder::Reflect(engine::TypeBuilder<Recorder>& type) {
    // The names are string literals, so renaming a member leaves them unchanged; physicsSteps and
    // pings are not listed.
    type.Field("frameSteps", &Recorder::frameSteps).Method("Ping", &Recorder::Ping);
}
ENGINE_REGISTER_AS(Recorder, "Recorder")

void LateRunner::Reflect(engine::TypeBuilder<LateRunner>& type) { type.ExecutionOrder(100); }
ENGINE_REGISTER_AS(LateRunner, "LateRunner")

}  // namespace enginetest

namespace enginetest {
// Unlike the two classes above, these define no Reflect here, so steps is not listed.
ENGINE_REGISTER_AS(StepCounter, "StepCounter")
ENGINE_REGISTER_AS(InheritedStepCounter, "InheritedStepCounter")
}  // namespace enginetest
