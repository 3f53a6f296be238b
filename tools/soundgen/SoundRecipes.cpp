// The game's clips as synthesis recipes.
#include "SoundRecipes.h"

#include "Synth.h"

#include <array>
#include <cmath>

namespace soundgen {
namespace {

// Each clip's final peak is its place in the mix, chosen by loudness with the game's gains applied (the engine
// loop up to x2 at full throttle, start and stop x1.5, the horn x1.2, impacts up to x1.5): the engine at full
// throttle peaks near -7 dBFS, the horn near -3 dBFS and clearly over it, start and stop near -7, the brake
// squeal under the engine's idle, so that a vehicle's sounds together stay under full scale.

// Diesel idle: firing at 24 Hz on a 12 Hz base, so one second holds whole cycles of every partial. Odd
// half-orders stay weak (a slightly uneven cylinder), the body resonance near 100-200 Hz is lifted.
double DieselWeight(int k) {
    const double f = 12.0 * k;
    const double body = 1.0 + 1.5 * std::exp(-std::pow((f - 150.0) / 80.0, 2.0));
    const double order = (k % 2 == 0) ? 1.0 : 0.35;
    return order * body / std::pow(k, 0.7);
}

// Straight-cut transmission gears meshing at 720 Hz with their second harmonic, breathing with the load at
// 4 Hz; whole cycles in one second so the loop wraps without a seam.
std::vector<float> GearWhineSamples() {
    std::vector<float> out(static_cast<size_t>(Frames(1.0)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double level = 0.8 + 0.2 * std::sin(kTwoPi * 4.0 * t);
        const double mesh = std::sin(kTwoPi * 720.0 * t + 0.4 * std::sin(kTwoPi * 12.0 * t));
        out[i] = static_cast<float>(level * (mesh + 0.35 * std::sin(kTwoPi * 1440.0 * t + 0.3)));
    }
    Noise noise(141);
    std::vector<float> hiss(out.size());
    for (float& s : hiss) s = noise.Next();
    Biquad::BandPass(720.0, 8.0).ProcessLoop(hiss);
    Scale(hiss, 1.0f);
    Mix(out, hiss, 0.25f);
    return out;
}

Sound GearWhine() {
    std::vector<float> out = GearWhineSamples();
    Scale(out, 0.6f);
    return {"gear_whine.wav", 1, out};
}

// The tractor's diesel with its transmission whine under it: both follow road speed through the loop's pitch.
Sound EngineLoop() {
    constexpr double seconds = 1.0;
    std::vector<float> out = HarmonicSweep(
        seconds, [](double) { return 12.0; }, [](double) { return 1.0; }, DieselWeight, 60, 11);
    // Injector clatter: band-passed noise gated by every firing stroke (24 per second).
    Noise noise(12);
    std::vector<float> clatter(out.size());
    for (float& s : clatter) s = noise.Next();
    Biquad::BandPass(1800.0, 1.2).ProcessLoop(clatter);
    for (size_t i = 0; i < clatter.size(); ++i) {
        const double phase = std::fmod(static_cast<double>(i) * 24.0 / kSampleRate, 1.0);
        clatter[i] *= static_cast<float>(std::exp(-phase / 0.12));
    }
    Scale(out, 1.0f);
    Scale(clatter, 1.0f);
    Mix(out, clatter, 0.18f);
    Biquad::LowPass(2500.0).ProcessLoop(out);
    std::vector<float> whine = GearWhineSamples();
    Scale(whine, 1.0f);
    Scale(out, 1.0f);
    Mix(out, whine, 0.07f);
    Scale(out, 0.22f);
    return {"engine_loop.wav", 1, out};
}

// A four-cylinder petrol engine at 1500 rpm: crank at 25 Hz, firing twice a turn (50 Hz), so the even orders
// carry it and the odd ones only colour it. The exhaust resonance near 300 Hz gives the rasp; intake roar is
// noise breathing with every firing. Smoother than a diesel: no injector clatter, more upper harmonics.
double PetrolWeight(int k) {
    const double f = 25.0 * k;
    const double exhaust = 1.0 + 2.0 * std::exp(-std::pow((f - 300.0) / 120.0, 2.0));
    const double order = (k % 2 == 0) ? 1.0 : 0.18;
    return order * exhaust / std::pow(k, 0.55);
}

Sound CarEngineLoop() {
    std::vector<float> out = HarmonicSweep(
        1.0, [](double) { return 25.0; }, [](double) { return 1.0; }, PetrolWeight, 100, 151);
    Noise noise(152);
    std::vector<float> intake(out.size());
    for (float& s : intake) s = noise.Next();
    Biquad::BandPass(1100.0, 0.9).ProcessLoop(intake);
    for (size_t i = 0; i < intake.size(); ++i) {
        const double phase = std::fmod(static_cast<double>(i) * 50.0 / kSampleRate, 1.0);
        intake[i] *= static_cast<float>(0.5 + 0.5 * std::cos(kTwoPi * phase));
    }
    Scale(out, 1.0f);
    Scale(intake, 1.0f);
    Mix(out, intake, 0.12f);
    Biquad::LowPass(4000.0).ProcessLoop(out);
    Scale(out, 0.22f);
    return {"engine_car_loop.wav", 1, out};
}

// A six-cylinder truck diesel at 600 rpm: crank at 10 Hz, three firings a turn (30 Hz), a deep chassis
// resonance near 90 Hz, heavy injector knock on every firing and the turbo's faint whistle above it all.
double TruckWeight(int k) {
    const double f = 10.0 * k;
    const double body = 1.0 + 2.0 * std::exp(-std::pow((f - 90.0) / 50.0, 2.0));
    const double order = (k % 3 == 0) ? 1.0 : 0.25;
    return order * body / std::pow(k, 0.8);
}

Sound TruckEngineLoop() {
    std::vector<float> out = HarmonicSweep(
        1.0, [](double) { return 10.0; }, [](double) { return 1.0; }, TruckWeight, 120, 161);
    Noise noise(162);
    std::vector<float> knock(out.size());
    for (float& s : knock) s = noise.Next();
    Biquad::BandPass(1300.0, 1.5).ProcessLoop(knock);
    for (size_t i = 0; i < knock.size(); ++i) {
        const double phase = std::fmod(static_cast<double>(i) * 30.0 / kSampleRate, 1.0);
        knock[i] *= static_cast<float>(std::exp(-phase / 0.08));
    }
    std::vector<float> turbo(out.size());
    for (size_t i = 0; i < turbo.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        turbo[i] = static_cast<float>(std::sin(kTwoPi * 3200.0 * t + 0.8 * std::sin(kTwoPi * 2.0 * t)));
    }
    Scale(out, 1.0f);
    Scale(knock, 1.0f);
    Mix(out, knock, 0.22f);
    Biquad::LowPass(2200.0).ProcessLoop(out);
    Mix(out, turbo, 0.015f);
    Scale(out, 0.22f);
    return {"engine_truck_loop.wav", 1, out};
}

Sound EngineStart() {
    constexpr double seconds = 1.8;
    // Starter motor: a whine cranking the engine over in compression pulses.
    std::vector<float> out = HarmonicSweep(
        seconds, [](double t) { return 160.0 + 25.0 * std::sin(kTwoPi * 6.0 * t); },
        [](double t) { return Gate(t, 0.85, 0.03, 0.15) * (0.6 + 0.4 * std::sin(kTwoPi * 6.0 * t)); },
        [](int k) { return 1.0 / k; }, 12, 21);
    // Catch and flare: the firing rate jumps above idle, then settles back toward it.
    const std::vector<float> rumble = HarmonicSweep(
        seconds, [](double t) { return t < 0.7 ? 6.0 : 12.0 + 8.0 * std::exp(-(t - 0.9) * (t - 0.9) / 0.05); },
        [](double t) { return t < 0.6 ? 0.0 : Gate(t - 0.6, seconds - 0.6, 0.12, 0.25); }, DieselWeight, 60, 22);
    Scale(out, 0.35f);
    Mix(out, rumble, 0.25f);
    Biquad::LowPass(3000.0).Process(out);
    Scale(out, 0.3f);
    return {"engine_start.wav", 1, out};
}

Sound EngineStop() {
    constexpr double seconds = 1.3;
    std::vector<float> out = HarmonicSweep(
        seconds, [](double t) { return 12.0 - 8.5 * std::min(t / 1.1, 1.0); },
        [](double t) { return Gate(t, seconds, 0.01, 0.3) * std::exp(-t / 0.6); }, DieselWeight, 60, 31);
    // A last shudder as the crank stops.
    Noise noise(32);
    std::vector<float> shudder(static_cast<size_t>(Frames(0.25)));
    for (size_t i = 0; i < shudder.size(); ++i) {
        shudder[i] = noise.Next() * static_cast<float>(Percussive(static_cast<double>(i) / kSampleRate, 0.005, 0.06));
    }
    Biquad::LowPass(300.0).Process(shudder);
    Scale(shudder, 1.0f);
    Scale(out, 1.0f);
    Mix(out, shudder, 0.4f, static_cast<size_t>(Frames(0.95)));
    Scale(out, 0.3f);
    return {"engine_stop.wav", 1, out};
}

Sound Horn() {
    constexpr double seconds = 0.7;
    auto tone = [&](double frequency, std::uint32_t seed) {
        return HarmonicSweep(
            seconds, [frequency](double) { return frequency; }, [](double t) { return Gate(t, 0.7, 0.015, 0.06); },
            [](int k) { return 1.0 / k; }, 40, seed);
    };
    std::vector<float> out = tone(392.0, 41);
    Mix(out, tone(494.0, 42), 0.9f);
    // The horn's trumpet gives it the nasal bite around 2 kHz.
    std::vector<float> bite = out;
    Biquad::BandPass(2100.0, 1.5).Process(bite);
    Mix(out, bite, 1.5f);
    Biquad::LowPass(5000.0).Process(out);
    Scale(out, 0.6f);
    return {"horn.wav", 1, out};
}

Sound BrakeSqueal() {
    std::vector<float> out(static_cast<size_t>(Frames(1.0)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double wobble = 0.75 + 0.25 * std::sin(kTwoPi * 3.0 * t);
        const double phase = kTwoPi * 3100.0 * t + 1.2 * std::sin(kTwoPi * 7.0 * t);
        out[i] = static_cast<float>(wobble * (std::sin(phase) + 0.25 * std::sin(2.0 * phase)));
    }
    Noise noise(51);
    std::vector<float> grit(out.size());
    for (float& s : grit) s = noise.Next();
    Biquad::HighPass(4000.0).ProcessLoop(grit);
    Mix(out, grit, 0.08f);
    Scale(out, 0.18f);
    return {"brake_squeal.wav", 1, out};
}

Sound ReverseBeep() {
    std::vector<float> out(static_cast<size_t>(Frames(1.0)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double gate = Gate(t, 0.45, 0.005, 0.005);
        out[i] = static_cast<float>(gate * (std::sin(kTwoPi * 1000.0 * t) + 0.2 * std::sin(kTwoPi * 3000.0 * t)));
    }
    Scale(out, 0.4f);
    return {"reverse_beep.wav", 1, out};
}

Sound DriftScreech() {
    std::vector<float> out(static_cast<size_t>(Frames(1.0)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double drift = 2.0 * std::sin(kTwoPi * 3.0 * t) + 1.3 * std::sin(kTwoPi * 5.0 * t + 1.0) +
                             0.6 * std::sin(kTwoPi * 11.0 * t + 2.0);
        const double phase = kTwoPi * 1400.0 * t + drift;
        const double level = 0.7 + 0.3 * std::sin(kTwoPi * 4.0 * t + 0.5);
        out[i] = static_cast<float>(level * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase)));
    }
    Noise noise(61);
    std::vector<float> rubber(out.size());
    for (float& s : rubber) s = noise.Next();
    Biquad::BandPass(2200.0, 0.8).ProcessLoop(rubber);
    Scale(rubber, 1.0f);
    Scale(out, 1.0f);
    Mix(out, rubber, 0.45f);
    Scale(out, 0.35f);
    return {"drift_screech.wav", 1, out};
}

Sound LandingThump() {
    constexpr double seconds = 0.5;
    std::vector<float> out = HarmonicSweep(
        seconds, [](double t) { return 40.0 + 50.0 * std::exp(-t / 0.05); },
        [](double t) { return Percussive(t, 0.003, 0.09); }, [](int k) { return k == 1 ? 1.0 : 0.3 / k; }, 4, 71);
    Noise noise(72);
    std::vector<float> body(out.size());
    for (size_t i = 0; i < body.size(); ++i) {
        body[i] = noise.Next() * static_cast<float>(Percussive(static_cast<double>(i) / kSampleRate, 0.002, 0.03));
    }
    Biquad::LowPass(450.0).Process(body);
    Scale(body, 1.0f);
    // The suspension knocks once after the tyres hit.
    const std::vector<float> knock = HarmonicSweep(
        0.2, [](double) { return 180.0; }, [](double t) { return Percussive(t, 0.002, 0.03); },
        [](int k) { return 1.0 / k; }, 6, 73);
    Mix(out, body, 0.5f);
    Mix(out, knock, 0.25f, static_cast<size_t>(Frames(0.04)));
    Scale(out, 0.35f);
    return {"landing_thump.wav", 1, out};
}

Sound CollisionCrash() {
    constexpr double seconds = 0.8;
    std::vector<float> out(static_cast<size_t>(Frames(seconds)));
    // Panel modes of bent sheet metal, each ringing out at its own rate.
    const std::array<std::array<double, 3>, 5> modes{
        {{310.0, 0.35, 1.0}, {523.0, 0.28, 0.8}, {870.0, 0.2, 0.6}, {1390.0, 0.14, 0.45}, {2210.0, 0.1, 0.3}}};
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double sum = 0;
        for (const auto& [frequency, decay, level] : modes) {
            sum += level * Percussive(t, 0.001, decay) * std::sin(kTwoPi * frequency * t);
        }
        sum += 1.5 * Percussive(t, 0.002, 0.12) * std::sin(kTwoPi * (55.0 + 30.0 * std::exp(-t / 0.04)) * t);
        out[i] = static_cast<float>(sum);
    }
    Noise noise(81);
    std::vector<float> crunch(out.size());
    for (size_t i = 0; i < crunch.size(); ++i) {
        crunch[i] = noise.Next() * static_cast<float>(Percussive(static_cast<double>(i) / kSampleRate, 0.001, 0.05));
    }
    Biquad::LowPass(3500.0).Process(crunch);
    Scale(crunch, 1.0f);
    Scale(out, 1.0f);
    Mix(out, crunch, 0.6f);
    Scale(out, 0.4f);
    return {"collision_crash.wav", 1, out};
}

Sound GearShift() {
    constexpr double seconds = 0.3;
    std::vector<float> out = HarmonicSweep(
        seconds, [](double) { return 140.0; }, [](double t) { return Percussive(t, 0.002, 0.04); },
        [](int k) { return 1.0 / (k * k); }, 8, 91);
    Noise noise(92);
    std::vector<float> click(out.size());
    for (size_t i = 0; i < click.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Out of one gear, then into the next.
        click[i] =
            noise.Next() * static_cast<float>(Percussive(t, 0.0005, 0.006) + 0.6 * Percussive(t - 0.12, 0.0005, 0.008));
    }
    Biquad::HighPass(1800.0).Process(click);
    Scale(click, 1.0f);
    Scale(out, 1.0f);
    Mix(out, click, 0.5f);
    Scale(out, 0.8f);
    return {"gear_shift.wav", 1, out};
}

// A cheerful four-bar loop at 120 beats a minute: C, G, A minor, F. Every note is written modulo the loop
// length, so tails that run past the end sound at the start and the loop wraps without a click.
Sound MusicLoop() {
    constexpr double kBeat = 0.5;
    constexpr int kBeats = 16;
    const size_t frames = static_cast<size_t>(Frames(kBeat * kBeats));
    std::vector<float> left(frames), right(frames);
    auto midi = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    auto addNote = [&](double start, double length, double frequency, double level, double pan, double decay,
                       int harmonics) {
        const size_t begin = static_cast<size_t>(Frames(start));
        const size_t count = static_cast<size_t>(Frames(length));
        const double l = std::cos(pan * kTwoPi / 4.0) * level, r = std::sin(pan * kTwoPi / 4.0) * level;
        for (size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            double s = 0;
            for (int k = 1; k <= harmonics; ++k) s += std::sin(kTwoPi * frequency * k * t) / (k * k);
            s *= Percussive(t, 0.01, decay) * Gate(t, length, 0.0, 0.05);
            left[(begin + i) % frames] += static_cast<float>(s * l);
            right[(begin + i) % frames] += static_cast<float>(s * r);
        }
    };
    const std::array<std::array<int, 3>, 4> chords{{{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}};
    const std::array<int, 4> roots{48, 43, 45, 41};
    // Melody in C major pentatonic, one note per eighth, two bars repeated with a changed ending.
    const std::array<int, 16> melody{72, 76, 79, 76, 74, 79, 76, 74, 72, 76, 81, 79, 76, 74, 72, 69};
    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * 4 * kBeat;
        for (int note : chords[static_cast<size_t>(bar)]) {
            addNote(barStart, 4 * kBeat + 0.4, midi(note), 0.10, 0.5, 1.6, 5);
        }
        for (int beat = 0; beat < 4; beat += 2) {
            addNote(barStart + beat * kBeat, 2 * kBeat, midi(roots[static_cast<size_t>(bar)]), 0.35, 0.5, 0.35, 3);
        }
        for (int step = 0; step < 8; ++step) {
            const int note = melody[static_cast<size_t>((bar % 2) * 8 + step)];
            addNote(barStart + step * kBeat / 2, kBeat, midi(note), 0.16, step % 2 ? 0.3 : 0.7, 0.18, 4);
        }
    }
    // Soft kick on every beat, a hi-hat on the off-beats.
    Noise noise(101);
    for (int beat = 0; beat < kBeats; ++beat) {
        const size_t begin = static_cast<size_t>(Frames(beat * kBeat));
        for (size_t i = 0; i < static_cast<size_t>(Frames(0.25)); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double sweep = 50.0 + 60.0 * std::exp(-t / 0.03);
            const double kick = 0.5 * Percussive(t, 0.002, 0.07) * std::sin(kTwoPi * sweep * t);
            left[(begin + i) % frames] += static_cast<float>(kick);
            right[(begin + i) % frames] += static_cast<float>(kick);
        }
        const size_t hat = static_cast<size_t>(Frames(beat * kBeat + kBeat / 2));
        std::vector<float> hiss(static_cast<size_t>(Frames(0.05)));
        for (size_t i = 0; i < hiss.size(); ++i) {
            hiss[i] = noise.Next() * static_cast<float>(Percussive(static_cast<double>(i) / kSampleRate, 0.001, 0.012));
        }
        Biquad::HighPass(7000.0).Process(hiss);
        for (size_t i = 0; i < hiss.size(); ++i) {
            left[(hat + i) % frames] += 0.12f * hiss[i];
            right[(hat + i) % frames] += 0.18f * hiss[i];
        }
    }
    std::vector<float> stereo(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
    }
    Scale(stereo, 0.8f);
    return {"music_loop.wav", 2, stereo};
}

// A latch clicking free, hinge creak rising as the door swings out.
Sound DoorOpen() {
    constexpr double seconds = 0.6;
    std::vector<float> out(static_cast<size_t>(Frames(seconds)));
    Noise noise(111);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        out[i] = noise.Next() * static_cast<float>(Percussive(t, 0.0005, 0.01));
    }
    Biquad::HighPass(1500.0).Process(out);
    const std::vector<float> creak = HarmonicSweep(
        seconds, [](double t) { return 180.0 + 160.0 * t; },
        [](double t) { return Gate(t - 0.08, 0.45, 0.08, 0.15) * (0.6 + 0.4 * std::sin(kTwoPi * 23.0 * t)); },
        [](int k) { return 1.0 / k; }, 10, 112);
    Scale(out, 1.0f);
    Mix(out, creak, 0.25f);
    Scale(out, 0.35f);
    return {"door_open.wav", 1, out};
}

// The door slamming into its frame: a low thud with a latch snap on top.
Sound DoorClose() {
    constexpr double seconds = 0.45;
    std::vector<float> out = HarmonicSweep(
        seconds, [](double t) { return 70.0 + 40.0 * std::exp(-t / 0.03); },
        [](double t) { return Percussive(t, 0.002, 0.07); }, [](int k) { return 1.0 / (k * k); }, 6, 121);
    Noise noise(122);
    std::vector<float> snap(out.size());
    for (size_t i = 0; i < snap.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        snap[i] = noise.Next() * static_cast<float>(Percussive(t - 0.01, 0.0005, 0.015));
    }
    Biquad::BandPass(2500.0, 1.0).Process(snap);
    Scale(out, 1.0f);
    Scale(snap, 1.0f);
    Mix(out, snap, 0.45f);
    Scale(out, 0.45f);
    return {"door_close.wav", 1, out};
}

// A short soft tick for interface buttons.
Sound ButtonClick() {
    constexpr double seconds = 0.06;
    std::vector<float> out = HarmonicSweep(
        seconds, [](double) { return 1800.0; }, [](double t) { return Percussive(t, 0.0008, 0.008); },
        [](int k) { return k == 1 ? 1.0 : 0.3; }, 2, 131);
    Scale(out, 0.3f);
    return {"button_click.wav", 1, out};
}

// One footstep: the heel's thud and the surface's own texture, shaped by where the player walks. Grass
// rustles (soft, band-limited noise), dirt crunches (grit in the mid band over a thud), asphalt taps (a short,
// bright click of the sole).
Sound Footstep(const char* file, double thud, double textureLow, double textureHigh, double decay, double grit,
               std::uint32_t seed) {
    constexpr double seconds = 0.25;
    std::vector<float> out = HarmonicSweep(
        seconds, [thud](double) { return thud; }, [](double t) { return Percussive(t, 0.003, 0.03); },
        [](int k) { return 1.0 / (k * k); }, 4, seed);
    Noise noise(seed + 1);
    std::vector<float> texture(out.size());
    for (size_t i = 0; i < texture.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        texture[i] = noise.Next() * static_cast<float>(Percussive(t - 0.005, 0.002, decay));
    }
    Biquad::HighPass(textureLow).Process(texture);
    Biquad::LowPass(textureHigh).Process(texture);
    Scale(out, 1.0f);
    Scale(texture, 1.0f);
    Mix(out, texture, static_cast<float>(grit));
    Scale(out, 0.3f);
    return {file, 1, out};
}

// The village's air: wind breathing over the fields (low noise, its strength rising and falling in whole
// cycles of the loop) and birds calling now and then (quick rising chirps), 8 s that wrap without a seam.
Sound VillageAmbience() {
    constexpr double seconds = 8.0;
    std::vector<float> wind(static_cast<size_t>(Frames(seconds)));
    Noise noise(151);
    for (float& s : wind) s = noise.Next();
    Biquad::LowPass(500.0).ProcessLoop(wind);
    Biquad::HighPass(60.0).ProcessLoop(wind);
    for (size_t i = 0; i < wind.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        wind[i] *=
            static_cast<float>(0.6 + 0.25 * std::sin(kTwoPi * t / 8.0) + 0.15 * std::sin(kTwoPi * t / 2.0 + 1.0));
    }
    Scale(wind, 1.0f);
    std::vector<float> birds(wind.size(), 0.0f);
    const std::array<std::array<double, 3>, 7> chirps{{{0.6, 3200.0, 900.0},
                                                       {0.75, 3400.0, 900.0},
                                                       {2.9, 4100.0, -700.0},
                                                       {3.05, 4000.0, -700.0},
                                                       {3.2, 3900.0, -700.0},
                                                       {5.4, 2800.0, 1200.0},
                                                       {6.7, 3600.0, 600.0}}};
    for (const auto& [start, base, sweep] : chirps) {
        const auto first = static_cast<size_t>(Frames(start));
        double phase = 0.0;
        for (size_t i = 0; i < static_cast<size_t>(Frames(0.09)) && first + i < birds.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            phase += kTwoPi * (base + sweep * t / 0.09) / kSampleRate;
            birds[first + i] += static_cast<float>(std::sin(phase) * Gate(t, 0.09, 0.01, 0.04));
        }
    }
    Mix(wind, birds, 0.35f);
    Scale(wind, 0.3f);
    return {"ambience_village.wav", 1, wind};
}

}  // namespace

std::vector<Sound> AllSounds() {
    return {EngineLoop(),
            CarEngineLoop(),
            TruckEngineLoop(),
            GearWhine(),
            EngineStart(),
            EngineStop(),
            GearShift(),
            Horn(),
            BrakeSqueal(),
            ReverseBeep(),
            DriftScreech(),
            LandingThump(),
            CollisionCrash(),
            DoorOpen(),
            DoorClose(),
            ButtonClick(),
            MusicLoop(),
            Footstep("footstep_grass.wav", 90.0, 1500.0, 6000.0, 0.05, 0.5, 161),
            Footstep("footstep_dirt.wav", 80.0, 600.0, 3000.0, 0.04, 0.8, 171),
            Footstep("footstep_asphalt.wav", 140.0, 2000.0, 9000.0, 0.012, 0.9, 181),
            VillageAmbience()};
}

}  // namespace soundgen
