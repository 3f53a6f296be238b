// A test component that writes the physics callbacks its object receives into a journal.
#pragma once

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

#include <string>
#include <vector>

namespace physicstest {

class EventRecorder : public engine::Behaviour {
public:
    ENGINE_COMPONENT(EventRecorder, engine::Behaviour)

    // "Enter <other>", "Stay <other>", "Exit <other>", "Collision <other>".
    std::vector<std::string> events;
    std::vector<engine::Collision> collisions;

    int Count(const std::string& line) const;
    // The journal with consecutive repeats of a line folded into one.
    std::vector<std::string> Folded() const;

protected:
    void OnTriggerEnter(engine::Collider& other) override { events.push_back("Enter " + other.gameObject().name()); }
    void OnTriggerStay(engine::Collider& other) override { events.push_back("Stay " + other.gameObject().name()); }
    void OnTriggerExit(engine::Collider& other) override { events.push_back("Exit " + other.gameObject().name()); }
    void OnCollisionEnter(const engine::Collision& collision) override {
        events.push_back("Collision " + collision.collider->gameObject().name());
        collisions.push_back(collision);
    }
};

}  // namespace physicstest
