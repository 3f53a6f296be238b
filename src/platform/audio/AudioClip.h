// Decoded audio held in memory: interleaved PCM samples (float or 16-bit), channel count, sample rate and a name.
// Clips are shared: sources, the clip cache and the backends' buffers hold them through std::shared_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class SampleFormat {
    Float32,  // samples in [-1, 1]
    Int16,    // half the memory; used for long music that the player asked to stream
};

class AudioClip {
public:
    // `samples` are interleaved frames (channel 0, channel 1, ... per frame); sampleRate in Hz; channels >= 1.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    AudioClip(std::string name, int sampleRate, int channels, std::vector<std::int16_t> samples);

    const std::string& name() const { return name_; }
    // The game renames a loaded song after its file name; clips are otherwise immutable.
    void SetName(std::string name) { name_ = std::move(name); }

    // Frames per second (Hz).
    int sampleRate() const { return sampleRate_; }
    int frequency() const { return sampleRate_; }  // the same, under the name game code uses
    int channels() const { return channels_; }
    SampleFormat format() const { return format_; }
    // Number of frames (one sample per channel each).
    std::int64_t frameCount() const;
    // The same: the length in samples of one channel.
    std::int64_t samples() const { return frameCount(); }
    // Length at pitch 1 (seconds).
    float length() const;

    // Interleaved samples; empty unless the clip is stored in that format.
    std::span<const float> floatSamples() const { return floatSamples_; }
    std::span<const std::int16_t> int16Samples() const { return int16Samples_; }
    // The samples as floats in [-1, 1], converting 16-bit storage (a copy).
    std::vector<float> ToFloat() const;
    // One sample as a float in [-1, 1]; `frame` in [0, frameCount()), `channel` in [0, channels()).
    float Sample(std::int64_t frame, int channel) const;
    // The frame in [from, from + within) (wrapping round the clip) where every channel is nearest to zero: a
    // start there makes no step, so a loop or a continued song begins without a click. `from` when the clip
    // is empty.
    std::int64_t QuietFrameNear(std::int64_t from, std::int64_t within) const;
    // Bytes of sample memory held.
    std::size_t memoryBytes() const;

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    SampleFormat format_;
    std::vector<float> floatSamples_;
    std::vector<std::int16_t> int16Samples_;
};

// How game code and scene fields hold a clip: shared, so a clip lives while any source or field uses it.
using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
