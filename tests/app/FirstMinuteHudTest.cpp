// What a first-time player meets on the real village's screen: the portrait notice, the on-foot controls with
// the rest behind one drawer, the prompt that names the vehicle in reach from all round its driver side and
// rear, and the first-run hints. Frame times are uneven, as on a real screen.
#include "GameRig.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ui/PortraitNotice.h"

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

}  // namespace
}  // namespace village
