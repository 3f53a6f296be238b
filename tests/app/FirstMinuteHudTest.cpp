// What a first-time player meets on the real village's screen: the portrait notice, the on-foot controls with
// the rest behind one drawer, the prompt that names the vehicle in reach from all round its driver side and
// rear, and the first-run hints. Frame times are uneven, as on a real screen.
#include "GameRig.h"

#include "implements/HitchGuide.h"
#include "menus/FirstRunHints.h"
#include "menus/HudDrawer.h"
#include "menus/PortraitNotice.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleEnterExitManager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace village {
namespace {

// Every shown label under `root`, with its height on the screen in pixels.
std::vector<std::pair<std::string, float>> ShownLabels(engine::GameObject& root) {
    std::vector<std::pair<std::string, float>> labels;
    const auto* canvas = root.GetComponentInParent<engine::Canvas>(true);
    for (auto* text : root.GetComponentsInChildren<engine::Text>(false)) {
        labels.emplace_back(text->gameObject().Path(), text->fontSize * canvas->scaleFactor());
    }
    return labels;
}

// Upright, the game asks to be turned, in letters a player reads at arm's length; turned back, the notice goes.
TEST(FirstMinuteHudTest, APortraitWindowShowsTheTurnTheScreenNotice) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.input().SetScreenSize(720, 1280);
    game.Seconds(0.2f);
    engine::GameObject& notice = game.Object("PortraitNoticeCanvas");
    ASSERT_TRUE(notice.GetComponent<game::PortraitNotice>()->isShown());
    const auto labels = ShownLabels(notice);
    ASSERT_GE(labels.size(), 2u);
    for (const auto& [path, pixels] : labels) EXPECT_GE(pixels, 14.0f) << path;
    game.input().SetScreenSize(1280, 720);
    game.Seconds(0.1f);
    EXPECT_FALSE(notice.GetComponent<game::PortraitNotice>()->isShown());
}

// The box the vehicle's colliders fill, in the vehicle's own frame (x right, z forward), metres.
struct Footprint {
    engine::Vector3 min{1e9f};
    engine::Vector3 max{-1e9f};
};
Footprint FootprintOf(engine::GameObject& vehicle) {
    Footprint box;
    for (auto* collider : vehicle.GetComponentsInChildren<engine::BoxCollider>(false)) {
        if (collider->isTrigger) continue;
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vector3 sign{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f};
            const engine::Vector3 world =
                collider->transform().TransformPoint(collider->center + collider->size * sign);
            const engine::Vector3 local = vehicle.transform().InverseTransformPoint(world);
            box.min = glm::min(box.min, local);
            box.max = glm::max(box.max, local);
        }
    }
    return box;
}

// A player standing 0.6 m out from a parked vehicle, anywhere along its driver side (the right, where its door
// is) or its rear, is offered that vehicle by name: four spots down the side from the front corner to the back,
// four across the back from the right corner to the left one.
TEST(FirstMinuteHudTest, ThePromptNamesTheVehicleFromAllAlongItsDriverSideAndRear) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    engine::GameObject& player = game.Object("Player");
    auto* mover = player.GetComponent<engine::CharacterController>();
    ASSERT_NE(mover, nullptr);
    mover->SetEnabled(false);  // placed by hand; the checks read only where the player stands
    engine::GameObject& button = game.Object("OnFootCanvas/EnterButton");
    const auto& prompt = *game.Object("OnFootCanvas/EnterButton/Label").GetComponent<engine::Text>();
    for (const char* path : {"Tractor", "Tractor (Heavy)", "Car", "Truck"}) {
        engine::GameObject& vehicle = game.Object(path);
        const auto* entry = vehicle.GetComponent<game::UniversalVehicleEnterExit>();
        const Footprint box = FootprintOf(vehicle);
        constexpr float kOut = 0.6f;
        std::vector<engine::Vector3> spots;
        for (int i = 0; i < 4; ++i) {
            const float t = static_cast<float>(i) / 3.0f;
            spots.push_back({box.max.x + kOut, 0.0f, glm::mix(box.max.z, box.min.z, t)});
            spots.push_back({glm::mix(box.max.x + kOut, box.min.x - kOut, t), 0.0f, box.min.z - kOut});
        }
        for (const engine::Vector3& spot : spots) {
            engine::Vector3 at = vehicle.transform().TransformPoint(spot);
            at.y = vehicle.transform().position().y + 0.1f;
            player.transform().SetPosition(at);
            game.Frame();
            const float reach = glm::distance(at, entry->enterPoint->position());
            EXPECT_TRUE(button.activeSelf()) << path << " from (" << spot.x << ", " << spot.z << "): " << reach
                                             << " m from the door, reach " << entry->activationDistance;
            EXPECT_EQ(prompt.text, std::string("E / ENTER: drive the ") + entry->DisplayName())
                << path << " from (" << spot.x << ", " << spot.z << ")";
        }
    }
}

// Backing the yard tractor onto the trailer: from the moment the player sits in it, a marker stands at the
// trailer's hitch and a line says to back up; in the hitch zone the line gives way to HITCH; hitched, both go.
TEST(FirstMinuteHudTest, AMarkerGuidesTheDriverToTheTrailersHitch) {
    GameRig game("Village", "HitchTowTipDetach.json");
    ASSERT_TRUE(game.loaded);
    auto* guide = game.Object("Trailer").GetComponent<game::HitchGuide>();
    ASSERT_NE(guide, nullptr);
    engine::GameObject& line = game.Object("Trailer/TrailerControls/BackUpHint");
    engine::GameObject& hitch = game.Object("Trailer/TrailerControls/AttachTrailerButton");
    game.Seconds(2.0f);
    EXPECT_FALSE(guide->isGuiding()) << "on foot";
    bool guided = false;
    bool lineGaveWayToHitch = false;
    game.Seconds(7.5f, [&] {
        guided = guided || (guide->isGuiding() && line.activeSelf());
        lineGaveWayToHitch = lineGaveWayToHitch || (hitch.activeSelf() && !line.activeSelf() && guide->isGuiding());
    });
    EXPECT_TRUE(guided);
    EXPECT_TRUE(lineGaveWayToHitch);
    game.Seconds(3.0f);  // hitched at 9.5 s
    EXPECT_FALSE(guide->isGuiding());
    EXPECT_FALSE(line.activeSelf());
}

// On foot the screen shows the main road; ☰ MORE brings the rest (the AI drivers, the cart, the music, the
// shell) and takes it away again. Hidden, the drawer's controls take no touch.
TEST(FirstMinuteHudTest, TheDrawerHoldsWhatIsNotNeededFirst) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    auto* drawer = game.Object("OnFootCanvas/MoreButton").GetComponent<game::HudDrawer>();
    ASSERT_NE(drawer, nullptr);
    const auto hit = [&](const char* path) {
        const auto corners = game.Object(path).GetComponent<engine::RectTransform>()->GetScreenCorners();
        const engine::Vector2 middle = (corners[0] + corners[2]) * 0.5f;
        for (const auto& result : engine::EventSystem::current()->RaycastAll(middle)) {
            if (result.gameObject.get() == &game.Object(path)) return true;
        }
        return false;
    };
    const char* drawn[] = {"OnFootCanvas/AllAIButton", "OnFootCanvas/CartButton", "OnFootCanvas/PickSongButton",
                           "OnFootCanvas/PlayPauseButton", "OnFootCanvas/ShellToggle"};
    for (const char* path : drawn) EXPECT_FALSE(hit(path)) << path << " shows before the drawer opens";
    EXPECT_TRUE(hit("OnFootCanvas/RunButton"));
    EXPECT_TRUE(hit("OnFootCanvas/SettingsButton"));
    game.ButtonAt("OnFootCanvas/MoreButton").Press();
    game.Frame();
    for (const char* path : drawn) EXPECT_TRUE(hit(path)) << path << " with the drawer open";
    game.ButtonAt("OnFootCanvas/MoreButton").Press();
    game.Frame();
    for (const char* path : drawn) EXPECT_FALSE(hit(path)) << path << " after the drawer closed";
}

// The first minute's hints on the real village: walking up to the tractor brings "get in" over the walking hint,
// getting in brings "drive", picking up speed brings "brake"; each once.
TEST(FirstMinuteHudTest, HintsComeAsEachThingMatters) {
    const nlohmann::json events = nlohmann::json::parse(R"({"clock": "game", "coordinates": "reference", "events": [
        {"at": 0.5, "hold": [260, 400], "for": 2.2},
        {"at": 6.0, "key": "E"},
        {"at": 7.0, "keyDown": "UpArrow"},
        {"at": 13.0, "keyUp": "UpArrow"}]})");
    GameRig game("Village", InlineScript{events, "hints"});
    ASSERT_TRUE(game.loaded);
    auto* hints = game.Object("HintCanvas").GetComponent<game::FirstRunHints>();
    ASSERT_NE(hints, nullptr);
    using Hint = game::FirstRunHints::Hint;
    std::vector<Hint> shown;
    game.Seconds(13.0f, [&] {
        if (hints->current() != Hint::Count && (shown.empty() || shown.back() != hints->current())) {
            shown.push_back(hints->current());
        }
    });
    EXPECT_EQ(shown, (std::vector<Hint>{Hint::Walk, Hint::GetIn, Hint::Drive, Hint::Brake}));
    const auto& text = *game.Object("HintCanvas/HintPanel/Text").GetComponent<engine::Text>();
    EXPECT_EQ(text.text, game::FirstRunHints::TextOf(Hint::Brake));
}

}  // namespace
}  // namespace village
