// Shows the "turn the screen" panel while the screen is taller than wide.
#include "menus/PortraitNotice.h"

#include "platform/input/Input.h"

namespace game {

void PortraitNotice::Refresh() {
    const engine::Input* input = engine::Input::Current();
    if (!panel || !input) return;
    const engine::Vector2 screen = input->screen();
    const bool portrait = screen.y > screen.x;
    if (panel->activeSelf() != portrait) panel->SetActive(portrait);
}

void PortraitNotice::Reflect(engine::TypeBuilder<PortraitNotice>& type) { type.Field("panel", &PortraitNotice::panel); }

ENGINE_REGISTER_AS(PortraitNotice, "PortraitNotice")

}  // namespace game
