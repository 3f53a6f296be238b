// Small synthesis kit for the sound generator.
#include "Synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace soundgen {

float Noise::Next() { return static_cast<float>(Unit() * 2.0 - 1.0); }

double Noise::Unit() {
    // The state must never be zero, because xorshift would then stay at zero; the constructor
    // swaps a zero seed for 1. Changing the shifts or their order changes every clip that uses
    // noise or random phases.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dividing by 2^32 keeps the result below 1, since the state is at most 2^32 - 1.
    return static_cast<double>(state_) / 4294967296.0;
}

namespace {

struct Coefficients {
    double w, cosw, alpha;
};

// Expects a frequency between 0 and half the sample rate and a q above zero. At 11025 Hz, w is a
// quarter turn, so cosw is about 0 and alpha is 1 / (2q).
Coefficients Prepare(double frequency, double q) {
    const double w = kTwoPi * frequency / kSampleRate;
    return {w, std::cos(w), std::sin(w) / (2.0 * q)};
}

}  // namespace

Biquad Biquad::LowPass(double frequency, double q) {
    const auto [w, c, alpha] = Prepare(frequency, q);
    // Dividing every coefficient by a0 here lets Process run without an a0 term.
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0_ = (1 - c) / 2 / a0;
    f.b1_ = (1 - c) / a0;
    f.b2_ = (1 - c) / 2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::HighPass(double frequency, double q) {
    const auto [w, c, alpha] = Prepare(frequency, q);
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0_ = (1 + c) / 2 / a0;
    f.b1_ = -(1 + c) / a0;
    f.b2_ = (1 + c) / 2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(double frequency, double q) {
    const auto [w, c, alpha] = Prepare(frequency, q);
    const double a0 = 1 + alpha;
    Biquad f;
    // b0 and b2 cancel at 0 Hz, and the gain at the centre frequency is 1 whatever q is, so q only
    // sets the width.
    f.b0_ = alpha / a0;
    f.b1_ = 0;
    f.b2_ = -alpha / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

float Biquad::Process(float x) {
    // The feedback history stays in double; only the returned sample is narrowed to float.
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return static_cast<float>(y);
}

void Biquad::Process(std::vector<float>& samples) {
    for (float& s : samples) s = Process(s);
}

void Biquad::ProcessLoop(std::vector<float>& samples) {
    // The loop variable is a copy, so this pass changes only the filter's history and leaves the
    // samples intact for the second pass.
    for (float s : samples) Process(s);
    Process(samples);
}

double Percussive(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Gate(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    double g = 1;
    if (t < attack) g = t / attack;
    // Taking the smaller ramp lets attack and release overlap in a short gate. With length 0.45
    // and release 0.005, t = 0.4475 gives 0.5.
    if (t > length - release) g = std::min(g, (length - t) / release);
    return g;
}

std::vector<float> HarmonicSweep(double seconds, const std::function<double(double)>& frequency,
                                 const std::function<double(double)>& amplitude,
                                 const std::function<double(int)>& weights, int count, std::uint32_t seed) {
    Noise noise(seed);
    std::vector<double> phases(static_cast<size_t>(count));
    // Scattered start phases keep the harmonics from all peaking together once per cycle.
    for (double& p : phases) p = noise.Unit() * kTwoPi;
    std::vector<double> w(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) w[static_cast<size_t>(k)] = weights(k + 1);

    std::vector<float> out(static_cast<size_t>(Frames(seconds)));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = frequency(t);
        double sum = 0;
        for (int k = 0; k < count; ++k) {
            // Harmonics above the Nyquist limit would fold back as hiss.
            if ((k + 1) * f >= kSampleRate / 2.0) break;
            sum += w[static_cast<size_t>(k)] * std::sin((k + 1) * phase + phases[static_cast<size_t>(k)]);
        }
        out[i] = static_cast<float>(sum * amplitude(t));
        // Wrapping by a full turn is inaudible because each harmonic multiplies the phase by a
        // whole number.
        phase = std::fmod(phase + kTwoPi * f / kSampleRate, kTwoPi);
    }
    return out;
}

int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

void Scale(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    // A silent or empty clip returns here, avoiding a division by zero.
    if (loudest <= 0) return;
    const float gain = peak / loudest;
    for (float& s : samples) s *= gain;
}

void Mix(std::vector<float>& into, const std::vector<float>& add, float gain, size_t offset) {
    // Whatever runs past the end of the target is dropped, so its length never changes. The offset
    // counts samples, not seconds.
    for (size_t i = 0; i < add.size() && offset + i < into.size(); ++i) into[offset + i] += add[i] * gain;
}

std::string WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int channels) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) return std::string("cannot write ") + path.string() + ": " + sf_strerror(nullptr);
    // Samples beyond full scale are clipped instead of wrapping around in the 16-bit conversion.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A frame holds one sample per channel: 705600 stereo samples make 352800 frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t written = sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    if (written != frames) return std::string("short write to ") + path.string();
    return {};
}

}  // namespace soundgen
