#!/usr/bin/env python3
"""Plots each rendered take (a 16-bit WAV from soundcheck, its left channel) as one PNG: the whole waveform on top, a
20 ms close-up around the loop seam (or the clip's start) in the middle, and the spectrum below (dB against a
log frequency axis, 20 Hz to 20 kHz, grid at 100 Hz, 1 kHz and 10 kHz). Prints peak, RMS, clipped samples, the
largest jump at the seam against the largest jump anywhere, and the strongest frequency. Standard library
only, so it runs on any machine the game builds on.

usage: plot_sounds.py <folder of WAVs> [<folder for PNGs>]
"""
import cmath
import math
import os
import struct
import sys
import wave
import zlib

WIDTH, HEIGHT = 900, 540
PANEL = HEIGHT // 3
BACK, GRID, WAVE, SEAM, SPECTRUM = (20, 22, 26), (60, 64, 72), (90, 200, 120), (240, 190, 60), (110, 160, 240)


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2, "soundcheck writes 16-bit"
        channels = w.getnchannels()
        raw = w.readframes(w.getnframes())
        rate = w.getframerate()
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    # The left channel: what one ear hears (the clips are centred, so the right one is alike).
    return [s / 32768.0 for s in values[0::channels]], rate


def fft(values):
    n = len(values)
    if n == 1:
        return values
    even, odd = fft(values[0::2]), fft(values[1::2])
    out = [0j] * n
    for k in range(n // 2):
        t = cmath.exp(-2j * math.pi * k / n) * odd[k]
        out[k], out[k + n // 2] = even[k] + t, even[k] - t
    return out


class Canvas:
    def __init__(self):
        self.pixels = [[BACK] * WIDTH for _ in range(HEIGHT)]

    def dot(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.pixels[y][x] = colour

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.dot(x, y, colour)

    def hline(self, y, colour):
        for x in range(WIDTH):
            self.dot(x, y, colour)

    def png(self, path):
        rows = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in self.pixels)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 6)))
            f.write(chunk(b"IEND", b""))


def draw_wave(canvas, samples, top, colour):
    mid = top + PANEL // 2
    canvas.hline(mid, GRID)
    per = max(1, len(samples) / WIDTH)
    for x in range(WIDTH):
        part = samples[int(x * per):int((x + 1) * per) + 1] or [0.0]
        lo, hi = min(part), max(part)
        canvas.vline(x, mid - int(hi * (PANEL // 2 - 4)), mid - int(lo * (PANEL // 2 - 4)), colour)


def analyse(path, out_folder):
    samples, rate = read_wav(path)
    name = os.path.splitext(os.path.basename(path))[0]
    # soundcheck plays loops twice round, so the seam is half way through the take.
    is_loop = name.split("@")[0] in {"engine_loop", "engine_car_loop", "engine_truck_loop", "gear_whine",
                                     "brake_squeal", "reverse_beep", "drift_screech", "music_loop"}
    seam = len(samples) // 2 if is_loop else 0
    canvas = Canvas()
    draw_wave(canvas, samples, 0, WAVE)
    if is_loop:
        canvas.vline(int(seam * WIDTH / len(samples)), 0, PANEL, SEAM)
    half = int(0.01 * rate)
    close = samples[max(0, seam - half):seam + half]
    draw_wave(canvas, close, PANEL, WAVE)
    canvas.vline(WIDTH // 2 if is_loop else 0, PANEL, 2 * PANEL, SEAM)

    size = 8192
    start = max(0, seam - size // 2) if is_loop else 0
    window = samples[start:start + size]
    window += [0.0] * (size - len(window))
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / (size - 1)) for i in range(size)]
    spectrum = fft([s * h for s, h in zip(window, hann)])[:size // 2]
    db = [20 * math.log10(abs(v) / size + 1e-9) for v in spectrum]
    low, high = math.log10(20), math.log10(20000)
    for f in (100, 1000, 10000):
        canvas.vline(int((math.log10(f) - low) / (high - low) * (WIDTH - 1)), 2 * PANEL, HEIGHT - 1, GRID)
    for x in range(WIDTH):
        f0 = 10 ** (low + (high - low) * x / WIDTH)
        f1 = 10 ** (low + (high - low) * (x + 1) / WIDTH)
        bins = db[int(f0 * size / rate):max(int(f0 * size / rate) + 1, int(f1 * size / rate))]
        level = max(bins) if bins else -120
        height = int(max(0.0, min(1.0, (level + 100) / 100)) * (PANEL - 4))
        canvas.vline(x, HEIGHT - 1, HEIGHT - 1 - height, SPECTRUM)
    canvas.png(os.path.join(out_folder, name + ".png"))

    peak = max(abs(s) for s in samples)
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    clipped = sum(1 for s in samples if abs(s) >= 0.999)
    steps = [abs(samples[i] - samples[i - 1]) for i in range(1, len(samples))]
    seam_jump = max(steps[max(0, seam - 2):seam + 2]) if is_loop else 0.0
    # A click is a step at the seam that the waveform around it (5 ms each side, the seam left out) never
    # makes; comparing with the largest step anywhere would include the seam itself and could never fire.
    near = int(rate * 0.005)
    around = steps[max(0, seam - near):max(0, seam - 2)] + steps[seam + 2:seam + near]
    largest_around = max(around) if around else 0.0
    strongest = max(range(1, len(db)), key=lambda k: db[k]) * rate / size
    verdict = []
    if rms < 0.01:
        verdict.append("SILENT")
    if clipped:
        verdict.append("CLIPPED")
    if is_loop and seam_jump > 0.01 and seam_jump > largest_around * 1.5:
        verdict.append("CLICKS AT LOOP")
    print("%-28s peak %.2f  rms %.3f  clipped %d  seam jump %.3f (around it %.3f)  strongest %5.0f Hz  %s"
          % (name, peak, rms, clipped, seam_jump, largest_around, strongest, " ".join(verdict) or "ok"))
    return not verdict


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    folder = sys.argv[1]
    out = sys.argv[2] if len(sys.argv) == 3 else folder
    os.makedirs(out, exist_ok=True)
    files = sorted(f for f in os.listdir(folder) if f.endswith(".wav"))
    good = all([analyse(os.path.join(folder, f), out) for f in files])
    return 0 if good and files else 1


if __name__ == "__main__":
    sys.exit(main())
