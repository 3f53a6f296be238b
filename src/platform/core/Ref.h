// Non-owning handle to an object or component; reads as missing as soon as its target is destroyed.
#pragma once

#include "platform/core/Object.h"

#include <memory>
#include <type_traits>

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    // The target, or nullptr when none was set or it has been destroyed.
    T* get() const { return (life_ && life_->alive) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsMissing() const { return get() == nullptr; }
    // True when a target was set, even if destroyed since (a "missing" rather than an empty reference).
    bool WasAssigned() const { return life_ != nullptr; }

    void Reset(T* target = nullptr) {
        target_ = target;
        life_.reset();
        if (!target) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            life_ = static_cast<const Object*>(target)->liveness();
        } else {
            // Interfaces (a vehicle contract, say) are implemented by components; find the object behind them.
            if (auto* object = dynamic_cast<const Object*>(target)) life_ = object->liveness();
        }
    }

    template <typename U>
    bool operator==(const Ref<U>& other) const {
        return get() == other.get();
    }
    bool operator==(const T* other) const { return get() == other; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* target_ = nullptr;
    std::shared_ptr<const Liveness> life_;
};

}  // namespace engine
