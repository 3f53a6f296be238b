// The phone: its panels, the dial, the call and the summons sequence that creates and wires a vehicle.
#include "vehicles/spawn/PhoneVehicleSpawner.h"

#include "effects/RealisticTyreSmoke.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "player/FPSMobileController.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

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
    const VehicleManager* roster = VehicleManager::Instance(engine()).get();
    return roster && roster->currentVehicle && roster->currentVehicle->IsPlayerInside();
}

// ---- the summons ----

// Everything after the wait happens in one frame, before the new vehicle's own first frame, so its components
// start with the references wired here.
engine::Sequence PhoneVehicleSpawner::SpawnVehicleAfterDelay() {
    co_await engine::WaitSeconds(spawnDelay);
    if (!vehiclePrefab) co_return;
    engine::GameObject& vehicle = CreateVehicle();
    MoveToFreeSpot(vehicle);
    if (VehicleManager* roster = VehicleManager::Instance(engine()).get()) roster->RefreshVehicleList();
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

namespace {

// Rings of spots around the spawn point, nearest first: the point itself, then every kRingStep metres a ring
// with a spot every ~kRingStep metres of its round.
constexpr float kRingStep = 3.0f;

// A collider that the new vehicle may stand beside without a gap: the ground (the terrain, or a slab whose top is
// below the vehicle's floor) and the vehicle's own parts.
bool IsGround(const engine::Collider& collider, float floorHeight) {
    if (collider.attachedRigidbody() || dynamic_cast<const engine::CharacterController*>(&collider)) return false;
    if (dynamic_cast<const engine::TerrainCollider*>(&collider)) return true;
    return collider.bounds().max().y < floorHeight;
}

}  // namespace

// The vehicle was made at the spawn point, in this same frame, before any physics step: moving it now places it
// without a jolt. The room it needs is one sphere around its own solid colliders, plus the clearance; the spots
// are tried nearest first, so a free spawn point is used as it is.
void PhoneVehicleSpawner::MoveToFreeSpot(engine::GameObject& vehicle) {
    auto* physics = Facility<engine::PhysicsWorld>();
    if (!physics) return;
    const engine::Vector3 origin = vehicle.transform().position();
    std::optional<engine::Vector3> low, high;
    for (const engine::Collider* part : vehicle.GetComponentsInChildren<engine::Collider>()) {
        if (part->isTrigger) continue;
        const engine::Bounds box = part->bounds();
        low = low ? glm::min(*low, box.min()) : box.min();
        high = high ? glm::max(*high, box.max()) : box.max();
    }
    if (!low) return;
    // One sphere around the whole vehicle, from the middle of its height, with the gap added.
    const engine::Vector3 middle = (*low + *high) * 0.5f - origin;
    const engine::Vector3 far = glm::max(glm::abs(*low - origin), glm::abs(*high - origin));
    const float radius =
        std::sqrt(far.x * far.x + far.z * far.z + std::pow((*high - *low).y * 0.5f, 2.0f)) + spawnClearance;
    const float lift = middle.y;
    for (float ring = 0.0f; ring <= spawnSearchRadius; ring += kRingStep) {
        const int spots = ring == 0.0f ? 1 : static_cast<int>(std::ceil(2.0f * engine::math::kPi * ring / kRingStep));
        for (int i = 0; i < spots; ++i) {
            const float angle = 2.0f * engine::math::kPi * static_cast<float>(i) / static_cast<float>(spots);
            const engine::Vector3 spot = origin + engine::Vector3{std::sin(angle), 0.0f, std::cos(angle)} * ring;
            if (!IsSpotFree(vehicle, spot, lift, radius)) continue;
            if (ring > 0.0f)
                vehicle.transform().SetPosition(spot + engine::Vector3{0.0f, GroundRise(origin, spot), 0.0f});
            return;
        }
    }
    engine::log::Warning("📱 No free spot within {0} m of the spawn point; the vehicle is placed on it.",
                         spawnSearchRadius);
}

// How much higher the ground stands at `spot` than at `origin` (a spot up a slope), metres; 0 where either
// has no ground under it. Bodies are passed over: only the ground is wanted.
float PhoneVehicleSpawner::GroundRise(const engine::Vector3& origin, const engine::Vector3& spot) {
    auto& physics = *Facility<engine::PhysicsWorld>();
    auto groundAt = [&](const engine::Vector3& at, float& height) {
        engine::Vector3 from = at + engine::Vector3{0.0f, 5.0f, 0.0f};
        for (int tries = 0; tries < 4; ++tries) {
            engine::RaycastHit hit;
            if (!physics.Raycast(from, {0.0f, -1.0f, 0.0f}, hit, 20.0f)) return false;
            if (IsGround(*hit.collider, engine::math::kInfinity)) {
                height = hit.point.y;
                return true;
            }
            from = hit.point - engine::Vector3{0.0f, 0.01f, 0.0f};
        }
        return false;
    };
    float atOrigin = 0.0f, atSpot = 0.0f;
    if (!groundAt(origin, atOrigin) || !groundAt(spot, atSpot)) return 0.0f;
    return atSpot - atOrigin;
}

// Free: nothing but the ground and the vehicle itself within `radius` of the vehicle's middle, `lift` metres
// above the spot.
// The ground counts to 0.3 m above the spot's own height: the spawn point stands a little over the ground.
bool PhoneVehicleSpawner::IsSpotFree(const engine::GameObject& vehicle, const engine::Vector3& spot, float lift,
                                     float radius) {
    auto& physics = *Facility<engine::PhysicsWorld>();
    const float floor = spot.y + 0.3f;
    physics.OverlapSphere(spot + engine::Vector3{0.0f, lift, 0.0f}, radius, overlaps_);
    for (const engine::Collider* found : overlaps_) {
        if (found->gameObject().transform().IsChildOf(vehicle.transform())) continue;
        if (!IsGround(*found, floor)) return false;
    }
    return true;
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

ENGINE_REGISTER_AS(PhoneVehicleSpawner, "PhoneVehicleSpawner")

}  // namespace game
