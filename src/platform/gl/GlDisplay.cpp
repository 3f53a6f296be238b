// The per-frame drawing of the window backend.
#include "platform/gl/GlDisplay.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace engine {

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
GlDisplay::~GlDisplay() { renderer_.reset(); }

void GlDisplay::OnRender() {
    const int width = window_->drawableWidth();
    const int height = window_->drawableHeight();
    RenderSystem* render = engine().GetSubsystem<RenderSystem>();
    if (render) {
        render->SetScreenSize(width, height);
        renderer_->RenderScene(*render, width, height);
    } else {
        renderer_->DrawMessage("No render system: nothing to draw", width, height);
    }
    if (overlayProvider_) {
        overlay_.Clear();
        overlayProvider_(overlay_, width, height);
        renderer_->DrawOverlay(overlay_, width, height);
    }
    if (!screenshotPath_.empty()) {
        lastScreenshotSucceeded_ = renderer_->SaveScreenshot(screenshotPath_, width, height);
        screenshotPath_.clear();
    }
    renderer_->EndFrame();
    window_->Swap();
}

}  // namespace engine
