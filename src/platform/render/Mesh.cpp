// Mesh identities for backend buffer caches.
#include "platform/render/Mesh.h"

#include <atomic>

namespace engine {

std::uint64_t Mesh::NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
