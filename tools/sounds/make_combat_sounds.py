#!/usr/bin/env python3
"""Makes the short sounds of shots, hits and crashes.

    python3 tools/sounds/make_combat_sounds.py [output folder]

Writes shot.wav (a gunshot), hit.wav (the tick of a shot that struck someone), impact.wav (a bullet
striking a wall or the ground) and crash.wav (a car hitting something hard) into content/sounds/
by default (22050 Hz, mono, 16-bit). The output is committed; run this again only to change the
sounds. The same seed gives the same files byte for byte.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
SEED = 4411
PEAK = 0.9


def lowpass(samples, k):
    """One-pole low-pass: k near 0 keeps only the rumble, near 1 keeps everything."""
    out, y = [], 0.0
    for s in samples:
        y += k * (s - y)
        out.append(y)
    return out


def highpass(samples, k):
    low = lowpass(samples, k)
    return [s - l for s, l in zip(samples, low)]


def envelope(n, attack, decay):
    """Rises over `attack` seconds, then falls exponentially with time constant `decay`."""
    a = max(1, int(attack * RATE))
    return [min(1.0, i / a) * math.exp(-max(0, i - a) / (decay * RATE)) for i in range(n)]


def noise(rng, n):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def tone(freq, n, phase=0.0):
    return [math.sin(2 * math.pi * freq * i / RATE + phase) for i in range(n)]


def mix(*parts):
    n = max(len(p) for p, _ in parts)
    out = [0.0] * n
    for p, gain in parts:
        for i, s in enumerate(p):
            out[i] += s * gain
    return out


def shaped(samples, env):
    return [s * e for s, e in zip(samples, env)]


def normalised(samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    return [math.tanh(1.5 * s / peak) / math.tanh(1.5) * PEAK for s in samples]


def shot(rng):
    n = int(0.35 * RATE)
    crack = shaped(highpass(noise(rng, n), 0.3), envelope(n, 0.001, 0.025))
    body = shaped(lowpass(noise(rng, n), 0.12), envelope(n, 0.002, 0.08))
    thump = shaped([math.sin(2 * math.pi * (120 - 60 * i / n) * i / RATE) for i in range(n)], envelope(n, 0.001, 0.05))
    return mix((crack, 0.8), (body, 1.0), (thump, 0.7))


def hit(rng):
    n = int(0.08 * RATE)
    click = shaped(tone(1800, n), envelope(n, 0.0005, 0.012))
    knock = shaped(tone(620, n), envelope(n, 0.0005, 0.025))
    return mix((click, 0.6), (knock, 0.8), (shaped(noise(rng, n), envelope(n, 0.0, 0.004)), 0.3))


def impact(rng):
    n = int(0.15 * RATE)
    chip = shaped(highpass(noise(rng, n), 0.5), envelope(n, 0.0005, 0.02))
    thud = shaped(lowpass(noise(rng, n), 0.08), envelope(n, 0.001, 0.04))
    return mix((chip, 0.7), (thud, 1.0))


def crash(rng):
    n = int(1.1 * RATE)
    crunch = shaped(lowpass(noise(rng, n), 0.25), envelope(n, 0.003, 0.18))
    boom = shaped([math.sin(2 * math.pi * (70 - 30 * i / n) * i / RATE) for i in range(n)], envelope(n, 0.002, 0.12))
    rattle = [0.0] * n
    for _ in range(14):  # loose bits clattering after the hit
        start = rng.randint(int(0.05 * RATE), int(0.7 * RATE))
        length = int(0.04 * RATE)
        freq = rng.uniform(900, 2600)
        gain = rng.uniform(0.2, 0.5) * math.exp(-start / (0.4 * RATE))
        for i in range(length):
            if start + i < n:
                rattle[start + i] += gain * math.sin(2 * math.pi * freq * i / RATE) * math.exp(-i / (0.008 * RATE))
    ring = shaped(mix((tone(410, n), 0.5), (tone(655, n), 0.35), (tone(1130, n), 0.2)), envelope(n, 0.002, 0.3))
    return mix((crunch, 1.0), (boom, 0.8), (rattle, 0.6), (ring, 0.25))


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sounds")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(SEED)
    for name, make in (("shot", shot), ("hit", hit), ("impact", impact), ("crash", crash)):
        path = os.path.join(out, name + ".wav")
        write(path, normalised(make(rng)))
        print("wrote", path)


if __name__ == "__main__":
    main()
