// Registry of process-wide values and the per-thread current state.
#include "platform/core/ProcessState.h"

#include <mutex>

namespace engine {
namespace {

// Gives each registered value an index shared by the whole process, while each ProcessState keeps
// its own instance behind that index. Register stores a factory, and Slot runs it the first time a
// state is asked for that index. Current picks the state set on the calling thread, or else a
// fallback belonging to that thread.
struct Registry {
    std::mutex mutex;
    std::vector<ProcessState::Registration> registrations;
};

Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

thread_local ProcessState* currentState = nullptr;

}  // namespace

ProcessState::ProcessState() = default;
ProcessState::~ProcessState() {
    if (currentState == this) currentState = nullptr;
}

ProcessState& ProcessState::Current() {
    if (currentState) return *currentState;
    thread_local ProcessState fallback;
    return fallback;
}

void ProcessState::SetCurrent(ProcessState* state) { currentState = state; }

// Slot rebuilds each value from its factory on next use, so pointers it returned earlier must not
// be kept across this call.
void ProcessState::Reset() { slots_.clear(); }

void* ProcessState::Slot(size_t index) {
    // Growing moves only the shared pointers, so value addresses already handed out stay valid.
    if (index >= slots_.size()) slots_.resize(index + 1);
    if (!slots_[index]) {
        Registry& registry = GetRegistry();
        std::lock_guard lock(registry.mutex);
        slots_[index] = registry.registrations[index].create();
    }
    return slots_[index].get();
}

size_t ProcessState::Register(Registration registration) {
    Registry& registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    registry.registrations.push_back(std::move(registration));
    return registry.registrations.size() - 1;
}

}  // namespace engine
