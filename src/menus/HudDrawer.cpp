// Opens and closes the on-foot drawer by the opacity groups of its members.
#include "menus/HudDrawer.h"

#include "driving/ReplaceHandlers.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

// Fades a group of controls in and out together. Start hooks the button to Toggle and applies the
// isOpen set in the scene, so members and caption agree with it from the outset. Toggle and
// SetOpen both end in Apply, which rewrites everything from isOpen; changing that field directly
// shows nothing until Apply runs.
void HudDrawer::Start() {
    if (toggleButton) ReplaceHandlers(toggleButton->onClick, *this, &HudDrawer::Toggle);
    Apply();
}

void HudDrawer::Toggle() { SetOpen(!isOpen); }

void HudDrawer::SetOpen(bool open) {
    isOpen = open;
    Apply();
}

void HudDrawer::Apply() {
    for (const engine::Ref<engine::GameObject>& member : members) {
        engine::GameObject* object = member.get();
        if (!object) continue;
        auto* group = object->GetComponent<engine::CanvasGroup>();
        // A member without a group gets one on the first pass, and later passes find and reuse it.
        if (!group) group = &object->AddComponent<engine::CanvasGroup>();
        group->alpha = isOpen ? 1.0f : 0.0f;
        group->blocksRaycasts = isOpen;
        group->interactable = isOpen;
    }
    if (caption) caption->text = isOpen ? openText : closedText;
}

void HudDrawer::Reflect(engine::TypeBuilder<HudDrawer>& type) {
    type.Field("toggleButton", &HudDrawer::toggleButton)
        .Field("caption", &HudDrawer::caption)
        .Field("closedText", &HudDrawer::closedText)
        .Field("openText", &HudDrawer::openText)
        .Field("members", &HudDrawer::members)
        .Field("isOpen", &HudDrawer::isOpen)
        .Method("Toggle", &HudDrawer::Toggle)
        .Method("SetOpen", &HudDrawer::SetOpen);
}

ENGINE_REGISTER_AS(HudDrawer, "HudDrawer")

}  // namespace game
