// The designer's marker point: fields only.
#include "implements/TowGizmoPoint.h"

namespace game {

void TowGizmoPoint::Reflect(engine::TypeBuilder<TowGizmoPoint>& type) {
    type.Field("gizmoSize", &TowGizmoPoint::gizmoSize).Field("gizmoColor", &TowGizmoPoint::gizmoColor);
}

ENGINE_REGISTER_AS(TowGizmoPoint, "TowGizmoPoint")

}  // namespace game
