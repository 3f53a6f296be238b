// The UI hit test: every object under a point, topmost first, with the rules that take objects out.
#include "UiFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using uitest::UiFixture;

class HitTestTest : public UiFixture {
protected:
    // Under the screen centre, bottom to top: Panel, First, Second (with a non-hit Label), then Overlay on a
    // canvas with a higher sort order.
    GameObject& panel = Widget("Panel", {0, 0}, {1000, 800});
    GameObject& first = Widget("First", panel, {0, 0}, {200, 200});
    GameObject& second = Widget("Second", panel, {20, 0}, {200, 200});
    GameObject& label = MakeLabel();
    GameObject& overlayCanvas = MakeCanvas("OverlayCanvas", 5);
    GameObject& overlay = Widget("Overlay", overlayCanvas, {0, 0}, {100, 100});
    const Vector2 centre{960, 540};

    GameObject& MakeLabel() {
        GameObject& object = world.CreateObject("Label", &second.transform());
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Text>().raycastTarget = false;
        return object;
    }
    std::vector<std::string> NamesAt(Vector2 point) const {
        std::vector<std::string> names;
        for (const engine::RaycastResult& hit : events.RaycastAll(point)) names.push_back(hit.gameObject->name());
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(HitTestTest, ReportsEveryObjectUnderThePointTopFirst) {
    // The canvas object itself has no graphic and is never hit.
    EXPECT_EQ(NamesAt(centre), (Names{"Overlay", "Second", "First", "Panel"}));
    EXPECT_EQ(NamesAt({960 + 115, 540}), (Names{"Second", "Panel"}));  // right of First, still on Second
    EXPECT_TRUE(NamesAt({5, 5}).empty());
    EXPECT_TRUE(events.IsPointerOverUI(centre));
    EXPECT_FALSE(events.IsPointerOverUI(Vector2{5, 5}));
}

TEST_F(HitTestTest, SiblingOrderAndSortOrderDecideWhatIsOnTop) {
    second.transform().SetSiblingIndex(0);  // now drawn before First
    overlayCanvas.GetComponent<engine::Canvas>()->sortingOrder = -1;
    EXPECT_EQ(NamesAt(centre), (Names{"First", "Second", "Panel", "Overlay"}));

    // Equal sort orders: the later canvas lies on top.
    overlayCanvas.GetComponent<engine::Canvas>()->sortingOrder = 0;
    EXPECT_EQ(NamesAt(centre).front(), "Overlay");
}

TEST_F(HitTestTest, HiddenAndNonTargetObjectsAreLeftOut) {
    struct Row {
        const char* what;
        std::function<void()> change;
        Names expected;
    };
    const Row rows[] = {
        {"a switched-off canvas",
         [&] { overlayCanvas.GetComponent<engine::Canvas>()->SetEnabled(false); },
         {"Second", "First", "Panel"}},
        {"an inactive object", [&] { first.SetActive(false); }, {"Second", "Panel"}},
        {"a graphic that takes no touches",
         [&] { second.GetComponent<engine::Image>()->raycastTarget = false; },
         {"Panel"}},
        {"a group that blocks no touches",
         [&] { panel.AddComponent<engine::CanvasGroup>().blocksRaycasts = false; },
         {}},
    };
    // Each change comes on top of the ones before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        EXPECT_EQ(NamesAt(centre), row.expected);
    }
}

TEST_F(HitTestTest, TagsAndNamesOfHitObjectsAreVisibleToCallers) {
    overlay.SetTag("IgnoreTouch");
    second.SetTag("IgnoreSwipe");
    const auto hits = events.RaycastAll(centre);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_TRUE(hits[0].gameObject->CompareTag("IgnoreTouch"));
    EXPECT_TRUE(hits[1].gameObject->CompareTag("IgnoreSwipe"));
    EXPECT_EQ(hits[1].graphic.get(), second.GetComponent<engine::Image>());
    EXPECT_EQ(hits[0].sortingOrder, 5);
}

TEST_F(HitTestTest, PointerIsOverUIWhileItsTouchIsDownOnAnElement) {
    Press(centre, 1);
    Press({5, 5}, 2);
    EXPECT_TRUE(events.IsPointerOverUI(1));
    EXPECT_FALSE(events.IsPointerOverUI(2));
    Move({5, 5}, 1);  // slid off onto open screen
    EXPECT_FALSE(events.IsPointerOverUI(1));
    Lift({5, 5}, 1);
    EXPECT_FALSE(events.IsPointerOverUI(1));
}

}  // namespace
