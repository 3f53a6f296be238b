// The loading screen's two sequences.
#include "ui/SimpleLoadingScreen.h"

#include "core/DisplayText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/scenes/SceneManager.h"
#include "ui/SceneLoader.h"

namespace game {

namespace {
// The four captions at this step make one cycle of 1.2 seconds of real time.
constexpr float kCaptionStepSeconds = 0.3f;
constexpr float kWaitBeforeLoadSeconds = 0.5f;
constexpr float kHoldWhenReadySeconds = 0.5f;
// The platform's load progress stops here while the activation is held back.
constexpr float kReadyProgress = 0.9f;
}  // namespace

void SimpleLoadingScreen::Start() {
    // A pause left on at time scale 0 does not carry into loading.
    engine().time().timeScale = 1.0f;
    StartSequence(AnimateLoadingText());
    StartSequence(LoadSceneAsync());
}

// Loops with no exit of its own, so the caption keeps moving whatever LoadSceneAsync does, even
// after that has given up on an empty target.
engine::Sequence SimpleLoadingScreen::AnimateLoadingText() {
    const std::string baseText = "Loading";
    for (;;) {
        for (const char* dots : {"", ".", "..", "..."}) {
            if (loadingText) loadingText->text = baseText + dots;
            co_await engine::WaitRealSeconds(kCaptionStepSeconds);
        }
    }
}

engine::Sequence SimpleLoadingScreen::LoadSceneAsync() {
    // LoadSceneWithLoading sets the target before it opens the loading scene, so it can be read at
    // once here.
    sceneName = SceneLoader::sceneToLoad(engine());
    if (sceneName.empty()) {
        engine::log::Error("❌ SceneLoader.sceneToLoad is empty. Scene can't be loaded.");
        co_return;
    }
    co_await engine::WaitRealSeconds(kWaitBeforeLoadSeconds);
    operation = engine::SceneManager::LoadSceneAsync(sceneName);
    // Set before the first wait after the load begins, so the new scene cannot take over until the
    // hold below has passed.
    operation->SetAllowSceneActivation(false);
    while (!operation->isDone()) {
        ShowProgress(operation->progress());
        // With activation held back isDone() stays false, so this branch is the only way out of
        // the loop.
        if (operation->progress() >= kReadyProgress) {
            co_await engine::WaitRealSeconds(kHoldWhenReadySeconds);
            operation->SetAllowSceneActivation(true);
        }
        co_await engine::NextFrame();
    }
}

void SimpleLoadingScreen::ShowProgress(float operationProgress) {
    // Rescales so that the held-back maximum reads as full: 0.45 / 0.9 gives 0.5, shown as 50%,
    // and 0.9 gives 100%; progress beyond that is clamped to 1.
    const float p = engine::math::Clamp01(operationProgress / kReadyProgress);
    if (progressBar) progressBar->SetValue(p);
    if (progressPercentage) progressPercentage->text = DisplayText::Rounded(p * 100.0f, "%");
}

void SimpleLoadingScreen::Reflect(engine::TypeBuilder<SimpleLoadingScreen>& type) {
    using S = SimpleLoadingScreen;
    // sceneName and operation are left out, being run-time state that LoadSceneAsync fills.
    type.Field("backgroundImage", &S::backgroundImage)
        .Field("loadingText", &S::loadingText)
        .Field("progressBar", &S::progressBar)
        .Field("progressPercentage", &S::progressPercentage)
        .Method("AnimateLoadingText", &S::AnimateLoadingText)
        .Method("LoadSceneAsync", &S::LoadSceneAsync);
}

ENGINE_REGISTER_AS(SimpleLoadingScreen, "SimpleLoadingScreen")

}  // namespace game
