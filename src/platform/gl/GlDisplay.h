// The window backend as an engine subsystem: each frame it tells the render system the drawable size, draws
// the scene and the interface overlay, writes a requested screenshot (before the swap) and swaps. While the
// window is minimised or 0 pixels in size it draws nothing and does not swap; the world steps on regardless.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/gl/GlRenderer.h"
#include "platform/gl/GlWindow.h"
#include "platform/gl/Overlay.h"

namespace engine {
class RenderSystem;
}

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GlDisplay final : public Subsystem {
public:
    // Fills the overlay for a frame of `width` x `height` pixels (the interface draws through this).
    using OverlayProvider = std::function<void(Overlay& overlay, int width, int height)>;

    // Opens the window and the renderer and adds the subsystem to `engine`; nullptr, after one log line, when
    // there is no display or GL driver (the engine then runs headless).
    static GlDisplay* Attach(Engine& engine, const WindowOptions& options);

    GlDisplay(Engine& engine, std::unique_ptr<GlWindow> window, std::unique_ptr<GlRenderer> renderer);
    ~GlDisplay() override;

    void OnRender() override;

    void SetOverlayProvider(OverlayProvider provider) { overlayProvider_ = std::move(provider); }
    // Writes the next drawn frame to `path` as PNG.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    // Result of the latest screenshot written: true when it succeeded.
    bool lastScreenshotSucceeded() const { return lastScreenshotSucceeded_; }

    // Wall-clock seconds the last frame's drawing took on this thread (building and submitting the GL work and
    // the swap; a GPU that draws later is not counted).
    double lastRenderSeconds() const { return lastRenderSeconds_; }

    GlWindow& window() { return *window_; }
    GlRenderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlRenderer> renderer_;
    OverlayProvider overlayProvider_;
    Overlay overlay_;
    std::string screenshotPath_;
    bool lastScreenshotSucceeded_ = false;
    double lastRenderSeconds_ = 0.0;

    // The player's display choices (DisplayOptions), applied when they change; a full-screen switch made at the
    // window (F11) is written back so the settings show it.
    void ApplyDisplayOptions();
    // A frame of a window with nothing to draw into: no drawing, no swap, and a requested screenshot fails.
    void SkipFrame();
    // Draws the scene into a smaller offscreen image and stretches it over the window; false when the GL
    // driver refuses the image (then the scene is drawn at full size, after one warning).
    bool RenderScaledScene(RenderSystem& render, int width, int height, float scale);
    void FreeSceneTarget();

    bool appliedFullscreen_ = false;
    bool appliedVsync_ = true;
    bool windowFullscreen_ = false;
    bool sceneTargetFailed_ = false;
    bool skippingFrames_ = false;
    unsigned sceneFramebuffer_ = 0;
    unsigned sceneColour_ = 0;
    unsigned sceneDepth_ = 0;
    int sceneTargetWidth_ = 0;
    int sceneTargetHeight_ = 0;
};

}  // namespace engine
