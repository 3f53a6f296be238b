// Turns the interface (canvases, images, text labels) into the overlay the GL backend draws over the 3D view.
// Canvases draw in sort order; inside a canvas, parents before children and siblings in order, as the hit test
// sees them, so what is drawn on top is what takes the touch.
#pragma once

#include "platform/gl/Overlay.h"

namespace engine {

class Engine;
class GameObject;

class UiOverlay {
public:
    // Fills `overlay` (cleared first) with every shown image and label of the engine's live canvases.
    static void Build(const Engine& engine, Overlay& overlay);

private:
    static void AddObject(const GameObject& object, Overlay& overlay);
};

}  // namespace engine
