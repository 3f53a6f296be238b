// Guides a driver to a trailer's hitch: while the player drives a vehicle with a hitch point and this trailer
// stands unhitched within `guideDistance` of that hitch point, a marker stands at the trailer's hitch eye and a
// line on screen says "Back up to the trailer". Once the hitch point is in the trailer's zone the trailer's own
// HITCH button takes over and the line goes; the marker stays until the trailer is on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class AttachTrailerController;

class HitchGuide final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(HitchGuide, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<HitchGuide>& type);

    engine::Ref<AttachTrailerController> trailer;    // the hitch; the one on this object when not set
    engine::Ref<engine::GameObject> markerTemplate;  // the marker made at the first frame (optional)
    engine::Ref<engine::GameObject> guideLabel;      // the on-screen line (optional)
    float guideDistance = 15.0f;                     // metres from the driven hitch point to the hitch eye

    // Whether the marker stands at the hitch now.
    bool isGuiding() const { return guiding_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetShown(bool marker, bool label);

    engine::Ref<engine::GameObject> marker_;
    bool guiding_ = false;
};

}  // namespace game
