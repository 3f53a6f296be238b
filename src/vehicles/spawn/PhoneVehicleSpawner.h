// The player's in-game phone: a slide button shows or hides it, a dial pad takes a code, and calling the right
// code summons a vehicle. After a delay the vehicle is created from its template at the spawn point and given
// the scene references a template cannot hold (the player, the canvases and their buttons, the gauges, the
// terrain under its tyres), so it can be walked up to and entered like any vehicle placed in the scene. A spawn
// point already taken (the player standing on it, an earlier summons parked there) moves the vehicle to the
// nearest free spot around it. Several summons may be pending at once.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Terrain.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace game {

class PhoneVehicleSpawner final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PhoneVehicleSpawner, engine::Behaviour)

    engine::Ref<engine::GameObject> phonePanel;        // the phone
    engine::Ref<engine::GameObject> dialPadPanel;      // the dial pad on the phone
    engine::Ref<engine::Text> dialCodeText;            // shows the code typed so far
    engine::Ref<engine::Text> popupText;               // one-line feedback to the player
    engine::Ref<engine::GameObject> phoneSlideButton;  // slides the phone in and out; handed to each new vehicle
    engine::Ref<engine::GameObject> vehiclePrefab;     // the vehicle template a summons creates
    engine::Ref<engine::Transform> spawnPoint;         // where, and facing which way, the vehicle is placed
    float spawnDelay = 10.0f;                          // game seconds from a good call to the vehicle
    std::string cheatCode = "5807";                    // the code that summons the vehicle
    engine::Ref<engine::Canvas> sceneVehicleCanvas;    // the driving controls, handed to each new vehicle
    engine::Ref<engine::Canvas> scenePlayerCanvas;     // the on-foot controls, handed to each new vehicle
    engine::Ref<engine::RectTransform> speedNeedle;    // gauges handed to a new tractor
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::RectTransform> fuelNeedle;
    engine::Ref<engine::Text> fuelText;
    // The ground whose painted layers choose each new vehicle's tyre smoke (dirt, grass, asphalt).
    engine::Ref<engine::Terrain> sceneTerrain;

    // Gap kept between the summoned vehicle and every other body or wall, metres.
    float spawnClearance = 2.5f;
    // How far from the spawn point a free spot is looked for, metres; past it the point itself is used.
    float spawnSearchRadius = 40.0f;

    // Codes longer than this many characters (UTF-16 units) refuse further presses.
    static constexpr size_t kMaxCodeLength = 10;

    // ---- the phone's button handlers ----
    void TogglePhone();
    void OpenDialPad();
    // Appends `number` while the code is shorter than ten characters, and shows the code.
    void PressNumber(const std::string& number);
    void ResetDial();
    // The right code starts a summons, clears the dial and closes the phone; a wrong one says so and keeps the
    // digits.
    void PressCall();

    // The roster has a current vehicle and the player is inside it.
    bool IsPlayerInAnyVehicle() const;
    // The summons: waits `spawnDelay` game seconds, then creates and wires the vehicle in one frame and clears
    // the popup (not the dial, where the player may be typing again).
    engine::Sequence SpawnVehicleAfterDelay();

    const std::string& code() const { return enteredCode; }

    static void Reflect(engine::TypeBuilder<PhoneVehicleSpawner>& type);

protected:
    void Start() override;

private:
    engine::GameObject& CreateVehicle();
    void MoveToFreeSpot(engine::GameObject& vehicle);
    float GroundRise(const engine::Vector3& origin, const engine::Vector3& spot);
    bool IsSpotFree(const engine::GameObject& vehicle, const engine::Vector3& spot, float lift, float radius);
    void WireEntry(engine::GameObject& vehicle);
    void WireGauges(engine::GameObject& vehicle);
    void WireTyreSmoke(engine::GameObject& vehicle);
    engine::GameObject* FindPlayer() const;
    void ClearCode();

    std::string enteredCode;
    std::vector<engine::Collider*> overlaps_;  // kept between spot tests
};

}  // namespace game
