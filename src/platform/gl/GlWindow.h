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

    // Size of the GL drawable, pixels; 0 x 0 while the window is minimised, hidden or without a client area
    // (some systems report a minimised window so), when there is nothing to draw into.
    int drawableWidth() const;
    int drawableHeight() const;
    // Whether a frame drawn now would be seen: the drawable is at least 1 x 1.
    bool isDrawable() const { return drawableWidth() > 0 && drawableHeight() > 0; }
    // Drawable pixels per window point along x and y: above 1 on a high-density screen, where the window's mouse
    // events come in points and the drawing in pixels; (1, 1) while either size is unknown (minimised).
    void PixelsPerPoint(float& x, float& y) const;

    // Notes window events (close request, minimise and restore, hide and show, size changes); every event may be
    // passed here.
    void HandleEvent(const SDL_Event& event);
    bool closeRequested() const { return closeRequested_; }

    SDL_Window* native() const { return window_; }

private:
    GlWindow(SDL_Window* window, void* context);
    void NoteWindowEvent(int event, int data1, int data2);
    // SDL's drawable size, or 0 x 0 while the events say there is nothing to draw into.
    void DrawableSize(int& width, int& height) const;

    SDL_Window* window_;
    void* context_;
    bool fullscreen_ = false;
    bool closeRequested_ = false;
    bool minimized_ = false;
    bool hidden_ = false;
    bool emptyClientArea_ = false;  // the last size change was to 0 in width or height
};

}  // namespace engine
