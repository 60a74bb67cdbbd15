#!/usr/bin/env python3
"""Writes content/sounds/cry_1.wav .. cry_3.wav: short falling "ah!" cries a pedestrian gives when a
car knocks it down. A glottal pulse train with a falling pitch through two vowel resonances, with a
quick attack and a tail-off. Deterministic; run from anywhere, the output is committed."""
import math
import os
import random
import struct
import wave

RATE = 22050
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def resonator(samples, freq, bandwidth):
    """Two-pole band-pass resonance (a vowel formant)."""
    r = math.exp(-math.pi * bandwidth / RATE)
    c = 2 * r * math.cos(2 * math.pi * freq / RATE)
    y1 = y2 = 0.0
    out = []
    for x in samples:
        y = (1 - r) * x + c * y1 - r * r * y2
        out.append(y)
        y2, y1 = y1, y
    return out


def cry(rng, start_hz, end_hz, seconds, formants):
    n = int(RATE * seconds)
    phase = 0.0
    source = []
    for i in range(n):
        t = i / n
        hz = start_hz * (end_hz / start_hz) ** t * (1 + 0.03 * math.sin(2 * math.pi * 6 * i / RATE))
        phase += hz / RATE
        pulse = 1.0 - 2.0 * (phase % 1.0)  # sawtooth: rich in harmonics like a voice
        source.append(pulse + rng.uniform(-0.15, 0.15))
    voiced = [0.0] * n
    for freq, bw, gain in formants:
        for i, v in enumerate(resonator(source, freq, bw)):
            voiced[i] += gain * v
    peak = max(abs(v) for v in voiced) or 1.0
    out = []
    for i, v in enumerate(voiced):
        t = i / n
        env = min(1.0, t / 0.04) * (1.0 - t) ** 1.5
        out.append(0.8 * env * v / peak)
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


def main():
    rng = random.Random(4)
    voices = [(520, 260, 0.55, [(800, 90, 1.0), (1250, 110, 0.6)]),
              (330, 170, 0.65, [(700, 80, 1.0), (1100, 100, 0.5)]),
              (680, 380, 0.45, [(900, 100, 1.0), (1400, 120, 0.7)])]
    for n, (start, end, seconds, formants) in enumerate(voices, 1):
        path = os.path.join(ROOT, "content", "sounds", "cry_%d.wav" % n)
        write_wav(path, cry(rng, start, end, seconds, formants))
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
