// Reading, writing and applying the player's settings.
#include "menus/PlayerSettings.h"

#include "cameras/ThirdPersonCamera.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/DisplayOptions.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "player/DesktopOnFootControls.h"
#include "player/PadDrivingInput.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::SettingsStore;

namespace {

// Moves one set of settings between the store, the struct and the running game. Load starts from
// the struct's defaults and passes each stored value through a checking reader; the bindings go
// through ReadBindings, which collects them all before trying them. WriteTo stores under the same
// key strings that Load asks for, so the two must change together. ApplyTo pushes the values into
// live objects and can be called again after every change. The two prefixes are shared by
// ReadBindings and WriteTo; with a different prefix, bindings already saved would no longer be
// found.
constexpr const char* kKeyPrefix = "controls.key.";
constexpr const char* kPadPrefix = "controls.pad.";

// Both bounds are allowed values, and a value outside them is replaced, not clamped: a stored look
// sensitivity of 5 against 0.25 .. 3 gives the default 1, not 3. NaN and the infinities end the
// same way. A missing key is normal, as on a first run, and gives the fallback without a warning.
float ReadFloat(const SettingsStore& store, const std::string& key, float fallback, float low, float high) {
    if (!store.HasKey(key)) return fallback;
    const float value = store.GetFloat(key, fallback);
    if (std::isfinite(value) && value >= low && value <= high) return value;
    engine::log::Warning("Settings: '{0}' is {1}, outside {2} .. {3}; using {4}", key, value, low, high, fallback);
    return fallback;
}

// The whole-number twin of ReadFloat, with the same rules: a stored render scale of 40 against 50
// .. 100 gives the default 100 and one warning.
int ReadInt(const SettingsStore& store, const std::string& key, int fallback, int low, int high) {
    if (!store.HasKey(key)) return fallback;
    const int value = store.GetInt(key, fallback);
    if (value >= low && value <= high) return value;
    engine::log::Warning("Settings: '{0}' is {1}, outside {2} .. {3}; using {4}", key, value, low, high, fallback);
    return fallback;
}

// Switches are stored as the integers 0 and 1. Anything else, such as 2, is out of range for
// ReadInt, so it is warned about and the fallback stands.
bool ReadBool(const SettingsStore& store, const std::string& key, bool fallback) {
    return ReadInt(store, key, fallback ? 1 : 0, 0, 1) == 1;
}

// Checks twice, because a value can lie in the range and still not be on offer: 45 passes ReadInt,
// matches none of the caps, and is warned about here. A value such as 5000 is already warned about
// and replaced inside ReadInt, and the default it is replaced with, 0, is one of the caps, so
// there is no second warning.
int ReadFrameCap(const SettingsStore& store, int fallback) {
    const int value = ReadInt(store, "frameRateCap", fallback, 0, 1000);
    for (int offered : engine::DisplayOptions::kFrameRateCaps) {
        if (value == offered) return value;
    }
    engine::log::Warning("Settings: 'frameRateCap' is {0}, not one of 30, 60, 120 or 0; using {1}", value, fallback);
    return fallback;
}

// One saved move: the store's key and text, and the move they name.
template <typename T>
struct SavedMove {
    // The key and text travel with the move because a refusal is known only after the whole set
    // has been tried, and the warning has to quote both.
    std::string key;
    std::string name;
    std::pair<T, T> move;
};

void WarnRefused(const std::string& key, const std::string& name, const std::string& refused) {
    engine::log::Warning("Settings: '{0}' = '{1}' is not used: {2}", key, name, refused);
}

// The saved bindings are one set, applied together: replayed one by one against the defaults, a key that moved
// onto another's old key (S to Q, then W to S) would be refused before the other had moved away.
void ReadBindings(const SettingsStore& store, ControlBindings& bindings) {
    std::vector<SavedMove<engine::Key>> keys;
    for (const ControlBindings::KeyRow& row : ControlBindings::KeyRows()) {
        // The store's key is built from the game's key, which stays the same, and the stored text
        // names the physical key now standing in for it.
        const std::string key = kKeyPrefix + std::string(engine::KeyName(row.gameKey));
        if (!store.HasKey(key)) continue;
        const std::string name = store.GetString(key);
        const engine::Key physical = engine::KeyFromName(name);
        // An unknown name is dropped before the set is built, so it cannot affect the other moves,
        // and this row gets no move at all.
        if (physical == engine::Key::None) {
            WarnRefused(key, name, "names no key");
            continue;
        }
        keys.push_back({key, name, {row.gameKey, physical}});
    }
    std::vector<std::pair<engine::Key, engine::Key>> keyMoves;
    for (const auto& saved : keys) keyMoves.push_back(saved.move);
    // The refusals come back one per move, in the order the moves were given, with an empty string
    // for an accepted one. That is why keys and keyMoves must keep the same length and order: the
    // loop below pairs them by index.
    const std::vector<std::string> keyRefusals = bindings.SetKeys(keyMoves);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!keyRefusals[i].empty()) WarnRefused(keys[i].key, keys[i].name, keyRefusals[i]);
    }

    std::vector<SavedMove<engine::GamepadButton>> buttons;
    for (const ControlBindings::PadRow& row : ControlBindings::PadRows()) {
        const std::string key = kPadPrefix + std::string(engine::GamepadButtonName(row.gameButton));
        if (!store.HasKey(key)) continue;
        const std::string name = store.GetString(key);
        // Names are not checked here as they are for keys. Whatever the name turns into goes on to
        // SetButtons, and only its refusals are logged.
        buttons.push_back({key, name, {row.gameButton, engine::GamepadButtonFromName(name)}});
    }
    std::vector<std::pair<engine::GamepadButton, engine::GamepadButton>> buttonMoves;
    for (const auto& saved : buttons) buttonMoves.push_back(saved.move);
    const std::vector<std::string> buttonRefusals = bindings.SetButtons(buttonMoves);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!buttonRefusals[i].empty()) WarnRefused(buttons[i].key, buttons[i].name, buttonRefusals[i]);
    }
}

}  // namespace

// Each default is read from the fresh struct and passed as its own fallback, so the defaults live
// only in the header and a bad value costs no setting but its own.
PlayerSettings PlayerSettings::Load(const SettingsStore& store) {
    PlayerSettings s;
    s.lookSensitivity = ReadFloat(store, "lookSensitivity", s.lookSensitivity, kLookMin, kLookMax);
    s.invertLook = ReadBool(store, "invertLook", s.invertLook);
    s.steeringSensitivity = ReadFloat(store, "steeringSensitivity", s.steeringSensitivity, kSteerMin, kSteerMax);
    s.masterVolume = ReadFloat(store, "masterVolume", s.masterVolume, 0.0f, 1.0f);
    s.musicVolume = ReadFloat(store, "musicVolume", s.musicVolume, 0.0f, 1.0f);
    s.effectsVolume = ReadFloat(store, "effectsVolume", s.effectsVolume, 0.0f, 1.0f);
    s.fullscreen = ReadBool(store, "fullscreen", s.fullscreen);
    s.vsync = ReadBool(store, "vsync", s.vsync);
    s.frameRateCap = ReadFrameCap(store, s.frameRateCap);
    s.renderScalePercent = ReadInt(store, "renderScale", s.renderScalePercent, 50, 100);
    s.graphicsQuality = ReadInt(store, "graphicsQuality", s.graphicsQuality, 0, 1);
    s.controlsOpacity = ReadFloat(store, "controlsOpacity", s.controlsOpacity, kOpacityMin, 1.0f);
    s.controlsSize = ReadFloat(store, "controlsSize", s.controlsSize, kSizeMin, kSizeMax);
    s.cameraFollowsVehicle = ReadBool(store, "cameraFollowsVehicle", s.cameraFollowsVehicle);
    ReadBindings(store, s.bindings);
    return s;
}

// Nothing is checked on the way out; ranges are enforced when Load reads the values back. Switches
// are written as integers because ReadBool fetches them with GetInt.
void PlayerSettings::WriteTo(SettingsStore& store) const {
    store.SetFloat("lookSensitivity", lookSensitivity);
    store.SetInt("invertLook", invertLook ? 1 : 0);
    store.SetFloat("steeringSensitivity", steeringSensitivity);
    store.SetFloat("masterVolume", masterVolume);
    store.SetFloat("musicVolume", musicVolume);
    store.SetFloat("effectsVolume", effectsVolume);
    store.SetInt("fullscreen", fullscreen ? 1 : 0);
    store.SetInt("vsync", vsync ? 1 : 0);
    store.SetInt("frameRateCap", frameRateCap);
    store.SetInt("renderScale", renderScalePercent);
    store.SetInt("graphicsQuality", graphicsQuality);
    store.SetFloat("controlsOpacity", controlsOpacity);
    store.SetFloat("controlsSize", controlsSize);
    store.SetInt("cameraFollowsVehicle", cameraFollowsVehicle ? 1 : 0);
    // Every row is written, so a key moved back to its default replaces what an earlier save stored.
    for (const ControlBindings::KeyRow& row : ControlBindings::KeyRows()) {
        // The game's key goes into the name and the physical key into the value, the same way
        // round as ReadBindings takes them apart.
        store.SetString(kKeyPrefix + std::string(engine::KeyName(row.gameKey)),
                        std::string(engine::KeyName(bindings.PhysicalKeyOf(row.gameKey))));
    }
    for (const ControlBindings::PadRow& row : ControlBindings::PadRows()) {
        store.SetString(kPadPrefix + std::string(engine::GamepadButtonName(row.gameButton)),
                        std::string(engine::GamepadButtonName(bindings.PhysicalButtonOf(row.gameButton))));
    }
}

void PlayerSettings::ApplyTo(engine::Engine& engine, const std::vector<engine::Ref<engine::Canvas>>& controlCanvases,
                             std::vector<engine::Ref<engine::CanvasGroup>>& ownGroups, bool bindingsToo) const {
    for (DesktopOnFootControls* controls : engine.FindObjectsOfType<DesktopOnFootControls>(true)) {
        // The scale is assigned, not multiplied onto the old one, so applying the settings twice
        // leaves the same speed as applying them once.
        controls->lookSensitivityScale = lookSensitivity;
        controls->invertLook = invertLook;
    }
    for (PadDrivingInput* pad : engine.FindObjectsOfType<PadDrivingInput>(true))
        pad->steeringSensitivity = steeringSensitivity;
    for (ThirdPersonCamera* chase : engine.FindObjectsOfType<ThirdPersonCamera>(true))
        chase->followVehicle = cameraFollowsVehicle;
    // An engine running without audio, display options or input skips that part, and the rest is
    // still applied.
    if (engine::AudioSystem* audio = engine::AudioSystem::Of(engine)) {
        audio->SetMixVolumes(masterVolume, musicVolume, effectsVolume);
    }
    if (engine::DisplayOptions* display = engine::DisplayOptions::Of(engine)) {
        display->fullscreen = fullscreen;
        display->vsync = vsync;
        display->frameRateCap = frameRateCap;
        // The percentage becomes a share: 75 gives 0.75.
        display->renderScale = static_cast<float>(renderScalePercent) / 100.0f;
        display->graphicsQuality = graphicsQuality == 0 ? engine::GraphicsQuality::Low : engine::GraphicsQuality::High;
    }
    // Each canvas gets an opacity group of the settings' own, made once and kept by the caller: the driving
    // canvas's fader keeps its own group, and groups on one object multiply.
    if (ownGroups.size() != controlCanvases.size()) {
        ownGroups.clear();
        for (const engine::Ref<engine::Canvas>& ref : controlCanvases) {
            // An empty canvas reference still adds an empty group, which keeps ownGroups in step
            // with controlCanvases for the loop below that uses one index for both.
            engine::CanvasGroup* group = ref ? &ref->gameObject().AddComponent<engine::CanvasGroup>() : nullptr;
            ownGroups.emplace_back(group);
        }
    }
    for (size_t i = 0; i < controlCanvases.size(); ++i) {
        if (engine::Canvas* canvas = controlCanvases[i].get()) canvas->sizeMultiplier = controlsSize;
        if (engine::CanvasGroup* group = ownGroups[i].get()) group->alpha = controlsOpacity;
    }
    if (bindingsToo) {
        if (engine::Input* input = engine.GetSubsystem<engine::Input>()) bindings.ApplyTo(*input);
    }
}

}  // namespace game
