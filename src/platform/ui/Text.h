// A text label: the string (UTF-8, emoji included), its colour, size and alignment in its rectangle.
#pragma once

#include "platform/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

class Text final : public Graphic {
public:
    ENGINE_COMPONENT(Text, Graphic)
    static void Reflect(TypeBuilder<Text>& type);

    Text() { color = kColorBlack; }

    std::string text;
    // Line height in layout units of the canvas.
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;
};

}  // namespace engine
