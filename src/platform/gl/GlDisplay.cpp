// The per-frame drawing of the window backend.
#include "platform/gl/GlDisplay.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/RenderSystem.h"

#include "platform/gl/GlApi.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

// Runs one frame of the window: it takes over changed display options, measures the drawable,
// draws the scene, lays the overlay on top, writes a requested screenshot and swaps. The scene
// goes straight to the window, or through a smaller offscreen image when the render scale is below
// 1. That detour ends with the window's framebuffer and full viewport bound again, so the steps
// after it need not know which way was taken. The renderer is built after the window because its
// GL calls need the window's context.
GlDisplay* GlDisplay::Attach(Engine& engine, const WindowOptions& options) {
    std::unique_ptr<GlWindow> window = GlWindow::Create(options);
    if (!window) return nullptr;
    std::unique_ptr<GlRenderer> renderer = GlRenderer::Create();
    if (!renderer) {
        log::Warning("The GL renderer could not be built; running without a window.");
        return nullptr;
    }
    return &engine.AddSubsystem<GlDisplay>(std::move(window), std::move(renderer));
}

GlDisplay::GlDisplay(Engine& engine, std::unique_ptr<GlWindow> window, std::unique_ptr<GlRenderer> renderer)
    : Subsystem(engine), window_(std::move(window)), renderer_(std::move(renderer)) {}

// The renderer's GL objects go before the window's context.
GlDisplay::~GlDisplay() {
    // The offscreen image lives in the window's context too, so it has to go while window_ still
    // exists.
    FreeSceneTarget();
    renderer_.reset();
}

// Works in both directions, the window's side first: a switch made there overwrites the option
// before the option is compared.
void GlDisplay::ApplyDisplayOptions() {
    DisplayOptions* options = DisplayOptions::Of(engine());
    if (!options) return;
    if (window_->fullscreen() != windowFullscreen_) {
        // Switched at the window since the last frame.
        windowFullscreen_ = window_->fullscreen();
        options->fullscreen = windowFullscreen_;
        // Marked as applied, or the next test would ask the window for a switch it has already
        // made.
        appliedFullscreen_ = windowFullscreen_;
    }
    if (options->fullscreen != appliedFullscreen_) {
        // Noted before the call, so a request the window does not follow is not repeated every
        // frame.
        appliedFullscreen_ = options->fullscreen;
        window_->SetFullscreen(options->fullscreen);
        // Read back from the window; otherwise our own switch would look like one made at the
        // window in the next frame.
        windowFullscreen_ = window_->fullscreen();
    }
    if (options->vsync != appliedVsync_) {
        // Noted even if the driver refuses, which keeps the warning to one per change.
        appliedVsync_ = options->vsync;
        if (!window_->SetVsync(options->vsync))
            log::Warning("The GL driver refused to switch vsync {0}.", options->vsync ? "on" : "off");
    }
}

void GlDisplay::OnRender() {
    const auto started = std::chrono::steady_clock::now();
    // The destructor stores the time on both ways out of OnRender, the skipped frame included.
    struct RenderClock {
        std::chrono::steady_clock::time_point started;
        double& seconds;
        ~RenderClock() { seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }
    } clock{started, lastRenderSeconds_};
    // Comes before the size is read, since a full-screen switch can change the drawable.
    ApplyDisplayOptions();
    const int width = window_->drawableWidth();
    const int height = window_->drawableHeight();
    if (width < 1 || height < 1) {
        SkipFrame();
        return;
    }
    if (skippingFrames_) {
        skippingFrames_ = false;
        log::Info("The window is drawn again, at {0} x {1}.", width, height);
    }
    RenderSystem* render = engine().GetSubsystem<RenderSystem>();
    const DisplayOptions* options = DisplayOptions::Of(engine());
    const float scale = options ? options->EffectiveRenderScale() : 1.0f;
    if (options) renderer_->SetQuality(options->graphicsQuality);
    if (render) {
        // The window's size, even when the scene itself is drawn smaller.
        render->SetScreenSize(width, height);
        // A false from the scaled path falls through to drawing at full size in the same frame.
        if (scale >= 1.0f || !RenderScaledScene(*render, width, height, scale)) {
            renderer_->RenderScene(*render, width, height);
        }
    } else {
        renderer_->DrawMessage("No render system: nothing to draw", width, height);
    }
    // Drawn at full size after the stretch, so a low render scale does not blur the interface.
    if (overlayProvider_) {
        overlay_.Clear();
        overlayProvider_(overlay_, width, height);
        renderer_->DrawOverlay(overlay_, width, height);
    }
    if (!screenshotPath_.empty()) {
        lastScreenshotSucceeded_ = renderer_->SaveScreenshot(screenshotPath_, width, height);
        const GlRenderer::FrameStats& stats = renderer_->lastSceneStats();
        log::Info("The frame took {0} draw calls and {1} triangles ({2} quality, {3}).", stats.drawCalls,
                  stats.triangles, renderer_->quality() == GraphicsQuality::High ? "high" : "low",
                  stats.shadows ? "sun shadows" : "no shadows");
        // One request gives one attempt, whether or not the file was written.
        screenshotPath_.clear();
    }
    renderer_->EndFrame();
    window_->Swap();
}

// Minimised (or sized to nothing): the world goes on, only drawing and the swap wait. The render system keeps the
// last size drawn, so cameras keep their aspect and the interface its layout until the window is back.
void GlDisplay::SkipFrame() {
    if (!skippingFrames_) {
        skippingFrames_ = true;
        log::Info("The window has nothing to draw into (minimised or 0 pixels in size); the game goes on undrawn.");
    }
    if (!screenshotPath_.empty()) {
        log::Error("Screenshot '{0}' not written: the window is minimised or 0 pixels in size, so nothing is drawn.",
                   screenshotPath_);
        lastScreenshotSucceeded_ = false;
        screenshotPath_.clear();
    }
}

// At scale 0.75 a 1920 x 1080 window gets a 1440 x 810 image.
bool GlDisplay::RenderScaledScene(RenderSystem& render, int width, int height, float scale) {
    // A refusal holds for the life of this object; nothing resets the flag.
    if (sceneTargetFailed_) return false;
    // At least one pixel: 1 x 0.25 rounds to 0, which is no usable image size.
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    // The stored size starts at 0 x 0, so the first call builds the image; later calls reuse it
    // until the size changes.
    if (w != sceneTargetWidth_ || h != sceneTargetHeight_) {
        FreeSceneTarget();
        glGenFramebuffers(1, &sceneFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
        glGenTextures(1, &sceneColour_);
        glBindTexture(GL_TEXTURE_2D, sceneColour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // There are no mipmaps, and GL's default minifying filter would need them.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour_, 0);
        glGenRenderbuffers(1, &sceneDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log::Warning("The GL driver refused an offscreen image of {0} x {1}; the scene is drawn at full size.", w,
                         h);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            FreeSceneTarget();
            sceneTargetFailed_ = true;
            return false;
        }
        // Stored only once the framebuffer is complete, so a matching size means a usable image.
        sceneTargetWidth_ = w;
        sceneTargetHeight_ = h;
    }
    // RenderScene draws into whatever is bound, and a reused image is not bound yet.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer_);
    renderer_->RenderScene(render, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Colour only: GL does not allow linear filtering when depth is copied.
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Sets the read side back as well, which the screenshot relies on.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    return true;
}

// Zeroed names make a second call harmless, and the zeroed size makes the next scaled frame build
// anew.
void GlDisplay::FreeSceneTarget() {
    if (sceneFramebuffer_) glDeleteFramebuffers(1, &sceneFramebuffer_);
    if (sceneColour_) glDeleteTextures(1, &sceneColour_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    sceneFramebuffer_ = sceneColour_ = sceneDepth_ = 0;
    sceneTargetWidth_ = sceneTargetHeight_ = 0;
}

}  // namespace engine
