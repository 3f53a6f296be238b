// The vertical stack of rows.
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// Restacks the rows from scratch on each pass, overwriting their anchors, pivot and position, so
// other code cannot move a row for longer than until the next LateUpdate.
void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& type) {
    type.Field("paddingTop", &VerticalLayoutGroup::paddingTop)
        .Field("paddingLeft", &VerticalLayoutGroup::paddingLeft)
        .Field("paddingRight", &VerticalLayoutGroup::paddingRight)
        .Field("spacing", &VerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth)
        .Method("Arrange", &VerticalLayoutGroup::Arrange);
}
ENGINE_REGISTER_AS(VerticalLayoutGroup, "VerticalLayoutGroup")

void VerticalLayoutGroup::Arrange() {
    float top = paddingTop;
    for (Transform* child : transform().children()) {
        GameObject& row = child->gameObject();
        // Skipped rows add nothing to top, so the rows below close the gap.
        if (!row.IsAlive() || !row.activeSelf()) continue;
        auto* rect = row.GetComponent<RectTransform>();
        if (!rect) continue;
        rect->pivot = {0.0f, 1.0f};
        if (childForceExpandWidth) {
            rect->anchorMin = {0.0f, 1.0f};
            rect->anchorMax = {1.0f, 1.0f};
            // The anchors span the parent, so this is the difference from its width: paddings 10
            // and 20 in a parent 300 wide give -30, a row of 270.
            rect->sizeDelta.x = -(paddingLeft + paddingRight);
        } else {
            rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
        }
        // y points up, so moving down the stack is negative.
        rect->anchoredPosition = {paddingLeft, -top};
        top += rect->sizeDelta.y + spacing;
    }
}

}  // namespace engine
