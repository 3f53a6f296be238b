// Registration of the image element.
#include "platform/ui/Image.h"

namespace engine {

void Image::Reflect(TypeBuilder<Image>& type) {
    type.Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("cornerRadius", &Image::cornerRadius);
}
ENGINE_REGISTER_AS(Image, "Image")

}  // namespace engine
