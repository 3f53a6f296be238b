// A 64-bit hash of exact bits (FNV-1a) for determinism checks: two runs agree only when every value hashed is
// bit for bit the same. Not for security, not for hash tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace engine {

class StateHash {
public:
    static constexpr std::uint64_t kOffsetBasis = 1469598103934665603ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;

    // Mixes in raw bytes.
    void AddBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * kPrime;
    }
    // Mixes in the object representation of a value without padding (numbers, vectors, quaternions). A float's
    // bits are hashed as they are: -0 and 0 differ, as do two NaNs with different payloads.
    template <typename T>
    void Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>, "hash plain values (numbers, vectors, quaternions)");
        AddBytes(&value, sizeof value);
    }

    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = kOffsetBasis;
};

}  // namespace engine
