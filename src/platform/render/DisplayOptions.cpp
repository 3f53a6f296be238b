// The display choices facility.
#include "platform/render/DisplayOptions.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Looks up the engine's display choices and applies their limits when they are read, leaving the
// stored fields as written.
DisplayOptions* DisplayOptions::Of(const Engine& engine) { return engine.GetSubsystem<DisplayOptions>(); }

DisplayOptions* DisplayOptions::Current() {
    Engine* engine = Engine::Current();
    return engine ? Of(*engine) : nullptr;
}

// -5 gives 0 (no cap), 4 gives 10 and 75 stays 75.
int DisplayOptions::EffectiveFrameRateCap() const { return frameRateCap <= 0 ? 0 : std::max(frameRateCap, 10); }

// std::clamp would let NaN through, so a scale that is not finite counts as 1.
float DisplayOptions::EffectiveRenderScale() const {
    return std::isfinite(renderScale) ? std::clamp(renderScale, kMinRenderScale, 1.0f) : 1.0f;
}

}  // namespace engine
