// Reads the window's SDL events each frame and hands them to the engine's Input, through the injector that can
// record them: the mouse as touch 0, touch-screen fingers as touches 1.., keys, and gamepads by instance id.
#pragma once

#include "platform/math/Types.h"

#include <SDL.h>

#include <map>
#include <set>
#include <utility>

namespace engine {
class GlWindow;
class Input;
}  // namespace engine

namespace village {

class InputInjector;

// A mouse position as SDL reports it (window points, top-left origin) in the screen pixels the interface reads
// (bottom-left origin): on a high-density screen a point is `pixelsPerPoint` pixels.
engine::Vector2 WindowPointToScreen(float x, float y, const engine::Vector2& pixelsPerPoint, float screenHeight);

class SdlInputPump {
public:
    // `window` may be null (tests feed SDL events without one); it is not owned.
    SdlInputPump(InputInjector& input, engine::GlWindow* window);
    ~SdlInputPump();
    SdlInputPump(const SdlInputPump&) = delete;
    SdlInputPump& operator=(const SdlInputPump&) = delete;

    // Drains the SDL event queue; true when the player asked to close the window.
    bool Pump();

    // Brings the game's keys in line with the keyboard as it is now (`state`: SDL's key array, `count` entries):
    // a key held now that the game has as up goes down, a key the game has as held that is up now comes up.
    // While the window is without the focus no key event reaches it, so a key pressed or let go meanwhile (the
    // throttle still held on coming back, or let go in another window) would otherwise stick or be missing
    // until pressed again. Run when the focus comes back; tests call it with their own array.
    void ResyncHeldKeys(const Uint8* state, int count);

private:
    void HandleEvent(const SDL_Event& event);
    void HandleFinger(const SDL_TouchFingerEvent& finger, int type);
    void HandleKey(const SDL_KeyboardEvent& key, bool down);
    void OpenController(int deviceIndex);
    void CapturePointerAsAsked();
    // Tells the input the window's drawable size, unless the window has none (minimised).
    void NoteScreenSize();
    // A mouse event's window point as the interface reads it (see WindowPointToScreen).
    engine::Vector2 MouseToScreen(float x, float y) const;
    // The drawable size in pixels: the window's, or the input's screen size without a window (tests) or while the
    // window has none (minimised: positions map onto the last size the interface was laid out for).
    float ScreenWidth() const;
    float ScreenHeight() const;

    InputInjector& input_;
    engine::GlWindow* window_;
    // SDL tracks a finger by (touch device, finger); the game by one small id per active finger.
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingerIds_;
    int nextFingerId_ = 1;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    bool quit_ = false;
    bool pointerCaptured_ = false;
    bool warnedCapture_ = false;
    std::set<SDL_Scancode> heldKeys_;  // keys this pump has sent down and not up again
};

}  // namespace village
