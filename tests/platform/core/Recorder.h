// Test components that write every lifecycle callback they receive into one shared journal.
#pragma once

#include "platform/core/Engine.h"

#include <string>
#include <vector>

namespace enginetest {

// One line per callback: "<object>.<Callback>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Pings received by every recorder, so that a test can see a call that reached a recorder already gone.
inline int& PingsAnywhere() {
    static int pings = 0;
    return pings;
}

class Recorder : public engine::Behaviour {
public:
    ENGINE_COMPONENT(Recorder, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<Recorder>& type);

    int frameSteps = 0;
    int physicsSteps = 0;
    int pings = 0;
    void Ping() {
        ++pings;
        ++PingsAnywhere();
    }

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++frameSteps;
        Note("Update");
    }
    void FixedUpdate() override {
        ++physicsSteps;
        Note("FixedUpdate");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* callback) { Journal().push_back(gameObject().name() + "." + callback); }
};

// Runs its frame step after every ordinary component.
class LateRunner : public engine::Behaviour {
public:
    ENGINE_COMPONENT(LateRunner, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<LateRunner>& type);

protected:
    void Update() override { Journal().push_back(gameObject().name() + ".LateRunner"); }
};

}  // namespace enginetest

namespace enginetest {

// A frame step declared in a base class and inherited, unchanged, by a registered subclass.
class StepCounter : public engine::Behaviour {
public:
    ENGINE_COMPONENT(StepCounter, engine::Behaviour)
    int steps = 0;

protected:
    void Update() override { ++steps; }
};

class InheritedStepCounter final : public StepCounter {
public:
    ENGINE_COMPONENT(InheritedStepCounter, StepCounter)
};

}  // namespace enginetest
