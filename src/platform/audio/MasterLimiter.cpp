// The master output's peak limiter.
#include "platform/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The release share is per frame: at 48000 Hz it is 1 - exp(-1/3840), about 0.00026. A rate below
// 1 counts as 1, which avoids dividing by zero.
MasterLimiter::MasterLimiter(int sampleRate)
    : release_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(std::max(sampleRate, 1))))) {}

void MasterLimiter::Process(float* samples, std::size_t frames, int channels) {
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = samples + f * static_cast<std::size_t>(channels);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) {
            if (!std::isfinite(frame[c])) frame[c] = 0.0f;  // a broken voice must not reach the speaker
            peak = std::max(peak, std::abs(frame[c]));
        }
        // Recovery comes before the ceiling check, so the gain applied below already fits this
        // frame: a peak of 2.0 brings it to about 0.446.
        gain_ += (1.0f - gain_) * release_;
        if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
        for (int c = 0; c < channels; ++c) frame[c] *= gain_;
    }
}

}  // namespace engine
