// The settings screen's rows, its rebinding and its saving.
#include "menus/SettingsScreen.h"

#include "menus/FirstRunHints.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/services/SettingsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

// Fourteen option rows fill the settings column at 1080 reference pixels and leave the message line below them.
constexpr float kOptionRowHeight = 46.0f;
constexpr float kBindingRowHeight = 46.0f;
const Color kRowColour{1.0f, 1.0f, 1.0f, 0.06f};
const Color kControlColour{0.22f, 0.27f, 0.34f, 1.0f};
const Color kFillColour{0.30f, 0.66f, 0.36f, 1.0f};

// Where the two anchors are equal, size is the object's own size; where they lie apart, the object
// stretches between them and size is added to that stretch. Anchors {0, 0} and {1, 1} with size 0
// therefore cover the whole parent.
RectTransform& Place(GameObject& object, Vector2 anchorMin, Vector2 anchorMax, Vector2 at, Vector2 size) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
}

engine::Text& Label(engine::Engine& engine, GameObject& parent, const std::string& text, float fontSize,
                    engine::TextAlignment alignment, Vector2 anchorMin, Vector2 anchorMax, Vector2 at, Vector2 size) {
    GameObject& object = engine.CreateObject("Label", &parent.transform());
    Place(object, anchorMin, anchorMax, at, size);
    auto& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = engine::kColorWhite;
    // Text would otherwise catch the pointer in front of the button it is written on.
    label.raycastTarget = false;
    return label;
}

// Rounds to the nearest whole percent instead of cutting off, so 0.296 shows as "30 %".
std::string Percent(float share) { return fmt::format("{0} %", static_cast<int>(std::lround(share * 100.0f))); }
std::string Times(float scale) { return fmt::format("{0:.2f}×", scale); }

}  // namespace

// The saved settings take effect here, when the scene starts, whether or not the player ever opens
// the screen. Without a store the struct's defaults are applied. The rows are built after loading,
// since each shows its value as soon as it is made.
void SettingsScreen::Start() {
    if (engine::SettingsStore* store = engine::SettingsService::CurrentStore())
        settings_ = PlayerSettings::Load(*store);
    settings_.ApplyTo(engine(), controlCanvases, opacityGroups_, true);
    BuildOptionRows();
    BuildBindingRows();
    if (panel) panel->SetActive(false);
}

// Without a panel this does nothing, so the game is never paused behind a screen that cannot be
// seen. The rows are kept between openings and only refreshed from the current settings.
void SettingsScreen::Open() {
    if (!panel) return;
    panel->SetActive(true);
    renderScaleShown_ = static_cast<float>(settings_.renderScalePercent);
    for (auto& refresh : refreshers_) refresh();
    RefreshBindingLabels();
    ShowMessage("Click a binding, then press the key or button for it. Esc cancels.");
    SetPaused(true);
    // The game behind the screen (the pause menu's Escape, the driving and walking keys, the controls' shortcut
    // keys) hears nothing while it is open.
    TakeKeys(true);
}

// Drops a binding still waiting for its key, so the next opening does not start by swallowing a
// press. Nothing is saved here, because each change was saved when it was made.
void SettingsScreen::Close() {
    waiting_ = {};
    if (panel) panel->SetActive(false);
    SetPaused(false);
    TakeKeys(false);
}

// Covers the screen being switched off or going away while open; otherwise time would stay stopped
// and the keys taken. If it was not open, the flags inside SetPaused and TakeKeys turn both calls
// into nothing.
void SettingsScreen::OnDisable() {
    waiting_ = {};
    SetPaused(false);
    TakeKeys(false);
}

// The flag changes only after the input has been told, so a call made while there is no input
// leaves it as it was and a later call can still do the work.
void SettingsScreen::TakeKeys(bool taken) {
    if (taken == tookKeys_) return;
    engine::Input* input = engine().GetSubsystem<engine::Input>();
    if (!input) return;
    input->SetKeysTakenByScreen(taken);
    tookKeys_ = taken;
}

// The game holds still behind the screen (a pause menu that opened it has paused it already).
void SettingsScreen::SetPaused(bool paused) {
    // The earlier time scale is put back, not simply 1. Opened from a paused game it saves 0 and
    // returns 0, so the game stays paused; opened from a running one it returns 1. The pausedGame_
    // check stops a second Open from saving the screen's own 0 as the value to return to.
    engine::Time& time = engine().time();
    if (paused && !pausedGame_) {
        timeScaleBefore_ = time.timeScale;
        time.timeScale = 0.0f;
        pausedGame_ = true;
    } else if (!paused && pausedGame_) {
        time.timeScale = timeScaleBefore_;
        pausedGame_ = false;
    }
}

void SettingsScreen::Update() {
    if (!isOpen()) return;
    const engine::Input* input = engine().GetSubsystem<engine::Input>();
    if (!input) return;
    // While a binding waits, Escape cancels only that wait. Keeping the two cases apart stops the
    // same press from closing the screen as well.
    if (waiting_.active) {
        TakeWaitingInput();
    } else if (input->WasScreenKeyPressedThisFrame(engine::Key::Escape)) {
        Close();
    }
}

// Called only from Update, which has already made sure that the input exists and a binding is
// waiting. Runs each frame until a press arrives, then tries the move, ends the wait and either
// reports the refusal or applies and saves.
void SettingsScreen::TakeWaitingInput() {
    const engine::Input& input = *engine().GetSubsystem<engine::Input>();
    // Tested before the pad and key cases, so Escape cancels a pad wait too and can never itself
    // be chosen as a binding here.
    if (input.physicalKeyPressedThisFrame() == engine::Key::Escape) {
        waiting_ = {};
        ShowMessage("Nothing changed.");
        RefreshBindingLabels();
        return;
    }
    std::string refused;
    if (waiting_.pad) {
        const engine::GamepadButton button = input.physicalGamepadButtonPressedThisFrame();
        // Count and, below, Key::None mean that nothing was pressed this frame, so the wait goes
        // on.
        if (button == engine::GamepadButton::Count) return;
        const auto& row = ControlBindings::PadRows()[static_cast<size_t>(waiting_.row)];
        // An empty string means the move was accepted; otherwise it holds the reason, which is
        // shown to the player as it is. A refused move is neither applied nor saved.
        refused = settings_.bindings.RebindButton(row.gameButton, button);
        if (refused.empty()) ShowMessage(fmt::format("{0}: {1}", row.uses, engine::GamepadButtonName(button)));
    } else {
        const engine::Key key = input.physicalKeyPressedThisFrame();
        if (key == engine::Key::None) return;
        const auto& row = ControlBindings::KeyRows()[static_cast<size_t>(waiting_.row)];
        refused = settings_.bindings.RebindKey(row.gameKey, key);
        if (refused.empty()) ShowMessage(fmt::format("{0}: {1}", row.uses, engine::KeyName(key)));
    }
    // Cleared before the labels are refreshed, or the row would go on showing "press…". A refusal
    // ends the wait too, so the player has to click the binding again to try another key.
    waiting_ = {};
    if (!refused.empty()) {
        ShowMessage(refused);
    } else {
        // Comes after the message naming the new binding, so that a failed save can replace it
        // with its own.
        Changed(true);
    }
    RefreshBindingLabels();
}

// The one way from a changed control to the game and the disk: the running game first, then the
// store, then the file. Pass true only when the bindings changed, since applying them lets go of
// held keys; sliders and switches pass false.
void SettingsScreen::Changed(bool bindings) {
    // The slider's copy overwrites the real percentage on every change, whichever control caused
    // it. Code that sets renderScalePercent directly must therefore set renderScaleShown_ as well
    // before calling this.
    settings_.renderScalePercent = static_cast<int>(std::lround(renderScaleShown_));
    settings_.ApplyTo(engine(), controlCanvases, opacityGroups_, bindings);
    engine::SettingsStore* store = engine::SettingsService::CurrentStore();
    if (!store) return;  // a game without a settings store plays on what is set now and keeps nothing
    settings_.WriteTo(*store);
    if (!store->Save()) ShowMessage("The settings could not be saved (see the log).");
}

void SettingsScreen::ResetToDefaults() {
    // Assigned into the existing object, so the addresses that the rows keep of its members stay
    // good.
    settings_ = PlayerSettings{};
    // Without this, a slider left at 60 would make Changed write 60 over the default of 100 that
    // was just restored.
    renderScaleShown_ = static_cast<float>(settings_.renderScalePercent);
    waiting_ = {};
    Changed(true);
    // The rows are told by hand, because assigning the struct does not go through their controls.
    for (auto& refresh : refreshers_) refresh();
    RefreshBindingLabels();
    ShowMessage("Everything is back to its default.");
}

void SettingsScreen::ShowMessage(const std::string& text) {
    if (messageText) messageText->text = text;
}

// ---- rows ----

void SettingsScreen::ClearRows(RectTransform* column) {
    if (!column) return;
    // Walks a copy of the child list, so destroying children cannot disturb the loop.
    for (engine::Transform* child : std::vector<engine::Transform*>(column->transform().children())) {
        engine().Destroy(child->gameObject());
    }
}

// Makes the strip shared by option and binding rows: as wide as its column, fixed in height and
// hung from its top edge. Each row gets offset 0, so stacking them is left to the column. The name
// on the left takes up to 55 % of the width, and callers put their control at the right.
GameObject& SettingsScreen::Row(RectTransform& column, const std::string& label, float height) {
    GameObject& row = engine().CreateObject(label, &column.transform());
    auto& rect = Place(row, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, height});
    rect.pivot = {0.5f, 1.0f};
    auto& background = row.AddComponent<engine::Image>();
    background.color = kRowColour;
    background.cornerRadius = 8.0f;
    background.raycastTarget = false;
    Label(engine(), row, label, height >= kOptionRowHeight ? 26.0f : 22.0f, engine::TextAlignment::MiddleLeft,
          {0.0f, 0.0f}, {0.55f, 1.0f}, {14.0f, 0.0f}, {-14.0f, 0.0f});
    return row;
}

// Anchored to the middle of the row's right edge, so a negative x in `at` moves it inwards. Pass
// `label` to receive the text object when the caption has to change later, or null when it is
// fixed.
engine::Button& SettingsScreen::SmallButton(GameObject& row, const std::string& text, Vector2 at, Vector2 size,
                                            engine::Text** label) {
    GameObject& object = engine().CreateObject("Button", &row.transform());
    Place(object, {1.0f, 0.5f}, {1.0f, 0.5f}, at, size);
    auto& image = object.AddComponent<engine::Image>();
    image.color = kControlColour;
    image.cornerRadius = 8.0f;
    auto& button = object.AddComponent<engine::Button>();
    engine::Text& shown = Label(engine(), object, text, 22.0f, engine::TextAlignment::MiddleCenter, {0.0f, 0.0f},
                                {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    if (label) *label = &shown;
    return button;
}

// `value` is kept by address and must outlive the row, so pass a member, never a local. One
// refresh function draws the row for all three occasions: when it is built, when the screen opens
// or resets, and when the slider moves.
void SettingsScreen::SliderRow(const std::string& label, float low, float high, bool whole, float& value,
                               const std::function<std::string(float)>& show) {
    if (!optionRows) return;
    GameObject& row = Row(*optionRows, label, kOptionRowHeight);
    GameObject& track = engine().CreateObject("Slider", &row.transform());
    Place(track, {1.0f, 0.5f}, {1.0f, 0.5f}, {-250.0f, 0.0f}, {320.0f, 30.0f});
    auto& trackImage = track.AddComponent<engine::Image>();
    trackImage.color = kControlColour;
    trackImage.cornerRadius = 6.0f;
    auto& slider = track.AddComponent<engine::Slider>();
    slider.minValue = low;
    slider.maxValue = high;
    slider.wholeNumbers = whole;
    GameObject& fillObject = engine().CreateObject("Fill", &track.transform());
    Place(fillObject, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& fill = fillObject.AddComponent<engine::Image>();
    fill.color = kFillColour;
    fill.cornerRadius = 6.0f;
    // Lets the pointer through to the track beneath, which carries the slider.
    fill.raycastTarget = false;
    engine::Text& shown = Label(engine(), row, "", 24.0f, engine::TextAlignment::MiddleRight, {1.0f, 0.0f},
                                {1.0f, 1.0f}, {-14.0f - 40.0f, 0.0f}, {80.0f, 0.0f});
    float* target = &value;  // a member of settings_, which lives as long as this screen
    auto refresh = [sliderRef = engine::Ref<engine::Slider>(&slider), fillRef = engine::Ref<engine::Image>(&fill),
                    shownRef = engine::Ref<engine::Text>(&shown), target, show] {
        // The function is copied into the listener and the refresh list, so it may outlive the
        // row's objects; it then does nothing.
        if (!sliderRef || !fillRef || !shownRef) return;
        // Set without notifying, or each refresh would call the listener below, which refreshes
        // again and saves. It has to come before the next line, which reads the fill from the
        // slider's new position: a volume of 0.8 on 0 .. 1 fills 0.8 of the track.
        sliderRef->SetValueWithoutNotify(*target);
        fillRef->fillAmount = sliderRef->normalizedValue();
        shownRef->text = show(*target);
    };
    refresh();
    refreshers_.push_back(refresh);
    slider.onValueChanged.AddListener([this, target, refresh](float changed) {
        *target = changed;
        refresh();
        Changed(false);
    });
}

// Works like SliderRow with a button in place of the slider: a click flips the value, redraws the
// caption, then applies and saves. The caption starts empty and is filled by the first refresh.
void SettingsScreen::SwitchRow(const std::string& label, bool& value) {
    if (!optionRows) return;
    GameObject& row = Row(*optionRows, label, kOptionRowHeight);
    engine::Text* shown = nullptr;
    engine::Button& button = SmallButton(row, "", {-100.0f, 0.0f}, {160.0f, 44.0f}, &shown);
    bool* target = &value;
    auto refresh = [shownRef = engine::Ref<engine::Text>(shown), target] {
        if (shownRef) shownRef->text = *target ? "ON" : "OFF";
    };
    refresh();
    refreshers_.push_back(refresh);
    button.onClick.AddListener([this, target, refresh] {
        *target = !*target;
        refresh();
        Changed(false);
    });
}

// For rows that do something instead of holding a value, so there is nothing to refresh and no
// call to Changed; the action does its own saving.
void SettingsScreen::ActionRow(const std::string& label, const std::string& caption, std::function<void()> action) {
    if (!optionRows) return;
    GameObject& row = Row(*optionRows, label, kOptionRowHeight);
    engine::Button& button = SmallButton(row, caption, {-100.0f, 0.0f}, {160.0f, 44.0f}, nullptr);
    button.onClick.AddListener(std::move(action));
}

// A button that steps through the choices in the order given and wraps round. An empty list makes
// no row, since front() needs at least one entry.
void SettingsScreen::ChoiceRow(const std::string& label, const std::vector<int>& choices, int& value,
                               const std::function<std::string(int)>& show) {
    if (!optionRows || choices.empty()) return;
    GameObject& row = Row(*optionRows, label, kOptionRowHeight);
    engine::Text* shown = nullptr;
    engine::Button& button = SmallButton(row, "", {-100.0f, 0.0f}, {160.0f, 44.0f}, &shown);
    int* target = &value;
    auto refresh = [shownRef = engine::Ref<engine::Text>(shown), target, show] {
        if (shownRef) shownRef->text = show(*target);
    };
    refresh();
    refreshers_.push_back(refresh);
    button.onClick.AddListener([this, target, refresh, choices] {
        // With 30, 60, 120, 0 a click on 60 gives 120 and a click on 0 goes back to 30. A value
        // not in the list also goes to the first choice.
        auto at = std::find(choices.begin(), choices.end(), *target);
        *target = (at == choices.end() || at + 1 == choices.end()) ? choices.front() : *(at + 1);
        refresh();
        Changed(false);
    });
}

void SettingsScreen::BuildOptionRows() {
    ClearRows(optionRows.get());
    // Goes together with clearing the rows: the old functions belong to rows that are being
    // destroyed, and keeping them would make the list grow with every rebuild.
    refreshers_.clear();
    PlayerSettings& s = settings_;
    SliderRow("Look sensitivity", PlayerSettings::kLookMin, PlayerSettings::kLookMax, false, s.lookSensitivity, Times);
    SwitchRow("Invert look", s.invertLook);
    SwitchRow("Camera follows the vehicle", s.cameraFollowsVehicle);
    SliderRow("Pad steering", PlayerSettings::kSteerMin, PlayerSettings::kSteerMax, false, s.steeringSensitivity,
              Times);
    SliderRow("Master volume", 0.0f, 1.0f, false, s.masterVolume, Percent);
    SliderRow("Music volume", 0.0f, 1.0f, false, s.musicVolume, Percent);
    SliderRow("Effects volume", 0.0f, 1.0f, false, s.effectsVolume, Percent);
    SwitchRow("Full screen", s.fullscreen);
    SwitchRow("Vsync", s.vsync);
    ChoiceRow("Frame-rate cap", {30, 60, 120, 0}, s.frameRateCap,
              [](int cap) { return cap == 0 ? std::string("unlimited") : fmt::format("{0} fps", cap); });
    // The render scale is a whole percentage, kept as one; the slider works on a copy (see Changed).
    renderScaleShown_ = static_cast<float>(s.renderScalePercent);
    // The whole-number slider hands over values such as 75.0, so the cast to int in the caption
    // loses nothing.
    SliderRow("Render scale", 50.0f, 100.0f, true, renderScaleShown_,
              [](float v) { return fmt::format("{0} %", static_cast<int>(v)); });
    ChoiceRow("Graphics quality", {0, 1}, s.graphicsQuality,
              [](int quality) { return std::string(quality == 0 ? "low" : "high"); });
    SliderRow("Controls opacity", PlayerSettings::kOpacityMin, 1.0f, false, s.controlsOpacity, Percent);
    SliderRow("Controls size", PlayerSettings::kSizeMin, PlayerSettings::kSizeMax, false, s.controlsSize, Times);
    ActionRow("Show hints again", "SHOW", [this] { ShowHintsAgain(); });
}

// The first-run hints come back: the store forgets which were shown, and the hints of the running scene (none
// in the menu) start over.
void SettingsScreen::ShowHintsAgain() {
    if (engine::SettingsStore* store = engine::SettingsService::CurrentStore()) {
        store->DeleteKey(FirstRunHints::kSeenKey);
        store->Save();
    }
    for (FirstRunHints* hints : engine().FindObjectsOfType<FirstRunHints>()) hints->ShowHintsAgain();
    ShowMessage("The hints will show again as each thing comes up.");
}

// Builds one row for each entry of the key or pad table, whichever is chosen, so row number, label
// number and table index are the same. TakeWaitingInput and RefreshBindingLabels both rely on
// that.
void SettingsScreen::BuildBindingRows() {
    ClearRows(bindingRows.get());
    ClearRows(bindingRowsMore.get());
    bindingLabels_.clear();
    if (!bindingRows) return;
    if (bindingsTitle) bindingsTitle->text = showingPad_ ? "GAMEPAD" : "KEYBOARD";
    const size_t count = showingPad_ ? ControlBindings::PadRows().size() : ControlBindings::KeyRows().size();
    // An odd count puts the extra row in the first column: 15 rows split into 8 and 7. Without a
    // second column the first takes them all, so the lambda below never reaches for the missing
    // one.
    const size_t firstColumn = bindingRowsMore ? (count + 1) / 2 : count;
    auto add = [this, firstColumn](const std::string& uses, int index, bool pad) {
        RectTransform& column = static_cast<size_t>(index) < firstColumn ? *bindingRows : *bindingRowsMore;
        GameObject& row = Row(column, uses, kBindingRowHeight);
        engine::Text* shown = nullptr;
        engine::Button& button = SmallButton(row, "", {-95.0f, 0.0f}, {170.0f, 38.0f}, &shown);
        bindingLabels_.emplace_back(shown);
        button.onClick.AddListener([this, index, pad] {
            // Only one binding can wait at a time. Clicking another row moves the wait there, and
            // the refresh puts the first row's key name back.
            waiting_ = {true, pad, index};
            ShowMessage(pad ? "Press the pad button for it (Esc cancels)" : "Press the key for it (Esc cancels)");
            RefreshBindingLabels();
        });
    };
    if (showingPad_) {
        const auto& rows = ControlBindings::PadRows();
        for (size_t i = 0; i < rows.size(); ++i) add(rows[i].uses, static_cast<int>(i), true);
    } else {
        const auto& rows = ControlBindings::KeyRows();
        for (size_t i = 0; i < rows.size(); ++i) add(rows[i].uses, static_cast<int>(i), false);
    }
    RefreshBindingLabels();
}

// Reads the names afresh from the bindings for all rows, so a rebinding that affects more than one
// row is shown in full.
void SettingsScreen::RefreshBindingLabels() {
    for (size_t i = 0; i < bindingLabels_.size(); ++i) {
        engine::Text* label = bindingLabels_[i].get();
        if (!label) continue;
        const bool waitingHere = waiting_.active && waiting_.pad == showingPad_ && waiting_.row == static_cast<int>(i);
        if (waitingHere) {
            label->text = "press…";
            continue;
        }
        label->text =
            showingPad_
                ? std::string(engine::GamepadButtonName(
                      settings_.bindings.PhysicalButtonOf(ControlBindings::PadRows()[i].gameButton)))
                : std::string(engine::KeyName(settings_.bindings.PhysicalKeyOf(ControlBindings::KeyRows()[i].gameKey)));
    }
}

// The wait is dropped before the rows change, because its row number belongs to the table that was
// on show. The pad version below does the same.
void SettingsScreen::ShowKeyBindings() {
    showingPad_ = false;
    waiting_ = {};
    BuildBindingRows();
}

void SettingsScreen::ShowPadBindings() {
    showingPad_ = true;
    waiting_ = {};
    BuildBindingRows();
}

// Only the links to the scene's objects and the actions are listed; the settings themselves and
// the waiting and pause state stay out, as they are worked out while the game runs.
void SettingsScreen::Reflect(engine::TypeBuilder<SettingsScreen>& type) {
    using S = SettingsScreen;
    type.Field("panel", &S::panel)
        .Field("optionRows", &S::optionRows)
        .Field("bindingRows", &S::bindingRows)
        .Field("bindingRowsMore", &S::bindingRowsMore)
        .Field("messageText", &S::messageText)
        .Field("bindingsTitle", &S::bindingsTitle)
        .Field("controlCanvases", &S::controlCanvases)
        .Method("Open", &S::Open)
        .Method("Close", &S::Close)
        .Method("ShowKeyBindings", &S::ShowKeyBindings)
        .Method("ShowPadBindings", &S::ShowPadBindings)
        .Method("ResetToDefaults", &S::ResetToDefaults)
        .Method("ShowHintsAgain", &S::ShowHintsAgain);
}

ENGINE_REGISTER_AS(SettingsScreen, "SettingsScreen")

}  // namespace game
