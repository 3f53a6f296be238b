// The two-camera switcher.
#include "cameras/SimpleCameraSwitcher.h"

namespace game {

// Flips the flag and shows the matching camera, switching the other off; the two Activate methods
// do the switching and can also be called by name through the reflected type.
void SimpleCameraSwitcher::ToggleCamera() {
    isFirstPersonActive = !isFirstPersonActive;
    // The flag was true before the flip when it is false now.
    if (!isFirstPersonActive) {
        ActivateThirdPerson();
    } else {
        ActivateFirstPerson();
    }
}

void SimpleCameraSwitcher::ActivateThirdPerson() {
    // Each reference is tested by itself, so with one camera unset the other is still switched.
    if (thirdPersonCamera) thirdPersonCamera->SetActive(true);
    if (firstPersonCamera) firstPersonCamera->SetActive(false);
}

void SimpleCameraSwitcher::ActivateFirstPerson() {
    // Third person goes off first, so this call never has both on at its end.
    if (thirdPersonCamera) thirdPersonCamera->SetActive(false);
    if (firstPersonCamera) firstPersonCamera->SetActive(true);
}

void SimpleCameraSwitcher::Reflect(engine::TypeBuilder<SimpleCameraSwitcher>& type) {
    type.Field("thirdPersonCamera", &SimpleCameraSwitcher::thirdPersonCamera)
        .Field("firstPersonCamera", &SimpleCameraSwitcher::firstPersonCamera)
        .Method("ToggleCamera", &SimpleCameraSwitcher::ToggleCamera)
        .Method("ActivateThirdPerson", &SimpleCameraSwitcher::ActivateThirdPerson)
        .Method("ActivateFirstPerson", &SimpleCameraSwitcher::ActivateFirstPerson);
}

ENGINE_REGISTER_AS(SimpleCameraSwitcher, "SimpleCameraSwitcher")

}  // namespace game
