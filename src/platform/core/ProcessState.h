// Process-wide game state (single instances, static lists, global inputs) kept per engine, so every test
// starts from a fresh game and two engines in one process share nothing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

// Holds one value per registered ProcessValue. Each Engine owns one; the current one is per thread.
class ProcessState {
public:
    ProcessState();
    ~ProcessState();
    // The state the calling thread works on: the current engine's, or a fallback when no engine is current.
    static ProcessState& Current();
    static void SetCurrent(ProcessState* state);
    // Puts every registered value back to its initial value.
    void Reset();

    void* Slot(size_t index);

    struct Registration {
        std::function<std::shared_ptr<void>()> create;
    };
    static size_t Register(Registration registration);

private:
    std::vector<std::shared_ptr<void>> slots_;
};

// A value that looks global to the game but lives in the current ProcessState.
// Declare at namespace or class scope: `inline engine::ProcessValue<Foo*> instance{nullptr};`
template <typename T>
class ProcessValue {
public:
    explicit ProcessValue(T initial = T{})
        : index_(ProcessState::Register({[initial] { return std::make_shared<T>(initial); }})) {}

    T& operator*() const { return *static_cast<T*>(ProcessState::Current().Slot(index_)); }
    T* operator->() const { return &**this; }
    T& Get() const { return **this; }
    void Set(T value) const { **this = std::move(value); }

private:
    size_t index_;
};

}  // namespace engine
