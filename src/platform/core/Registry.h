// The game's single instances and shared values, kept by class in the engine that runs them: the one way for a
// part of the game to reach another, and the one place a test puts a stand-in for what a part depends on.
#pragma once

#include "platform/core/Ref.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

// Each engine owns one, so many engines in one process (tests) share nothing, and a fresh engine starts from a
// fresh game. Entries are reached through the engine a component runs in (`engine().registry()`), never through
// a process-wide global. Main thread only, like the rest of the game state.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The value kept under `T`, made value-initialised at its first use. The reference stays valid until the
    // entry is replaced by Provide or the registry is cleared.
    template <typename T>
    T& Get() {
        std::shared_ptr<void>& entry = entries_[std::type_index(typeid(T))];
        if (!entry) entry = std::make_shared<T>();
        return *static_cast<T*>(entry.get());
    }
    // The value kept under `T`, or null while nothing has used it.
    template <typename T>
    T* Find() const {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // Puts `value` in place of what is kept under `T` (a test's stand-in); references from Get to the old
    // value no longer see the entry.
    template <typename T>
    T& Provide(T value) {
        auto entry = std::make_shared<T>(std::move(value));
        T& kept = *entry;
        entries_[std::type_index(typeid(T))] = std::move(entry);
        return kept;
    }

    // The one live copy of a class that allows one (its claim rule lives in the class): kept as a `Ref`, so it
    // reads as missing the moment that copy is destroyed. `T` may be an interface the copy is reached by.
    template <typename T>
    Ref<T>& Single() {
        return Get<Ref<T>>();
    }

    // Forgets every entry (what a fresh engine holds).
    void Clear() { entries_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace engine
