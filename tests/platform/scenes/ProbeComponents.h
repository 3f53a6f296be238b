// Test-only components whose fields cover every kind a scene file can set, and which record what Awake saw.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

#include <string>
#include <vector>

namespace engine::testing {

enum class ProbeMode { Idle, Drive, Tow };

// Counts per engine, kept in its registry, so every test starts at zero.
struct ProbeCounts {
    int awakes = 0;         // FieldProbe Awakes
    int tickerUpdates = 0;  // Ticker frame steps
};
inline ProbeCounts& Counts(Engine& engine) { return engine.registry().Get<ProbeCounts>(); }

// A target of references and scene-set event calls.
class ProbeTarget : public Behaviour {
public:
    ENGINE_COMPONENT(ProbeTarget, Behaviour)

    int hits = 0;
    float lastValue = 0;
    void Hit() { ++hits; }
    void SetValue(float value) { lastValue = value; }
    // Takes another probe (or none) from a scene-set call.
    ProbeTarget* picked = nullptr;
    int picks = 0;
    void Pick(ProbeTarget* other) {
        picked = other;
        ++picks;
    }
    static void Reflect(TypeBuilder<ProbeTarget>& builder);
};

// A class renamed since scenes were written: it keeps the scene key of its old name.
class RenamedProbe : public Behaviour {
public:
    ENGINE_COMPONENT(RenamedProbe, Behaviour)
    int count = 0;
    static void Reflect(TypeBuilder<RenamedProbe>& builder);
};

class FieldProbe : public Behaviour {
public:
    ENGINE_COMPONENT(FieldProbe, Behaviour)

    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Vector3 offset{0, 0, 0};
    Quaternion turn{1, 0, 0, 0};
    Color tint{1, 1, 1, 1};
    AnimationCurve curve;
    ProbeMode mode = ProbeMode::Idle;
    std::vector<float> gears;
    Ref<GameObject> target;
    Ref<ProbeTarget> targetComponent;
    Ref<GameObject> spawnTemplate;
    Event<> onFire;

    // What Awake found already wired.
    bool awakeSawTarget = false;
    bool awakeSawComponent = false;
    bool awakeSawEventTarget = false;

    static void Reflect(TypeBuilder<FieldProbe>& builder);

protected:
    void Awake() override;
};

// Counts its frame steps: shows that a scene keeps running.
class Ticker : public Behaviour {
public:
    ENGINE_COMPONENT(Ticker, Behaviour)

protected:
    void Update() override { ++Counts(engine()).tickerUpdates; }
};

}  // namespace engine::testing

template <>
struct engine::EnumNames<engine::testing::ProbeMode> {
    static constexpr const char* names[] = {"Idle", "Drive", "Tow"};
};
