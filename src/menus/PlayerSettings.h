// The player's settings: look and steering sensitivity, volumes, display, the size and opacity of the
// on-screen controls, the chase camera and the key and pad bindings. Kept in the settings store beside the steering
// scheme
// ("controlType"), one key each; a value the store cannot give back in range falls back to its default with
// one warning, and only that value does. Applying writes them into the running game at once.
#pragma once

#include "menus/ControlBindings.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Canvas;
class CanvasGroup;
class Engine;
class SettingsStore;
}  // namespace engine

namespace game {

struct PlayerSettings {
    float lookSensitivity = 1.0f;      // scale on every look speed, 0.25 .. 3
    bool invertLook = false;           // mouse and stick pitch flipped
    float steeringSensitivity = 1.0f;  // pad steering per unit of stick, 0.5 .. 2
    float masterVolume = 1.0f;         // 0 .. 1
    float musicVolume = 0.8f;
    float effectsVolume = 1.0f;
    bool fullscreen = false;
    bool vsync = true;
    int frameRateCap = 0;              // 30, 60, 120 or 0 for none
    int renderScalePercent = 100;      // 50 .. 100
    int graphicsQuality = 1;           // 0 low (no shadows or smoothing, small textures), 1 high
    float controlsOpacity = 1.0f;      // 0.2 .. 1
    float controlsSize = 1.0f;         // 0.75 .. 1.5
    bool cameraFollowsVehicle = true;  // the chase camera swings back behind the driven vehicle
    ControlBindings bindings;

    // Ranges of the values above, for the screen's sliders and for checking what the store gives back.
    static constexpr float kLookMin = 0.25f, kLookMax = 3.0f;
    static constexpr float kSteerMin = 0.5f, kSteerMax = 2.0f;
    static constexpr float kOpacityMin = 0.2f;
    static constexpr float kSizeMin = 0.75f, kSizeMax = 1.5f;

    // Reads every setting; missing ones keep their defaults, bad ones too (with one warning each).
    static PlayerSettings Load(const engine::SettingsStore& store);
    // Writes every setting into the store (the caller saves the store to disk).
    void WriteTo(engine::SettingsStore& store) const;

    // Writes the settings into the running game: the on-foot and pad controls, the chase cameras, the volumes,
    // the display options and the on-screen control canvases given (their size and, through an opacity group of the
    // settings' own that is made on the first call and kept in `ownGroups`, their opacity). The bindings reach
    // the input only with `bindingsToo`, as that lets go of held keys.
    void ApplyTo(engine::Engine& engine, const std::vector<engine::Ref<engine::Canvas>>& controlCanvases,
                 std::vector<engine::Ref<engine::CanvasGroup>>& ownGroups, bool bindingsToo) const;
};

}  // namespace game
