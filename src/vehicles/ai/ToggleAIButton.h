// A button that follows the vehicle nearest to the camera and flips only that vehicle's AI flag, showing
// "AI: ON", "AI: OFF" or "No Vehicle". No engine, component or sound is switched: what the flag does is the
// drive controller's business.
#pragma once

#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <vector>

namespace game {

class ToggleAIButton final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ToggleAIButton, engine::Behaviour)

    engine::Ref<engine::Button> aiToggleButton;  // the button the player presses
    engine::Ref<engine::Text> aiToggleText;      // its caption

    void OnToggleAI();
    // The caption is refreshed only here: when the nearest vehicle changes or the button is pressed.
    void UpdateButtonText();
    // Every drive controller (car, tractor, truck: whatever offers the vehicle contract) of the active scene
    // objects; the one nearest to the main camera becomes the target (the first found wins a tie). Without a
    // main camera the target stays. This call searches the scene afresh.
    void FindClosestVehicle();

    // Seconds between the frame step's searches of the scene for drive controllers. In between, the frame step
    // compares the distances of the controllers found last (a destroyed or deactivated one drops out at once),
    // so a scene-wide search by interface does not run every frame; a vehicle that appears is a candidate
    // within this time.
    static constexpr float kRefreshInterval = 0.5f;

    IVehicleController* target() const { return currentVehicle.get(); }

    static void Reflect(engine::TypeBuilder<ToggleAIButton>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void RefreshCandidates();
    void PickNearest();

    engine::Ref<IVehicleController> currentVehicle;
    std::vector<engine::Ref<IVehicleController>> candidates;
    std::vector<IVehicleController*> found_;  // the search, kept between refreshes so that it allocates nothing
    float refreshTimer = 0.0f;
};

}  // namespace game
