// Base of everything the scene holds (objects and components): a name, an instance id and a liveness flag
// that handles read, so a reference turns missing the moment its target is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class TypeInfo;

// Shared by an object and every handle to it; outlives the object while handles remain.
struct Liveness {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique within the process, increasing in creation order.
    uint64_t instanceId() const { return instanceId_; }
    // False from the moment Destroy is called on this object (or on its owner), before memory is freed.
    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

    virtual const std::string& name() const = 0;
    // "ObjectName (TypeName)", the form the log and the inspector print.
    std::string ToString() const;
    virtual const TypeInfo& GetType() const = 0;

protected:
    void MarkDead() { life_->alive = false; }

private:
    uint64_t instanceId_;
    std::shared_ptr<Liveness> life_;
};

}  // namespace engine
