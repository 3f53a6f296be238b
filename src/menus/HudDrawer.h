// The "☰ MORE" drawer of the on-foot controls: what a first-time player does not need first (the AI drivers,
// the cart, the music, the shell) stays out of sight until the drawer is opened, so that the screen shows the
// main road (walk, run, jump, get in, the phone, pause and settings). Each member keeps its own active flag,
// which other components set (the AI button hides while driving): the drawer only fades the members out and
// takes them out of the hit test and of their shortcut keys, through an opacity group on each.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <string>
#include <vector>

namespace game {

class HudDrawer final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(HudDrawer, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<HudDrawer>& type);

    // The button that opens and closes the drawer, and its caption.
    engine::Ref<engine::Button> toggleButton;
    engine::Ref<engine::Text> caption;
    std::string closedText = "☰ MORE";
    std::string openText = "✕ LESS";
    // What the drawer holds.
    std::vector<engine::Ref<engine::GameObject>> members;
    bool isOpen = false;  // the drawer starts closed unless the scene says otherwise

    void Toggle();
    void SetOpen(bool open);

protected:
    void Start() override;

private:
    void Apply();
};

}  // namespace game
