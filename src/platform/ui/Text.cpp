// Registration of the text label.
#include "platform/ui/Text.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("alignment", &Text::alignment);
}
ENGINE_REGISTER_AS(Text, "Text")

}  // namespace engine
