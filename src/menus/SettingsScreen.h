// The settings screen: a panel over the game with the player's settings on the left (sliders, switches and
// choices) and the key and pad bindings on the right (click a binding, then press the key or button to bind;
// Escape cancels). Every change is applied at once and saved; "Reset" puts everything back to the defaults.
// The rows are made at the first frame from the settings' own list, into the two columns the layout gives.
#pragma once

#include "menus/PlayerSettings.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Slider;
class Toggle;
}  // namespace engine

namespace game {

class SettingsScreen final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SettingsScreen, engine::Behaviour)

    engine::Ref<engine::GameObject> panel;               // shown while the screen is open
    engine::Ref<engine::RectTransform> optionRows;       // column of the settings rows
    engine::Ref<engine::RectTransform> bindingRows;      // first column of the binding rows
    engine::Ref<engine::RectTransform> bindingRowsMore;  // second column: the rows past the first half
    engine::Ref<engine::Text> messageText;               // refusals and hints
    engine::Ref<engine::Text> bindingsTitle;             // "KEYBOARD" or "GAMEPAD"
    // The on-screen controls whose size and opacity the settings set.
    std::vector<engine::Ref<engine::Canvas>> controlCanvases;

    void Open();
    void Close();
    // Lists the keyboard's or the pad's bindings.
    void ShowKeyBindings();
    void ShowPadBindings();
    void ResetToDefaults();

    bool isOpen() const { return panel && panel->activeSelf(); }
    const PlayerSettings& settings() const { return settings_; }
    // Whether a binding waits for its key or button.
    bool isWaitingForInput() const { return waiting_.active; }

    static void Reflect(engine::TypeBuilder<SettingsScreen>& type);

protected:
    void Start() override;
    void Update() override;
    // A screen that goes away while open (the scene is left) gives the keys and the game's clock back.
    void OnDisable() override;

private:
    void TakeKeys(bool taken);
    struct Waiting {
        bool active = false;
        bool pad = false;
        int row = -1;
    };
    void Changed(bool bindings);
    void BuildOptionRows();
    void BuildBindingRows();
    void ClearRows(engine::RectTransform* column);
    void ShowMessage(const std::string& text);
    void TakeWaitingInput();
    void RefreshBindingLabels();
    void SetPaused(bool paused);

    engine::GameObject& Row(engine::RectTransform& column, const std::string& label, float height);
    void SliderRow(const std::string& label, float low, float high, bool whole, float& value,
                   const std::function<std::string(float)>& show);
    void SwitchRow(const std::string& label, bool& value);
    void ChoiceRow(const std::string& label, const std::vector<int>& choices, int& value,
                   const std::function<std::string(int)>& show);
    engine::Button& SmallButton(engine::GameObject& row, const std::string& text, engine::Vector2 at,
                                engine::Vector2 size, engine::Text** label);

    PlayerSettings settings_;
    Waiting waiting_;
    bool showingPad_ = false;
    bool pausedGame_ = false;
    bool tookKeys_ = false;
    float timeScaleBefore_ = 1.0f;
    std::vector<engine::Ref<engine::Text>> bindingLabels_;  // one per shown binding row, in row order
    float renderScaleShown_ = 100.0f;
    std::vector<engine::Ref<engine::CanvasGroup>> opacityGroups_;  // the settings' own, one per control canvas
    std::vector<std::function<void()>> refreshers_;                // put each row's shown value back from settings_
};

}  // namespace game
