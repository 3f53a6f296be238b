// Draws the house ad on screen while one is shown: a full-screen panel over everything (it takes every touch
// below it), the ad's headline and text, the close countdown and, once it has run out, the close button; a
// rewarded ad also shows how far the reward is. Sits on an object with a Canvas and a RectTransform.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace engine {
class HouseAdsService;
}

namespace game {

class HouseAdPanel final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(HouseAdPanel, engine::Behaviour)

    std::string headline = "🚜 Village Farm Supply";
    std::string message = "New tractors, trailers and tyres every week!";  // one line: labels do not wrap

    // The close button's action: closes the ad once its countdown is over.
    void CloseAd();
    bool isShown() const;
    // What the countdown line says now ("You can close this ad in 3 s", ...); empty while hidden.
    std::string StatusText() const;

    static void Reflect(engine::TypeBuilder<HouseAdPanel>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::HouseAdsService* House() const;
    void BuildPanel();
    void Refresh();

    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Text> headlineText;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Image> rewardBar;
    engine::Ref<engine::Button> closeButton;
};

}  // namespace game
