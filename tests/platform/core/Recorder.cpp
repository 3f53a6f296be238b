// Registration of the test components.
#include "Recorder.h"

namespace enginetest {

void Recorder::Reflect(engine::TypeBuilder<Recorder>& type) {
    // Registering Ping by name lets Invoke("Ping", ...) and CallMethod("Ping") find it from a
    // string; physicsSteps and pings stay unregistered and are read directly in C++.
    type.Field("frameSteps", &Recorder::frameSteps).Method("Ping", &Recorder::Ping);
}
ENGINE_REGISTER(Recorder)

void LateRunner::Reflect(engine::TypeBuilder<LateRunner>& type) { type.ExecutionOrder(100); }
ENGINE_REGISTER(LateRunner)

}  // namespace enginetest

namespace enginetest {
ENGINE_REGISTER(StepCounter)
ENGINE_REGISTER(InheritedStepCounter)
}  // namespace enginetest
