// SDL2 window and GL context creation, with a clean failure where there is no display.
#include "platform/gl/GlWindow.h"

#include "platform/core/Log.h"

#include <SDL.h>
#include "platform/gl/GlApi.h"

#include <algorithm>

namespace engine {

// Opens an SDL window with a GL context, and tracks from window events whether there is anything
// to draw into. Create tries a multisampled window first, then a plain one, and each failing exit
// releases what was acquired so far, so the caller gets either a complete object or nullptr. From
// then on the object owns the window, the context and one reference on SDL's video subsystem.
// HandleEvent sets the flags that DrawableSize reads, and both size getters and PixelsPerPoint go
// through DrawableSize, so events have to be fed in for the reported sizes to drop to zero.
std::unique_ptr<GlWindow> GlWindow::Create(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::Warning("No display ({}); running without a window.", SDL_GetError());
        return nullptr;
    }
    // OpenGL 3.3 core on the desktop; OpenGL ES 3.0 (WebGL2) in the browser.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlIsEs ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlIsEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    // The attributes have to be set before SDL_CreateWindow, as the window's pixel format is
    // chosen from them.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Smoothed edges: ask for 4x multisampling, and take a plain window when the driver has none.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        // The window goes too, not just the context: its pixel format was picked with
        // multisampling, so a plain one needs a new window.
        if (window) SDL_DestroyWindow(window);
        log::Info("No multisampled GL window ({}); edges are drawn without smoothing.", SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
    }
    if (!window) {
        log::Warning("No window ({}); running without a window.", SDL_GetError());
        // Balances the SDL_InitSubSystem call above; SDL counts these references, so other users
        // of video are not shut down.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!context) {
        log::Warning("No OpenGL 3.3 context ({}); running without a window.", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
#ifndef __EMSCRIPTEN__
    // Needs the current context that SDL_GL_CreateContext leaves behind. The version is major * 10
    // + minor, so 3.3 is 33 and the message splits it again with / 10 and % 10.
    if (epoxy_gl_version() < 33) {
        log::Warning("OpenGL {}.{} is below the 3.3 needed; running without a window.", epoxy_gl_version() / 10,
                     epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
#endif
    // The constructor is private, so std::make_unique cannot be used. From here the destructor
    // does the releasing.
    std::unique_ptr<GlWindow> result(new GlWindow(window, context));
    result->fullscreen_ = options.fullscreen;
    // The result is ignored on purpose of carrying on: a driver that refuses the swap interval
    // does not make creation fail.
    result->SetVsync(options.vsync);
    log::Info("Window {}x{} ({} video) with OpenGL {} ({}).", result->drawableWidth(), result->drawableHeight(),
              SDL_GetCurrentVideoDriver(), reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return result;
}

GlWindow::GlWindow(SDL_Window* window, void* context) : window_(window), context_(context) {}

// Runs in the reverse order of creation. GL objects made in this context have to be deleted before
// this.
GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::SetFullscreen(bool fullscreen) {
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        // Recorded only when SDL accepted the switch, so ToggleFullscreen flips from the state the
        // window is really in.
        fullscreen_ = fullscreen;
    } else {
        log::Warning("Fullscreen switch refused ({}).", SDL_GetError());
    }
}

bool GlWindow::SetVsync(bool vsync) {
    // Adaptive sync first where asked for vsync; plain vsync when the driver has no adaptive mode.
    if (vsync && SDL_GL_SetSwapInterval(-1) == 0) return true;
    return SDL_GL_SetSwapInterval(vsync ? 1 : 0) == 0;
}

// A minimised window keeps its size on some systems (X11) and reports 0 x 0 on others; either way nothing drawn
// into it is seen, and a swap of it may wait for a display refresh that never comes.
void GlWindow::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (minimized_ || hidden_ || emptyClientArea_) return;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    width = std::max(width, 0);
    height = std::max(height, 0);
}

int GlWindow::drawableWidth() const {
    int width = 0, height = 0;
    DrawableSize(width, height);
    return width;
}

int GlWindow::drawableHeight() const {
    int width = 0, height = 0;
    DrawableSize(width, height);
    return height;
}

void GlWindow::PixelsPerPoint(float& x, float& y) const {
    x = y = 1.0f;
    int pixelsWide = 0, pixelsHigh = 0, pointsWide = 0, pointsHigh = 0;
    DrawableSize(pixelsWide, pixelsHigh);
    SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
    // Keeps the (1, 1) set above and avoids dividing by zero. Otherwise a 2560 x 1440 drawable in
    // a 1280 x 720 window gives (2, 2).
    if (pixelsWide <= 0 || pixelsHigh <= 0 || pointsWide <= 0 || pointsHigh <= 0) return;
    x = static_cast<float>(pixelsWide) / static_cast<float>(pointsWide);
    y = static_cast<float>(pixelsHigh) / static_cast<float>(pointsHigh);
}

void GlWindow::HandleEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) closeRequested_ = true;
    // SDL_QUIT concerns the whole program, but window events are matched by id so another window's
    // minimise or close does not change this one.
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_)) {
        NoteWindowEvent(event.window.event, event.window.data1, event.window.data2);
    }
}

// Minimised, hidden and empty are kept as separate flags because they can overlap: showing a
// window does not clear its minimised state, and drawing resumes only when all three are false.
void GlWindow::NoteWindowEvent(int event, int data1, int data2) {
    switch (event) {
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Both events carry the new width and height in data1 and data2. 800 x 0 sets the
            // flag, and a later 800 x 600 clears it.
            emptyClientArea_ = data1 <= 0 || data2 <= 0;
            break;
        default:
            break;
    }
}

}  // namespace engine
