// The steering chooser of the settings panel: buttons or the on-screen wheel, kept in the settings store
// under "controlType" ("buttons" / "steering") so the choice survives restarts.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace game {

class ControlManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ControlManager, engine::Behaviour)

    engine::Ref<engine::GameObject> controlsPanel;  // the chooser panel
    // Says which scheme is stored now ("Steering: buttons"); optional, so the player sees the choice.
    engine::Ref<engine::Text> currentChoiceText;

    void ShowControlsPanel();
    void CloseControlsPanel();
    // Store the scheme under "controlType" and write the store to disk.
    void SelectButtonControls();
    void SelectSteeringControls();

    static void Reflect(engine::TypeBuilder<ControlManager>& type);

protected:
    void Start() override;

private:
    void Store(const char* value);
    void ShowCurrentChoice();
};

}  // namespace game
