// The desktop window with its OpenGL 3.3 core context. Creation fails cleanly (nullptr and one log line) where
// there is no display or no GL driver, so the program can carry on headless.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Game";
    // Client area size in screen coordinates (the drawable may be larger on high-density screens).
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool resizable = true;
    // Wait for the display's refresh on each swap.
    bool vsync = true;
};

class GlWindow {
public:
    // Opens the window and makes its context current; nullptr (after one warning) when that is impossible.
    static std::unique_ptr<GlWindow> Create(const WindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Shows the frame drawn since the last swap.
    void Swap();
    // Desktop-sized borderless fullscreen, or back to the windowed size.
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    // Returns whether the driver accepted the change.
    bool SetVsync(bool vsync);

    // Size of the GL drawable, pixels.
    int drawableWidth() const;
    int drawableHeight() const;

    // Notes window events (close request); every event may be passed here.
    void HandleEvent(const SDL_Event& event);
    bool closeRequested() const { return closeRequested_; }

    SDL_Window* native() const { return window_; }

private:
    GlWindow(SDL_Window* window, void* context);

    SDL_Window* window_;
    void* context_;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
};

}  // namespace engine
