// The global AI switch: one button hands every registered vehicle to AI at once or takes them all back, and a
// second button opens a list with one checkbox row per vehicle, so that single vehicles can be left out. The
// list of vehicles, their row toggles and the last chosen state are kept in the engine's registry: they outlive
// the scene that holds the switch, and a vehicle leaves the list when it is destroyed.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

#include <utility>
#include <vector>

namespace game {

class AIVehicleManager;

class UniversalAIToggleButton final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(UniversalAIToggleButton, engine::Behaviour)

    engine::Ref<engine::Button> aiToggleButton;           // the global AI on/off button
    engine::Ref<engine::Button> vehicleListToggleButton;  // opens and closes the vehicle list
    // One list row: a toggle on its root and a text label somewhere below it.
    engine::Ref<engine::GameObject> vehicleCheckboxPrefab;
    engine::Ref<engine::Transform> checkboxParent;     // the rows are created under this
    engine::Ref<engine::GameObject> vehicleListPanel;  // the panel that shows the list

    // What the switch keeps beyond its own life, one per engine.
    struct Shared {
        // Every registered vehicle in registration order, without duplicates; entries of destroyed vehicles
        // are removed when they unregister.
        std::vector<engine::Ref<AIVehicleManager>> registeredManagers;
        // The row toggle of each listed vehicle.
        std::vector<std::pair<engine::Ref<AIVehicleManager>, engine::Ref<engine::Toggle>>> managerToggles;
        // The global state last chosen with the button.
        bool isAIEnabled = false;
        // The last switch created; not cleared when it is destroyed (it then reads as missing).
        engine::Ref<UniversalAIToggleButton> instance;
    };
    // The engine's shared state of the switch, kept in its registry.
    static Shared& shared(engine::Engine& engine);

    static void Register(AIVehicleManager* manager);
    static void Unregister(AIVehicleManager* manager);

    void ToggleAllAI();
    void ApplyAIToAll();
    void RebuildCheckboxList();
    // Shows the list panel if hidden, hides it if shown (the list button's handler).
    void ToggleVehicleList();

    // The row toggle listed for `manager`, or nullptr.
    static engine::Toggle* RowToggle(const AIVehicleManager* manager);

    static void Reflect(engine::TypeBuilder<UniversalAIToggleButton>& type);

protected:
    void Awake() override;
    void Start() override;

private:
    static void RebuildOnInstance(engine::Engine& engine);
};

}  // namespace game
