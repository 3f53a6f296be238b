// Decoded audio held in memory.
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

// Each constructor moves its samples into one of two stores and records the choice in format_,
// leaving the other store empty. Frame count, length and conversion then read the store that
// format_ names.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      format_(SampleFormat::Float32),
      floatSamples_(std::move(samples)) {
    assert(sampleRate > 0 && channels > 0);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      format_(SampleFormat::Int16),
      int16Samples_(std::move(samples)) {
    assert(sampleRate > 0 && channels > 0);
}

std::int64_t AudioClip::frameCount() const {
    const std::size_t samples = format_ == SampleFormat::Float32 ? floatSamples_.size() : int16Samples_.size();
    // Whole frames only: 7 samples in 2 channels count as 3 frames.
    return static_cast<std::int64_t>(samples / static_cast<std::size_t>(channels_));
}

float AudioClip::length() const { return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_); }

std::vector<float> AudioClip::ToFloat() const {
    if (format_ == SampleFormat::Float32) return floatSamples_;
    std::vector<float> out(int16Samples_.size());
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(int16Samples_[i]) / 32768.0f;
    return out;
}

float AudioClip::Sample(std::int64_t frame, int channel) const {
    const auto index =
        static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
    if (format_ == SampleFormat::Float32) return floatSamples_[index];
    return static_cast<float>(int16Samples_[index]) / 32768.0f;
}

std::int64_t AudioClip::QuietFrameNear(std::int64_t from, std::int64_t within) const {
    const std::int64_t frames = frameCount();
    if (frames <= 0) return from;
    std::int64_t best = from % frames;
    float bestLevel = 2.0f;
    for (std::int64_t i = 0; i < std::min(within, frames); ++i) {
        const std::int64_t frame = (from + i) % frames;
        float level = 0.0f;
        for (int c = 0; c < channels_; ++c) level = std::max(level, std::abs(Sample(frame, c)));
        if (level < bestLevel) {
            best = frame;
            bestLevel = level;
            if (level < 1e-4f) break;
        }
    }
    return best;
}

std::size_t AudioClip::memoryBytes() const {
    // The unused store adds zero, so no format test is needed.
    return floatSamples_.size() * sizeof(float) + int16Samples_.size() * sizeof(std::int16_t);
}

}  // namespace engine
