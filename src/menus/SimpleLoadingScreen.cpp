// The loading screen's two sequences.
#include "menus/SimpleLoadingScreen.h"

#include "driving/DisplayText.h"
#include "menus/SceneLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/scenes/SceneManager.h"

#include <cmath>
#include <filesystem>

namespace game {

namespace {
constexpr float kCaptionStepSeconds = 0.3f;
constexpr float kWaitBeforeLoadSeconds = 0.5f;
constexpr float kHoldWhenReadySeconds = 0.5f;
// The platform's load progress stops here while the activation is held back.
constexpr float kReadyProgress = 0.9f;
constexpr const char* kMenuScene = "MainMenu";
// Longest error shown on the screen, characters: one line of the label, the file named without its folders.
constexpr size_t kShownErrorChars = 140;

// The first error of a failed load as the screen shows it; the log has it whole.
std::string ErrorForScreen(const std::vector<std::string>& errors) {
    if (errors.empty()) return {};
    std::string first = errors.front();
    const size_t place = first.find(": ");
    const size_t folder = first.rfind('/', place);
    if (place != std::string::npos && folder != std::string::npos) first.erase(0, folder + 1);
    if (first.size() > kShownErrorChars) {
        size_t cut = kShownErrorChars - 3;
        while (cut > 0 && (static_cast<unsigned char>(first[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        first = first.substr(0, cut) + "...";
    }
    return first;
}
}  // namespace

void SimpleLoadingScreen::Start() {
    // A pause left on at time scale 0 does not carry into loading.
    engine().time().timeScale = 1.0f;
    caption = StartSequence(AnimateLoadingText());
    StartSequence(LoadSceneAsync());
}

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
    sceneName = SceneLoader::sceneToLoad(engine());
    if (sceneName.empty()) {
        engine::log::Error("❌ SceneLoader.sceneToLoad is empty. Scene can't be loaded.");
        co_return;
    }
    co_await engine::WaitRealSeconds(kWaitBeforeLoadSeconds);
    operation = engine::SceneManager::LoadSceneAsync(sceneName);
    operation->SetAllowSceneActivation(false);
    while (!operation->isDone()) {
        ShowProgress(operation->progress());
        if (operation->progress() >= kReadyProgress) {
            co_await engine::WaitRealSeconds(kHoldWhenReadySeconds);
            operation->SetAllowSceneActivation(true);
        }
        co_await engine::NextFrame();
    }
    if (operation->failed()) co_await BackToMenuAfterFailure();
}

engine::Sequence SimpleLoadingScreen::BackToMenuAfterFailure() {
    caption.Stop();
    // A scene asked for by its file is named by the file's name alone.
    const std::string shownName =
        sceneName.ends_with(".json") ? std::filesystem::path(sceneName).stem().string() : sceneName;
    if (loadingText) loadingText->text = "❌ " + shownName + " could not be loaded";
    if (progressBar) progressBar->gameObject().SetActive(false);
    if (errorText) errorText->text = ErrorForScreen(operation->errors());
    const double until = engine().time().realtimeSinceStartup + kBackToMenuSeconds;
    while (engine().time().realtimeSinceStartup < until && !engine::Input::GetKeyDown(engine::Key::Escape)) {
        const int left = static_cast<int>(std::ceil(until - engine().time().realtimeSinceStartup));
        if (backText) backText->text = "Back to the menu in " + std::to_string(left) + " s · Escape: now";
        co_await engine::NextFrame();
    }
    engine::SceneManager::LoadScene(kMenuScene);
}

void SimpleLoadingScreen::ShowProgress(float operationProgress) {
    const float p = engine::math::Clamp01(operationProgress / kReadyProgress);
    if (progressBar) progressBar->SetValue(p);
    if (progressPercentage) progressPercentage->text = DisplayText::Rounded(p * 100.0f, "%");
}

void SimpleLoadingScreen::Reflect(engine::TypeBuilder<SimpleLoadingScreen>& type) {
    using S = SimpleLoadingScreen;
    type.Field("backgroundImage", &S::backgroundImage)
        .Field("loadingText", &S::loadingText)
        .Field("progressBar", &S::progressBar)
        .Field("progressPercentage", &S::progressPercentage)
        .Field("errorText", &S::errorText)
        .Field("backText", &S::backText)
        .Method("AnimateLoadingText", &S::AnimateLoadingText)
        .Method("LoadSceneAsync", &S::LoadSceneAsync);
}

ENGINE_REGISTER_AS(SimpleLoadingScreen, "SimpleLoadingScreen")

}  // namespace game
