#!/usr/bin/env python3
"""Makes the game's music loop, a short synthesized tune played on the music bus.

    python3 tools/sounds/make_music.py [output folder]

Writes music_loop.wav (11025 Hz, mono, 16-bit, eight seconds: four bars at 120 beats a minute)
into content/sounds/ by default. The output is committed; run this again only to change the tune.
The same seed gives the same file byte for byte.

The tune is a four-chord progression (C, A minor, F, G): a plucked bass on the eighths, a soft
pad holding each chord, a bright lead on top and a quiet hi-hat on the off-beats. Notes are mixed
into a circular buffer, so a tail that rings past the last beat sounds again at the start and the
loop runs into itself without a click. Kept low and mellow: it plays under the engine and shots.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 11025
BPM = 120
BEATS = 16  # four bars of four
SEED = 2512
SECONDS_PER_BEAT = 60.0 / BPM
LENGTH = int(round(BEATS * SECONDS_PER_BEAT * RATE))
PEAK = 0.7  # headroom under the effects

# MIDI note numbers. One chord per bar: its root for the bass, its notes for the pad.
CHORDS = [
    (36, [60, 64, 67]),  # C
    (33, [57, 60, 64]),  # A minor
    (29, [53, 57, 60]),  # F
    (31, [55, 59, 62]),  # G
]

# The lead: (beat it starts on, length in beats, note).
LEAD = [
    (0.0, 1.0, 76), (1.0, 0.5, 74), (1.5, 0.5, 72), (2.0, 1.5, 74), (3.5, 0.5, 72),
    (4.0, 1.0, 72), (5.0, 0.5, 71), (5.5, 0.5, 69), (6.0, 2.0, 69),
    (8.0, 1.0, 69), (9.0, 0.5, 72), (9.5, 0.5, 74), (10.0, 1.5, 77), (11.5, 0.5, 76),
    (12.0, 1.0, 74), (13.0, 1.0, 71), (14.0, 2.0, 67),
]


def hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def add_note(buf, start_beat, beats, note, voice, gain):
    start = int(round(start_beat * SECONDS_PER_BEAT * RATE))
    held = beats * SECONDS_PER_BEAT
    f = hz(note)
    release = 0.25 if voice == "pad" else 0.12
    count = int((held + release) * RATE)
    for i in range(count):
        t = i / RATE
        phase = 2.0 * math.pi * f * t
        if voice == "bass":
            # A plucked, rounded square: the odd harmonics fading faster than the fundamental.
            s = math.sin(phase) + 0.3 * math.sin(3 * phase) * math.exp(-t * 12.0)
            env = math.exp(-t * 6.0)
        elif voice == "pad":
            # Two slightly detuned sines, swelling in and out.
            s = 0.5 * (math.sin(phase) + math.sin(phase * 1.004))
            env = min(1.0, t / 0.3)
        else:
            # The lead: a sine with a touch of its octave and a quick decay to a sustain.
            s = math.sin(phase) + 0.25 * math.sin(2 * phase)
            env = 0.6 + 0.4 * math.exp(-t * 10.0)
        if t > held:  # the release after the note is let go
            env *= max(0.0, 1.0 - (t - held) / release)
        attack = min(1.0, t / 0.005)  # no click at the start of a note
        buf[(start + i) % LENGTH] += gain * env * attack * s


def add_hat(buf, beat, rng, gain):
    start = int(round(beat * SECONDS_PER_BEAT * RATE))
    previous = 0.0
    for i in range(int(0.05 * RATE)):
        noise = rng.uniform(-1.0, 1.0)
        high = noise - previous  # a crude high-pass: the hiss without the rumble
        previous = noise
        buf[(start + i) % LENGTH] += gain * high * math.exp(-i / RATE * 60.0)


def tune():
    rng = random.Random(SEED)
    buf = [0.0] * LENGTH
    for bar, (root, pad) in enumerate(CHORDS):
        first = bar * 4
        for eighth in range(8):
            octave = 12 if eighth in (3, 7) else 0  # a small jump up to keep it moving
            add_note(buf, first + eighth * 0.5, 0.4, root + octave, "bass", 0.35)
        for note in pad:
            add_note(buf, first, 4.0, note, "pad", 0.08)
    for beat, beats, note in LEAD:
        add_note(buf, beat, beats * 0.9, note, "lead", 0.22)
    for beat in range(BEATS):
        add_hat(buf, beat + 0.5, rng, 0.06)
    peak = max(abs(x) for x in buf)
    return [x * PEAK / peak for x in buf]


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * 32767))) for s in samples))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sounds")
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "music_loop.wav")
    write(path, tune())
    print("wrote", path)


if __name__ == "__main__":
    main()
