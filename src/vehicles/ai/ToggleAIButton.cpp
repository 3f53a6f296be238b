// The nearest-vehicle AI button.
#include "vehicles/ai/ToggleAIButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

#include <glm/geometric.hpp>

#include <limits>

namespace game {

// Keeps one target, the active drive controller nearest the main camera, and lets a button flip
// that target's AI flag. Start wires the button and picks a first target; after that Update
// rebuilds the candidate list on a timer but compares distances every frame, so the target can
// change between two searches. Nothing here polls the flag, so a change made elsewhere reaches the
// caption at the next change of target or press.
void ToggleAIButton::Start() {
    if (aiToggleButton) {
        // The listener holds a reference instead of a bare `this` and resolves it at each press,
        // so a press after this component is destroyed does nothing.
        const engine::Ref<ToggleAIButton> self(this);
        aiToggleButton->onClick.AddListener([self] {
            if (ToggleAIButton* button = self.get()) button->OnToggleAI();
        });
    } else {
        engine::log::Error("AI toggle button not assigned.");
    }
    FindClosestVehicle();
    UpdateButtonText();
}

void ToggleAIButton::Update() {
    refreshTimer += engine().time().deltaTime;
    // The timer restarts from zero and drops the remainder: with frames of 0.2 s the search runs
    // on every third frame, at 0.6 s.
    if (refreshTimer >= kRefreshInterval) {
        refreshTimer = 0.0f;
        RefreshCandidates();
    }
    PickNearest();
}

void ToggleAIButton::FindClosestVehicle() {
    RefreshCandidates();
    PickNearest();
}

// The drive controllers (car, tractor, truck) are exactly the components offering the vehicle contract, so the
// search goes through it and takes every kind, in creation order.
void ToggleAIButton::RefreshCandidates() {
    candidates.clear();
    engine().FindObjectsOfType(found_);
    for (IVehicleController* candidate : found_) {
        candidates.emplace_back(candidate);
    }
}

void ToggleAIButton::PickNearest() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 from = camera->transform().position();
    IVehicleController* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const engine::Ref<IVehicleController>& ref : candidates) {
        // Position and active state belong to the component side of the object, reached by a cast
        // across from the contract. A destroyed candidate reads as null, casts to null and is
        // skipped.
        auto* component = dynamic_cast<engine::Component*>(ref.get());
        if (!component || !component->gameObject().activeInHierarchy()) continue;
        const float distance = glm::distance(from, component->transform().position());
        if (distance < bestDistance) {
            best = ref.get();
            bestDistance = distance;
        }
    }
    // A target that was destroyed counts as a change, so the caption never names a vehicle that is gone.
    const bool targetGone = currentVehicle.WasAssigned() && !currentVehicle;
    // When the last vehicle is destroyed, `best` and the target both read as null and compare
    // equal; `targetGone` lets that case through, so the caption becomes "No Vehicle".
    if (best == currentVehicle.get() && !targetGone) return;
    currentVehicle.Reset(best);
    UpdateButtonText();
}

void ToggleAIButton::UpdateButtonText() {
    if (!aiToggleText) {
        engine::log::Warning("AI toggle text not assigned.");
        return;
    }
    IVehicleController* vehicle = currentVehicle.get();
    if (!vehicle) {
        aiToggleText->text = "No Vehicle";
    } else {
        aiToggleText->text = vehicle->IsAIControlled() ? "AI: ON" : "AI: OFF";
    }
}

void ToggleAIButton::OnToggleAI() {
    IVehicleController* vehicle = currentVehicle.get();
    if (!vehicle) return;
    vehicle->SetAIControl(!vehicle->IsAIControlled());
    // The caption reads the flag back from the vehicle, so it shows the state the controller
    // reports, not the one just asked for.
    UpdateButtonText();
}

void ToggleAIButton::Reflect(engine::TypeBuilder<ToggleAIButton>& type) {
    type.Field("aiToggleButton", &ToggleAIButton::aiToggleButton)
        .Field("aiToggleText", &ToggleAIButton::aiToggleText)
        .Method("OnToggleAI", &ToggleAIButton::OnToggleAI)
        .Method("UpdateButtonText", &ToggleAIButton::UpdateButtonText)
        .Method("FindClosestVehicle", &ToggleAIButton::FindClosestVehicle);
}

ENGINE_REGISTER_AS(ToggleAIButton, "ToggleAIButton")

}  // namespace game
