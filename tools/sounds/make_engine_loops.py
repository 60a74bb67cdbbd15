#!/usr/bin/env python3
"""Makes the three engine loops the cars crossfade by engine speed.

    python3 tools/sounds/make_engine_loops.py [output folder]

Writes engine_idle.wav, engine_mid.wav and engine_high.wav (22050 Hz, mono, 16-bit, one second
each) into content/sounds/ by default. The output is committed; run this again only to change the
sound. The same seed gives the same files byte for byte.

Each loop is a four-cylinder engine held at one speed: a few harmonics of the firing frequency
(two firings per turn of the crank), a rumble at the crank's own turn, per-firing bursts of
filtered noise and a little cycle-to-cycle unevenness, softly saturated. Every frequency used is a
whole number of cycles per loop and the unevenness wraps around, so the end of a loop runs
straight into its start without a click.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
SECONDS = 1
SEED = 1907

# name, engine rpm, and how the sound changes with speed: harmonic amplitudes (1st, 2nd, ...),
# noise share, cycle-to-cycle unevenness, saturation drive.
LOOPS = [
    ("engine_idle", 900, [1.0, 0.55, 0.30, 0.18, 0.08], 0.10, 0.16, 1.6),
    ("engine_mid", 3000, [1.0, 0.65, 0.42, 0.26, 0.14, 0.07], 0.16, 0.08, 2.0),
    ("engine_high", 6000, [1.0, 0.70, 0.50, 0.32, 0.20, 0.10], 0.22, 0.05, 2.4),
]

TARGET_RMS = 0.22 # similar loudness for all three, so the crossfade does not pump
PEAK = 0.95


def firing_hz(rpm):
    return rpm / 60.0 * 2.0


def smooth_cycle_gain(rng, cycles, spread):
    """One random gain per firing, wrapping around the loop."""
    return [1.0 + rng.uniform(-spread, spread) for _ in range(cycles)]


def circular_lowpass(samples, alpha):
    """One-pole low-pass run twice round the loop, so its state at the end matches the start."""
    state = 0.0
    for x in samples:
        state += alpha * (x - state)
    out = []
    for x in samples:
        state += alpha * (x - state)
        out.append(state)
    return out


def synthesise(rng, rpm, harmonics, noise_share, unevenness, drive):
    count = RATE * SECONDS
    fire = firing_hz(rpm)
    cycles = fire * SECONDS
    if abs(cycles - round(cycles)) > 1e-9 or abs(cycles / 2 - round(cycles / 2)) > 1e-9:
        raise ValueError(f"{rpm} rpm does not give a whole number of crank turns per loop")
    cycles = int(round(cycles))
    phases = [rng.uniform(0.0, 2.0 * math.pi) for _ in harmonics]
    gains = smooth_cycle_gain(rng, cycles, unevenness)
    # Combustion noise: darker at low speed.
    noise = circular_lowpass([rng.uniform(-1.0, 1.0) for _ in range(count)], min(0.6, 0.08 + rpm / 15000.0))

    raw = []
    for i in range(count):
        p = fire * i / RATE # firings so far
        k = int(p) % cycles
        frac = p - math.floor(p)
        # Cosine step from this firing's gain to the next one's.
        blend = 0.5 - 0.5 * math.cos(math.pi * frac)
        gain = gains[k] * (1.0 - blend) + gains[(k + 1) % cycles] * blend
        tone = sum(a * math.sin(2.0 * math.pi * (h + 1) * p + ph) for h, (a, ph) in enumerate(zip(harmonics, phases)))
        rumble = 0.35 * math.sin(math.pi * p) # once per crank turn: half the firing rate
        pulse = (0.5 + 0.5 * math.cos(2.0 * math.pi * frac)) ** 3 # a burst at each firing
        x = gain * (tone + rumble) + noise_share * 6.0 * noise[i] * (0.3 + pulse)
        raw.append(math.tanh(drive * x / 2.0))

    rms = math.sqrt(sum(v * v for v in raw) / count)
    scale = TARGET_RMS / rms if rms > 0 else 1.0
    return [max(-PEAK, min(PEAK, v * scale)) for v in raw]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", int(round(v * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    rng = random.Random(SEED)
    for name, rpm, harmonics, noise_share, unevenness, drive in LOOPS:
        samples = synthesise(rng, rpm, harmonics, noise_share, unevenness, drive)
        path = os.path.join(out_dir, name + ".wav")
        write_wav(path, samples)
        seam = abs(samples[0] - samples[-1])
        print(f"{os.path.normpath(path)}: {rpm} rpm, {len(samples)} samples, seam step {seam:.3f}")


if __name__ == "__main__":
    main()
