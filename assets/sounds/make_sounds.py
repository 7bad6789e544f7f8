#!/usr/bin/env python3
"""Writes the sounds the app ships with as small WAV files (22050 Hz, mono, 16 bit; standard library only).

    python3 assets/sounds/make_sounds.py

tap.wav       60 ms click of a normal button
back_tap.wav  80 ms falling blip of the Back button
music1.wav    9 s loop, 80 beats a minute: A minor, F, C (pad, bass, arpeggio)
music2.wav    8 s loop, 120 beats a minute: C, G, A minor, F, with a light hi-hat

Every note of a loop is written round the end of the buffer, so a note ringing past the last beat sounds at
the start: the loops repeat without a click. The noise comes from a fixed generator, so every run writes the
same bytes.
"""
import math
import os
import struct
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
RATE = 22050


def write_wav(name, samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    scale = peak / top
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s * scale)) * 32767))) for s in samples)
    with wave.open(os.path.join(HERE, name), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


class Noise:
    """A small linear congruential generator: the same noise on every machine and every Python."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def tap():
    n = int(RATE * 0.060)
    noise = Noise(7)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / 0.001) * math.exp(-t / 0.012)
        tone = math.sin(2 * math.pi * 1800 * t) + 0.35 * math.sin(2 * math.pi * 3600 * t)
        click = noise.next() * math.exp(-t / 0.0015)
        fade = min(1.0, (n - i) / (RATE * 0.005))
        out.append((tone * env + 0.6 * click) * fade)
    return out


def back_tap():
    n = int(RATE * 0.080)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 1200 - 450 * min(1.0, t / 0.05)  # glides down: a step back
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / 0.002) * math.exp(-t / 0.022)
        fade = min(1.0, (n - i) / (RATE * 0.006))
        out.append((math.sin(phase) + 0.2 * math.sin(2 * phase)) * env * fade)
    return out


class Loop:
    def __init__(self, seconds):
        self.buf = [0.0] * int(round(RATE * seconds))

    def add(self, start, seconds, voice):
        """Adds voice(t) for `seconds` from `start`, wrapping round the loop's end; the last 10 ms fade out,
        so a voice cut short never clicks."""
        n = len(self.buf)
        first = int(round(start * RATE))
        count = int(seconds * RATE)
        for i in range(count):
            self.buf[(first + i) % n] += voice(i / RATE) * min(1.0, (count - i) / (RATE * 0.01))


def pluck(f, decay, bright=0.3):
    def v(t):
        env = min(1.0, t / 0.004) * math.exp(-t / decay)
        return env * (math.sin(2 * math.pi * f * t) + bright * math.sin(4 * math.pi * f * t))
    return v


def pad(freqs, length):
    def v(t):
        env = min(1.0, t / 0.35) * min(1.0, max(0.0, (length - t) / 0.5))
        s = 0.0
        for f in freqs:
            s += math.sin(2 * math.pi * f * t) + 0.5 * math.sin(2 * math.pi * f * 1.003 * t)
        return env * s / len(freqs)
    return v


def bass(f, length):
    def v(t):
        env = min(1.0, t / 0.01) * math.exp(-t / (length * 0.8))
        x = (f * t) % 1.0
        tri = 4 * abs(x - 0.5) - 1
        return env * tri
    return v


def song(seconds, bpm, chords, arp_pattern, hat):
    beat = 60.0 / bpm
    bar = beat * 4
    loop = Loop(seconds)
    noise = Noise(11)
    for b, chord in enumerate(chords):
        at = b * bar
        loop.add(at, bar + 0.6, lambda t, c=chord: 0.22 * pad([freq(m) for m in c], bar + 0.1)(t))
        for k in range(4):
            loop.add(at + k * beat, beat, lambda t, r=chord[0]: 0.5 * bass(freq(r - 12), beat)(t))
        for k, idx in enumerate(arp_pattern):
            note = chord[idx % len(chord)] + 12 * (1 + idx // len(chord))
            loop.add(at + k * beat / 2, 0.6, lambda t, f=freq(note): 0.18 * pluck(f, 0.18)(t))
        if hat:
            for k in range(8):
                if k % 2 == 1:
                    loop.add(at + k * beat / 2, 0.05,
                             lambda t: 0.05 * noise.next() * math.exp(-t / 0.012))
    return loop.buf


if __name__ == "__main__":
    A_MIN, F_MAJ, C_MAJ, G_MAJ = [57, 60, 64], [53, 57, 60], [48, 52, 55], [55, 59, 62]
    write_wav("tap.wav", tap(), 0.8)
    write_wav("back_tap.wav", back_tap(), 0.7)
    write_wav("music1.wav", song(9.0, 80, [A_MIN, F_MAJ, C_MAJ], [0, 1, 2, 3, 2, 1, 0, 1], False), 0.6)
    write_wav("music2.wav", song(8.0, 120, [C_MAJ, G_MAJ, A_MIN, F_MAJ], [0, 2, 1, 3, 2, 4, 3, 1], True), 0.6)
