// Stacks the active child rectangles of its object from the top down, each at its own height, with padding
// around the stack and spacing between rows. Rows added or removed at run time (a list rebuilt from a row
// template) are placed again in the same frame, before drawing.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class VerticalLayoutGroup final : public Behaviour {
public:
    ENGINE_COMPONENT(VerticalLayoutGroup, Behaviour)
    static void Reflect(TypeBuilder<VerticalLayoutGroup>& type);

    float paddingTop = 0.0f;    // layout units above the first row
    float paddingLeft = 0.0f;   // layout units left of every row
    float paddingRight = 0.0f;  // layout units right of every row (rows that stretch across)
    float spacing = 0.0f;       // layout units between rows
    // Rows span the width between the paddings; otherwise each keeps its own width, left-aligned.
    bool childForceExpandWidth = true;

    // Places every active child now. Each child's anchors go to the top edge, its pivot to its top-left
    // corner; its height (sizeDelta.y) is kept.
    void Arrange();

protected:
    void LateUpdate() override { Arrange(); }
};

}  // namespace engine
