// The ears of the scene: put one on the active camera. The audio system hears through the listener that was
// switched on last among those live, so switching cameras switches ears.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
public:
    ENGINE_COMPONENT(AudioListener, Behaviour)

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
