// A drawn rectangle: a sprite by name (an empty name draws a plain coloured box), tinted by the colour.
#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

class Image final : public Graphic {
public:
    ENGINE_COMPONENT(Image, Graphic)
    static void Reflect(TypeBuilder<Image>& type);

    // Name of the sprite in the game's interface assets; empty for a plain box.
    std::string sprite;
    // Share of the image shown, 0..1, for progress bars that fill from the left.
    float fillAmount = 1.0f;
    // Rounded corners of the drawn box, layout units (0: square). Drawing only: the hit test keeps the box.
    float cornerRadius = 0.0f;
};

}  // namespace engine
