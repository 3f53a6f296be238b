// Instance ids and the printed form of scene objects and components.
#include "platform/core/Object.h"

#include "platform/core/Reflection.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<Liveness>()) {}

Object::~Object() { life_->alive = false; }

std::string Object::ToString() const { return name() + " (" + GetType().name + ")"; }

}  // namespace engine
