// The global AI switch, its registration of vehicles and its checkbox list.
#include "vehicles/ai/UniversalAIToggleButton.h"

#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "player/UniversalVehicleEnterExit.h"
#include "vehicles/ai/AIVehicleManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <algorithm>

namespace game {

// Keeps a per-engine list of vehicles and switches their AI on or off together, with a checkbox
// row for each. Register and Unregister edit the shared list and have the live switch, if there is
// one, rebuild its rows; vehicles registered before the switch exists get theirs from the rebuild
// in Start. ToggleAllAI flips the shared flag, and ApplyAIToAll carries it to each listed vehicle
// that is active, has no player inside and is not unticked. Registering does not itself apply the
// flag to the new vehicle.
UniversalAIToggleButton::Shared& UniversalAIToggleButton::shared(engine::Engine& engine) {
    return engine.registry().Get<Shared>();
}

namespace {

const char* StateWord(bool enabled) { return enabled ? "Enabled" : "Disabled"; }

}  // namespace

// ---- registration ----

void UniversalAIToggleButton::Register(AIVehicleManager* manager) {
    if (!manager) return;
    auto& managers = shared(manager->engine()).registeredManagers;
    // A repeated registration ends here, before the rebuild, so it neither adds a second row nor
    // resets the player's ticks.
    if (std::any_of(managers.begin(), managers.end(), [&](const auto& ref) { return ref.get() == manager; })) return;
    managers.emplace_back(manager);
    RebuildOnInstance(manager->engine());
}

// A manager unregisters while it is being destroyed, when references to it already read as missing: every
// missing entry goes, so the lists never keep a destroyed vehicle.
void UniversalAIToggleButton::Unregister(AIVehicleManager* manager) {
    if (!manager) return;
    auto gone = [manager](const engine::Ref<AIVehicleManager>& ref) { return !ref || ref.get() == manager; };
    Shared& state = shared(manager->engine());
    std::erase_if(state.registeredManagers, gone);
    // The row entries are pruned here too, because the rebuild below does nothing without a live
    // switch and clears them only when the prefab and the parent are set.
    std::erase_if(state.managerToggles, [&](const auto& entry) { return gone(entry.first); });
    RebuildOnInstance(manager->engine());
}

void UniversalAIToggleButton::RebuildOnInstance(engine::Engine& engine) {
    if (UniversalAIToggleButton* button = shared(engine).instance.get()) button->RebuildCheckboxList();
}

// Null means either that the vehicle has no row or that its toggle is gone; ApplyAIToAll treats
// both as ticked.
engine::Toggle* UniversalAIToggleButton::RowToggle(const AIVehicleManager* manager) {
    for (const auto& [listed, toggle] : shared(manager->engine()).managerToggles) {
        if (listed.get() == manager) return toggle.get();
    }
    return nullptr;
}

// ---- set-up ----

void UniversalAIToggleButton::Awake() { shared(engine()).instance = engine::Ref<UniversalAIToggleButton>(this); }

void UniversalAIToggleButton::Start() {
    if (aiToggleButton) ReplaceHandlers(aiToggleButton->onClick, *this, &UniversalAIToggleButton::ToggleAllAI);
    if (vehicleListToggleButton) {
        ReplaceHandlers(vehicleListToggleButton->onClick, *this, &UniversalAIToggleButton::ToggleVehicleList);
    }
    if (vehicleListPanel) vehicleListPanel->SetActive(false);
    RebuildCheckboxList();
}

void UniversalAIToggleButton::ToggleVehicleList() {
    if (vehicleListPanel) vehicleListPanel->SetActive(!vehicleListPanel->activeSelf());
}

// ---- the list rows ----

// Rows are made from scratch on every registration change, so every row comes back ticked.
void UniversalAIToggleButton::RebuildCheckboxList() {
    if (!checkboxParent || !vehicleCheckboxPrefab) {
        engine::log::Warning("⚠️ Missing prefab or checkboxParent reference!");
        return;
    }
    // Destroying a child may change the parent's own child list, so the loop walks a copy of it.
    for (engine::Transform* child : std::vector<engine::Transform*>(checkboxParent->children())) {
        engine().Destroy(child->gameObject());
    }
    // The old entries must go before new ones are added: RowToggle returns the first match, which
    // would otherwise be the toggle of a destroyed row.
    shared(engine()).managerToggles.clear();
    // Creating a row wakes its components, which may register more vehicles: walk a copy.
    const std::vector<engine::Ref<AIVehicleManager>> managers = shared(engine()).registeredManagers;
    for (const engine::Ref<AIVehicleManager>& ref : managers) {
        AIVehicleManager* manager = ref.get();
        // Checked again on each pass, since component code run by the previous row may have
        // destroyed a vehicle, the parent or the prefab.
        if (!manager || !checkboxParent || !vehicleCheckboxPrefab) continue;
        engine::GameObject& row = engine().Instantiate(*vehicleCheckboxPrefab, checkboxParent.get());
        auto* toggle = row.GetComponent<engine::Toggle>();
        if (!toggle) {
            engine::log::Warning("⚠️ Toggle not found in vehicleCheckboxPrefab!");
            continue;
        }
        if (auto* label = row.GetComponentInChildren<engine::Text>(true)) {
            label->text = manager->gameObject().name();
        } else {
            engine::log::Warning("⚠️ Text label not found in vehicleCheckboxPrefab!");
        }
        toggle->SetIsOn(true);
        shared(engine()).managerToggles.emplace_back(ref, engine::Ref<engine::Toggle>(toggle));
    }
}

// ---- the global switch ----

void UniversalAIToggleButton::ToggleAllAI() {
    // Bound by reference so that the flip is stored before ApplyAIToAll runs, which reads the
    // shared flag itself. The flag flips even when vehicles are skipped: if a press turns it on
    // while the player sits in the car, the car keeps its state, and the next press asks for off,
    // not on.
    bool& isAIEnabled = shared(engine()).isAIEnabled;
    isAIEnabled = !isAIEnabled;
    ApplyAIToAll();
    engine::log::Info("[Global AI] {}", StateWord(isAIEnabled));
}

void UniversalAIToggleButton::ApplyAIToAll() {
    const bool enable = shared(engine()).isAIEnabled;
    // SetAI and the engine calls run other components' code, which could register or unregister a
    // vehicle and change the shared vector during the loop, so this walks a copy.
    const std::vector<engine::Ref<AIVehicleManager>> managers = shared(engine()).registeredManagers;
    for (const engine::Ref<AIVehicleManager>& ref : managers) {
        AIVehicleManager* manager = ref.get();
        if (!manager || !manager->gameObject().activeInHierarchy()) continue;
        engine::GameObject& vehicle = manager->gameObject();
        const std::string& name = vehicle.name();
        auto* entry = vehicle.GetComponent<UniversalVehicleEnterExit>();
        // This skip and the one for unticked rows work in both directions: such a vehicle is
        // neither handed to AI nor taken back.
        if (entry && entry->IsPlayerInside()) {
            engine::log::Info("[AI Skip] Player in {}, skipping.", name);
            continue;
        }
        if (engine::Toggle* row = RowToggle(manager); row && !row->isOn()) {
            engine::log::Info("[AI Skip] {} is unticked.", name);
            continue;
        }
        manager->SetAI(enable);
        // A vehicle with this controller also has the controller itself and its engine switched;
        // others get only SetAI and the sound. When switching off, StopEngine runs after the
        // controller is disabled, so it must not depend on the controller being enabled.
        if (auto* tractor = vehicle.GetComponent<AdvancedTractorController>()) {
            tractor->SetEnabled(enable);
            if (enable) {
                tractor->StartEngine();
            } else {
                tractor->StopEngine();
            }
        }
        // The lookup may find no sound system, so SwitchSound has to accept null.
        AIVehicleManager::SwitchSound(vehicle.GetComponent<IVehicleSoundSystem>(), enable);
        engine::log::Info("[AI]: {} for {}", StateWord(enable), name);
    }
}

void UniversalAIToggleButton::Reflect(engine::TypeBuilder<UniversalAIToggleButton>& type) {
    using U = UniversalAIToggleButton;
    // The member pointers follow a rename in the code but the quoted names do not, so whatever
    // looks members up by name relies on these strings staying as they are.
    type.Field("aiToggleButton", &U::aiToggleButton)
        .Field("vehicleListToggleButton", &U::vehicleListToggleButton)
        .Field("vehicleCheckboxPrefab", &U::vehicleCheckboxPrefab)
        .Template<engine::Toggle>()
        .Field("checkboxParent", &U::checkboxParent)
        .Field("vehicleListPanel", &U::vehicleListPanel)
        .Method("ToggleAllAI", &U::ToggleAllAI)
        .Method("ApplyAIToAll", &U::ApplyAIToAll)
        .Method("RebuildCheckboxList", &U::RebuildCheckboxList)
        .Method("ToggleVehicleList", &U::ToggleVehicleList);
}

ENGINE_REGISTER_AS(UniversalAIToggleButton, "UniversalAIToggleButton")

}  // namespace game
