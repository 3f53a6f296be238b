// The player's display choices as an engine facility: full screen, vsync, a frame-rate cap and the share of
// the window's resolution the 3D scene is drawn at. The game writes them; the window backend and the frame loop
// read them every frame and apply what changed. Headless, nothing reads them and they are simply kept.
#pragma once

#include "platform/core/Subsystem.h"

namespace engine {

// How much the picture costs: High draws the sun's shadows, smooths edges (multisampling) and uses the larger
// generated textures; Low draws without shadows or smoothing, with smaller textures, for slow GPUs.
enum class GraphicsQuality { Low, High };

class DisplayOptions final : public Subsystem {
public:
    explicit DisplayOptions(Engine& engine) : Subsystem(engine) {}

    static DisplayOptions* Of(const Engine& engine);
    static DisplayOptions* Current();

    // The frame caps offered to the player; 0 is no cap (vsync alone, when it is on, paces the frames).
    static constexpr int kFrameRateCaps[] = {30, 60, 120, 0};
    static constexpr float kMinRenderScale = 0.5f;

    bool fullscreen = false;
    bool vsync = true;
    // Frames per second at most; 0 for none. Any other value than those offered is taken as it is (>= 10).
    int frameRateCap = 0;
    // Share (0.5 .. 1) of the window's pixels, each way, the 3D scene is drawn at before it is stretched to
    // the window; the interface is always drawn at the full resolution.
    float renderScale = 1.0f;
    GraphicsQuality graphicsQuality = GraphicsQuality::High;

    // The values with their limits applied (a cap below 10 other than 0 is 10, the scale within 0.5 .. 1).
    int EffectiveFrameRateCap() const;
    float EffectiveRenderScale() const;
};

}  // namespace engine
