// Decoded audio held in memory.
#include "platform/audio/AudioClip.h"

#include <cassert>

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

std::size_t AudioClip::memoryBytes() const {
    // The unused store adds zero, so no format test is needed.
    return floatSamples_.size() * sizeof(float) + int16Samples_.size() * sizeof(std::int16_t);
}

}  // namespace engine
