// The loading scene's screen: loads the scene SceneLoader names in the background, shows a progress bar, a
// percentage and an animated "Loading" caption, and lets the new scene take over half a second after it is
// ready. Both of its sequences wait in real time, so a pause left on (time scale 0) cannot hold them. A scene that
// fails to load is not left at "100%": the screen says what went wrong and goes back to the main menu.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/scenes/AsyncOperation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace game {

class SimpleLoadingScreen final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SimpleLoadingScreen, engine::Behaviour)

    engine::Ref<engine::Image> backgroundImage;    // the backdrop; not touched by code
    engine::Ref<engine::Text> loadingText;         // the animated caption; required
    engine::Ref<engine::Slider> progressBar;       // 0..1; optional
    engine::Ref<engine::Text> progressPercentage;  // "50%"; optional
    engine::Ref<engine::Text> errorText;           // what went wrong when the load fails; optional
    engine::Ref<engine::Text> backText;            // the way back to the menu after a failed load; optional

    // Real seconds a failed load stays on screen before the main menu comes back (Escape: at once).
    static constexpr float kBackToMenuSeconds = 8.0f;

    // Cycles the caption through "Loading", "Loading.", "Loading..", "Loading..." every 0.3 s of real time.
    engine::Sequence AnimateLoadingText();
    // Waits 0.5 s, loads the scene with its activation held, shows the progress each frame and releases the
    // activation 0.5 s after the load reaches 0.9.
    engine::Sequence LoadSceneAsync();

    // Shows a load progress (0..1 of the operation, which stops at 0.9 while held) on the bar and the label.
    void ShowProgress(float operationProgress);
    // After a failed load: the caption says so, the error is shown, and after kBackToMenuSeconds of real time
    // or at Escape the main menu is loaded.
    engine::Sequence BackToMenuAfterFailure();

    static void Reflect(engine::TypeBuilder<SimpleLoadingScreen>& type);

protected:
    void Start() override;

private:
    std::string sceneName;
    std::shared_ptr<engine::AsyncOperation> operation;
    engine::SequenceHandle caption;
};

}  // namespace game
