// The house ad's panel: built once, hidden, and refreshed every frame an ad is up.
#include "ads/HouseAdPanel.h"

#include "driving/DisplayText.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/AdsService.h"
#include "platform/services/HouseAdsService.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace game {

namespace {

// Builds the house ad's panel from UI objects and keeps it in step with the ads service. Awake
// creates the objects once and leaves them switched off; each Update then runs Refresh, which
// copies the service's state onto them. The service holds the countdown and the reward progress,
// so no time is counted here. A press on the close button goes through CloseAd to the service and
// on into another Refresh.
constexpr engine::Color kBackdropColor{0.02f, 0.03f, 0.05f, 0.92f};
constexpr engine::Color kCardColor{0.95f, 0.78f, 0.2f, 1.0f};
constexpr engine::Color kInkColor{0.12f, 0.09f, 0.05f, 1.0f};
constexpr engine::Color kCloseColor{0.15f, 0.15f, 0.15f, 0.95f};
constexpr engine::Color kRewardColor{0.2f, 0.6f, 0.25f, 1.0f};

// Leaves the anchors at the component's defaults, which is why the stretched backdrop sets up its
// own rectangle instead.
engine::RectTransform& Rect(engine::GameObject& object, engine::Vector2 at, engine::Vector2 size) {
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
}

engine::Text& Label(engine::Engine& world, engine::Transform& parent, const std::string& name, engine::Vector2 at,
                    engine::Vector2 size, int fontSize, engine::Color color) {
    engine::GameObject& object = world.CreateObject(name, &parent);
    Rect(object, at, size);
    auto& text = object.AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAlignment::MiddleCenter;
    text.color = color;
    // Labels let touches through; otherwise the one on the close button could take the press meant
    // for the button.
    text.raycastTarget = false;
    return text;
}

}  // namespace

void HouseAdPanel::Awake() { BuildPanel(); }

// A backdrop over the whole screen, a card in the middle, the close button in the card's top-right corner.
void HouseAdPanel::BuildPanel() {
    engine::Engine& world = engine();
    engine::GameObject& backdrop = world.CreateObject("HouseAd", &transform());
    auto& full = backdrop.AddComponent<engine::RectTransform>();
    // Anchors in opposite corners with no extra size stretch the backdrop to its parent, whatever
    // the screen size.
    full.anchorMin = {0.0f, 0.0f};
    full.anchorMax = {1.0f, 1.0f};
    full.sizeDelta = {0.0f, 0.0f};
    backdrop.AddComponent<engine::Image>().color = kBackdropColor;  // takes the touches meant for the game
    // Everything else hangs below the backdrop, so switching this one object shows or hides the
    // whole ad.
    panel.Reset(&backdrop);

    engine::GameObject& card = world.CreateObject("Card", &backdrop.transform());
    Rect(card, {0.0f, 0.0f}, {1300.0f, 720.0f});
    card.AddComponent<engine::Image>().color = kCardColor;
    Label(world, card.transform(), "Sponsored", {0.0f, 300.0f}, {1200.0f, 60.0f}, 26, kInkColor).text = "AD";
    // Offsets count from the card's centre, y upwards. The headline at 170 with height 140 spans
    // 100 to 240 and the message at -10 with height 180 spans -100 to 80, which leaves a gap of
    // 20; check such sums when moving a row.
    headlineText.Reset(&Label(world, card.transform(), "Headline", {0.0f, 170.0f}, {1200.0f, 140.0f}, 72, kInkColor));
    messageText.Reset(&Label(world, card.transform(), "Message", {0.0f, -10.0f}, {1200.0f, 180.0f}, 38, kInkColor));
    statusText.Reset(&Label(world, card.transform(), "Status", {0.0f, -230.0f}, {1200.0f, 70.0f}, 32, kInkColor));

    engine::GameObject& bar = world.CreateObject("RewardBar", &card.transform());
    Rect(bar, {0.0f, -300.0f}, {900.0f, 30.0f});
    auto& barImage = bar.AddComponent<engine::Image>();
    barImage.color = kRewardColor;
    barImage.raycastTarget = false;
    rewardBar.Reset(&barImage);

    engine::GameObject& close = world.CreateObject("CloseAdButton", &card.transform());
    Rect(close, {560.0f, 270.0f}, {200.0f, 110.0f});
    close.AddComponent<engine::Image>().color = kCloseColor;
    auto& button = close.AddComponent<engine::Button>();
    Label(world, close.transform(), "Label", {0.0f, 0.0f}, {200.0f, 110.0f}, 30, engine::kColorWhite).text = "✖ CLOSE";
    const engine::Ref<HouseAdPanel> self(this);
    button.onClick.AddListener([self] {
        if (HouseAdPanel* ad = self.get()) ad->CloseAd();
    });
    closeButton.Reset(&button);
    // Hidden only after it is complete; Refresh switches it on when the service reports a visible
    // ad.
    backdrop.SetActive(false);
}

engine::HouseAdsService* HouseAdPanel::House() const {
    engine::AdsService* service = engine::AdsService::Of(engine());
    // Null both without an ads service and when that service has no house ads; callers treat the
    // two alike.
    return service ? service->houseAds() : nullptr;
}

// Reads the object and not the service, so the answer is as of the last Refresh.
bool HouseAdPanel::isShown() const { return panel && panel->activeSelf(); }

void HouseAdPanel::CloseAd() {
    if (engine::HouseAdsService* house = House()) house->Close();
    // Shows the result of the close at once instead of at the next Update.
    Refresh();
}

void HouseAdPanel::Update() { Refresh(); }

void HouseAdPanel::Refresh() {
    if (!panel) return;
    engine::HouseAdsService* house = House();
    const bool visible = house && house->Panel().isVisible;
    // Switches only on a difference, so frames without a change leave the object alone.
    if (panel->activeSelf() != visible) panel->SetActive(visible);
    if (!visible) return;
    const engine::HouseAdsPanel& ad = house->Panel();
    // Copied on every refresh, so a new headline or message set while the ad is up appears too.
    if (headlineText) headlineText->text = headline;
    if (messageText) messageText->text = message;
    if (statusText) statusText->text = StatusText();
    if (closeButton) closeButton->gameObject().SetActive(ad.canClose);
    if (rewardBar) {
        const bool rewarded = ad.format == engine::AdFormat::Rewarded;
        // The bar belongs to rewarded ads; the same objects serve both formats, so it is switched
        // each time.
        rewardBar->gameObject().SetActive(rewarded);
        rewardBar->fillAmount = ad.rewardProgress;
    }
}

std::string HouseAdPanel::StatusText() const {
    engine::HouseAdsService* house = House();
    if (!house || !house->Panel().isVisible) return {};
    const engine::HouseAdsPanel& ad = house->Panel();
    // The order matters: an earned reward is announced before the offer to skip is considered. A
    // rewarded ad with neither an earned reward nor an open close button falls through to the
    // countdown.
    if (ad.format == engine::AdFormat::Rewarded) {
        if (ad.isRewardEarned) return "🎁 Reward earned! Close the ad to collect it";
        if (ad.canClose) return "Keep watching for your reward, or close to skip it";
    }
    if (!ad.canClose) {
        // Rounds up, so 2.1 seconds left reads as 3 and 0.2 as 1, and the line does not reach 0
        // while time remains.
        const float seconds = std::ceil(ad.closeCountdownSeconds);
        return "You can close this ad in " + DisplayText::Rounded(seconds, " s");
    }
    // Only other formats get here, as a rewarded ad that can be closed has already returned above.
    return "Tap ✖ CLOSE to get back to the game";
}

void HouseAdPanel::Reflect(engine::TypeBuilder<HouseAdPanel>& type) {
    type.Field("headline", &HouseAdPanel::headline)
        .Field("message", &HouseAdPanel::message)
        .Method("CloseAd", &HouseAdPanel::CloseAd);
}

ENGINE_REGISTER_AS(HouseAdPanel, "HouseAdPanel")

}  // namespace game
