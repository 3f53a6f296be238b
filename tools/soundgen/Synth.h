// Small synthesis kit for the sound generator: deterministic noise, a biquad filter, envelopes, harmonic
// oscillators and the 16-bit WAV writer. Kept together because each piece is a few lines and only used here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;
inline constexpr double kTwoPi = 6.283185307179586;

// A fixed-seed xorshift generator: the same seed gives the same clip on every machine and run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1].
    float Next();
    // Uniform in [0, 1).
    double Unit();

private:
    std::uint32_t state_;
};

// RBJ cookbook biquad; frequencies in Hz.
class Biquad {
public:
    static Biquad LowPass(double frequency, double q = 0.707);
    static Biquad HighPass(double frequency, double q = 0.707);
    static Biquad BandPass(double frequency, double q);
    float Process(float x);
    // Filters a clip that will loop: a first pass settles the filter on the clip's own tail, so the filtered
    // loop has no seam where it wraps.
    void ProcessLoop(std::vector<float>& samples);
    void Process(std::vector<float>& samples);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Attack / decay envelope value at `t` seconds: linear rise over `attack`, then exp(-(t - attack) / decay).
double Percussive(double t, double attack, double decay);
// Linear rise over `attack`, hold, linear fall over `release` ending at `length` (all seconds).
double Gate(double t, double length, double attack, double release);

// Sum of harmonics k = 1..count of a fundamental whose frequency (Hz) and loudness follow the given functions
// of time; amplitude of harmonic k is weights(k). Phase is accumulated, so frequency sweeps stay smooth.
std::vector<float> HarmonicSweep(double seconds, const std::function<double(double)>& frequency,
                                 const std::function<double(double)>& amplitude,
                                 const std::function<double(int)>& weights, int count, std::uint32_t seed);

int Frames(double seconds);
void Scale(std::vector<float>& samples, float peak);
void Mix(std::vector<float>& into, const std::vector<float>& add, float gain, size_t offset = 0);

// Writes interleaved float samples as 16-bit PCM WAV; returns an error text, empty on success.
std::string WriteWav(const std::filesystem::path& path, const std::vector<float>& samples, int channels);

}  // namespace soundgen
