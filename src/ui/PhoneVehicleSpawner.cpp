// The phone: its panels, the dial, the call and the summons sequence that creates and wires a vehicle.
#include "ui/PhoneVehicleSpawner.h"

#include "effects/RealisticTyreSmoke.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "player/FPSMobileController.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"

namespace game {

namespace {

// Length in UTF-16 units, the unit the code's limit is counted in: characters beyond the basic plane count 2.
size_t Utf16Length(const std::string& text) {
    size_t units = 0;
    for (const unsigned char byte : text) {
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

template <typename T>
T* ComponentAt(const engine::Transform& root, std::string_view path) {
    engine::Transform* found = root.Find(path);
    return found ? found->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

void PhoneVehicleSpawner::Start() {
    if (phonePanel) phonePanel->SetActive(false);
    if (dialPadPanel) dialPadPanel->SetActive(false);
    if (popupText) popupText->text.clear();
    enteredCode.clear();
}

// ---- the phone's buttons ----

void PhoneVehicleSpawner::TogglePhone() {
    if (phonePanel) phonePanel->SetActive(!phonePanel->activeSelf());
}

void PhoneVehicleSpawner::OpenDialPad() {
    if (dialPadPanel) dialPadPanel->SetActive(true);
}

void PhoneVehicleSpawner::PressNumber(const std::string& number) {
    if (Utf16Length(enteredCode) >= kMaxCodeLength) return;
    enteredCode += number;
    if (dialCodeText) dialCodeText->text = enteredCode;
}

void PhoneVehicleSpawner::ResetDial() {
    ClearCode();
    if (popupText) popupText->text.clear();
}

void PhoneVehicleSpawner::ClearCode() {
    enteredCode.clear();
    if (dialCodeText) dialCodeText->text.clear();
}

void PhoneVehicleSpawner::PressCall() {
    if (enteredCode != cheatCode) {
        if (popupText) popupText->text = "❌ Invalid Code!";
        return;
    }
    if (popupText) popupText->text = "🚜 Vehicle is on its way...";
    // The call uses the code up: typing it again starts afresh, and CALL alone cannot summon a second vehicle.
    ClearCode();
    StartSequence(SpawnVehicleAfterDelay());
    if (phonePanel) phonePanel->SetActive(false);
    if (dialPadPanel) dialPadPanel->SetActive(false);
}

bool PhoneVehicleSpawner::IsPlayerInAnyVehicle() const {
    const VehicleManager* roster = VehicleManager::Instance->get();
    return roster && roster->currentVehicle && roster->currentVehicle->IsPlayerInside();
}

// ---- the summons ----

// Everything after the wait happens in one frame, before the new vehicle's own first frame, so its components
// start with the references wired here.
engine::Sequence PhoneVehicleSpawner::SpawnVehicleAfterDelay() {
    co_await engine::WaitSeconds(spawnDelay);
    if (!vehiclePrefab) co_return;
    engine::GameObject& vehicle = CreateVehicle();
    if (VehicleManager* roster = VehicleManager::Instance->get()) roster->RefreshVehicleList();
    WireEntry(vehicle);
    WireGauges(vehicle);
    WireTyreSmoke(vehicle);
    // Only the "on its way" line goes: digits the player is typing for the next call stay on the dial.
    if (popupText) popupText->text.clear();
}

engine::GameObject& PhoneVehicleSpawner::CreateVehicle() {
    const engine::Vector3 position = spawnPoint ? spawnPoint->position() : transform().position();
    const engine::Quaternion rotation = spawnPoint ? spawnPoint->rotation() : engine::kQuaternionIdentity;
    return engine().Instantiate(*vehiclePrefab, position, rotation);
}

// The player on foot is active and found by its tag; a player who is driving is inactive, and is then found
// among the inactive objects, so a vehicle summoned from the driver's seat can still be entered later.
engine::GameObject* PhoneVehicleSpawner::FindPlayer() const {
    if (engine::GameObject* player = engine().FindWithTag("Player")) return player;
    for (engine::GameObject* object : engine().AllObjects()) {
        if (object->scene() && object->CompareTag("Player")) return object;
    }
    return nullptr;
}

void PhoneVehicleSpawner::WireEntry(engine::GameObject& vehicle) {
    auto* entry = vehicle.GetComponent<UniversalVehicleEnterExit>();
    if (!entry) return;
    engine::GameObject* player = FindPlayer();
    entry->player = player;
    entry->playerController = player ? player->GetComponent<FPSMobileController>() : nullptr;
    entry->playerCamera = engine::Camera::main();
    entry->wasSpawned = true;
    if (scenePlayerCanvas && !IsPlayerInAnyVehicle()) {
        entry->playerCanvas = scenePlayerCanvas;
        scenePlayerCanvas->SetEnabled(true);
    }
    if (sceneVehicleCanvas) {
        entry->vehicleCanvas = sceneVehicleCanvas;
        const engine::Transform& canvas = sceneVehicleCanvas->transform();
        if (canvas.Find("ExitButton")) entry->exitButton = ComponentAt<engine::Button>(canvas, "ExitButton");
        if (canvas.Find("CloseDoorButton")) {
            entry->closeDoorButton = ComponentAt<engine::Button>(canvas, "CloseDoorButton");
        }
        if (canvas.Find("TractorBodyHide/Show")) {
            entry->showBodyToggle = ComponentAt<engine::Toggle>(canvas, "TractorBodyHide/Show");
        }
    }
    if (!entry->tractorBody) {
        if (engine::Transform* model = vehicle.transform().Find("Model")) entry->tractorBody = &model->gameObject();
    }
    if (phoneSlideButton) entry->phoneToggleButton = phoneSlideButton;
}

void PhoneVehicleSpawner::WireGauges(engine::GameObject& vehicle) {
    auto* tractor = vehicle.GetComponent<AdvancedTractorController>();
    if (!tractor) return;
    tractor->speedNeedle = speedNeedle ? &speedNeedle->transform() : nullptr;
    tractor->speedText = speedText;
    tractor->fuelNeedle = fuelNeedle ? &fuelNeedle->transform() : nullptr;
    tractor->fuelText = fuelText;
}

// Without the terrain every contact of the new vehicle's tyres would count as plain ground (dirt dust on the
// grass and on the road); a terrain set on the template itself is kept.
void PhoneVehicleSpawner::WireTyreSmoke(engine::GameObject& vehicle) {
    if (!sceneTerrain) return;
    for (RealisticTyreSmoke* smoke : vehicle.GetComponentsInChildren<RealisticTyreSmoke>(true)) {
        if (!smoke->terrain) smoke->terrain = sceneTerrain;
    }
}

void PhoneVehicleSpawner::Reflect(engine::TypeBuilder<PhoneVehicleSpawner>& type) {
    using P = PhoneVehicleSpawner;
    type.Field("phonePanel", &P::phonePanel)
        .Field("dialPadPanel", &P::dialPadPanel)
        .Field("dialCodeText", &P::dialCodeText)
        .Field("popupText", &P::popupText)
        .Field("phoneSlideButton", &P::phoneSlideButton)
        .Field("vehiclePrefab", &P::vehiclePrefab)
        .Template()
        .Field("spawnPoint", &P::spawnPoint)
        .Field("spawnDelay", &P::spawnDelay)
        .Field("cheatCode", &P::cheatCode)
        .Field("sceneVehicleCanvas", &P::sceneVehicleCanvas)
        .Field("scenePlayerCanvas", &P::scenePlayerCanvas)
        .Field("speedNeedle", &P::speedNeedle)
        .Field("speedText", &P::speedText)
        .Field("fuelNeedle", &P::fuelNeedle)
        .Field("fuelText", &P::fuelText)
        .Field("sceneTerrain", &P::sceneTerrain)
        .Method("TogglePhone", &P::TogglePhone)
        .Method("OpenDialPad", &P::OpenDialPad)
        .Method("PressNumber", &P::PressNumber)
        .Method("ResetDial", &P::ResetDial)
        .Method("PressCall", &P::PressCall);
}

ENGINE_REGISTER(PhoneVehicleSpawner)

}  // namespace game
