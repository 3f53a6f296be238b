// A toggle's caption that says what pressing the toggle will do: one text while it is on, another while it is
// off (the BODY control reads "HIDE BODY" while the shell shows and "SHOW BODY" once it is hidden). It follows
// the toggle however its state changes, by a press or by code (with or without notifying).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <string>

namespace game {

class ToggleCaption final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ToggleCaption, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<ToggleCaption>& type);

    // The toggle followed; the one on this object when not set.
    engine::Ref<engine::Toggle> toggle;
    // The label written.
    engine::Ref<engine::Text> caption;
    std::string textWhenOn;
    std::string textWhenOff;

    // Writes the caption for the toggle's present state.
    void Refresh();

protected:
    void Start() override;
    void Update() override { Refresh(); }
};

}  // namespace game
