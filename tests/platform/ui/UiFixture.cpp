// Registration of the test probe component.
#include "UiFixture.h"

namespace uitest {

void UiProbe::Reflect(engine::TypeBuilder<UiProbe>& type) {
    type.Method("Count", &UiProbe::Count).Method("SetFlag", &UiProbe::SetFlag);
}
ENGINE_REGISTER_AS(UiProbe, "UiProbe")

}  // namespace uitest
