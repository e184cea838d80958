#!/usr/bin/env python3
"""Writes the game's small sounds into content/Resources/Audio/Clips.

They are made here rather than recorded so that anyone can change a pitch or
a length and make them again: python3 tools/sounds/make_sounds.py
Mono, 16-bit PCM at 22050 Hz (the music at 11025 Hz), each a few kilobytes.
"""
import math
import os
import struct
import wave

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources", "Audio", "Clips")


def write(name, samples, rate):
    path = os.path.join(ROOT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32000)) for s in samples))


def tone(freqs, seconds, rate, volume=0.5, attack=0.005, shape="sine"):
    """A tone sliding through `freqs` (Hz) over `seconds`, with a short attack and an exponential tail."""
    n = int(seconds * rate)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / n
        seg = t * (len(freqs) - 1)
        k = min(int(seg), len(freqs) - 2) if len(freqs) > 1 else 0
        f = freqs[0] if len(freqs) == 1 else freqs[k] + (freqs[k + 1] - freqs[k]) * (seg - k)
        phase += 2 * math.pi * f / rate
        wave_value = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.5
        env = min(1.0, i / max(1, attack * rate)) * math.exp(-4.0 * t)
        out.append(wave_value * env * volume)
    return out


def music(rate):
    """Four bars of a light loop: a plucked melody over a soft bass, 100 bpm."""
    beat = 0.6
    melody = [523, 659, 784, 659, 587, 698, 880, 698, 523, 659, 784, 1047, 988, 784, 659, 587]
    bass = [131, 131, 147, 147, 131, 131, 98, 98]
    n = int(len(melody) * beat / 2 * rate)
    out = [0.0] * n
    for j, f in enumerate(melody):
        start = int(j * beat / 2 * rate)
        for i, s in enumerate(tone([f], beat / 2, rate, 0.25)):
            if start + i < n:
                out[start + i] += s
    for j, f in enumerate(bass):
        start = int(j * beat * rate)
        for i, s in enumerate(tone([f], beat, rate, 0.2, attack=0.02)):
            if start + i < n:
                out[start + i] += s
    return out


def notes(freqs, step, rate, volume=0.35):
    """Short plucked notes one after another, `step` seconds apart, each ringing on."""
    ring = step * 2.5
    n = int((step * (len(freqs) - 1) + ring) * rate)
    out = [0.0] * n
    for j, f in enumerate(freqs):
        start = int(j * step * rate)
        for i, v in enumerate(tone([f], ring, rate, volume)):
            out[start + i] += v
    return out


def main():
    os.makedirs(ROOT, exist_ok=True)
    write("ButtonPositive", tone([660, 990], 0.12, 22050), 22050)
    write("ButtonNegative", tone([660, 440], 0.12, 22050), 22050)
    write("AutoButton", tone([1200], 0.04, 22050, 0.4), 22050)
    write("Talk", tone([420, 520], 0.05, 22050, 0.3, shape="square"), 22050)
    write("Collect", tone([880, 1320, 1760], 0.15, 22050, 0.4), 22050)
    write("PrizeBoxCoins", notes([1568, 2093], 0.06, 22050), 22050)
    write("PrizeBoxTopReward", notes([523, 659, 784, 1047, 1319], 0.08, 22050), 22050)
    write("PrizeBoxKeyUnlocked", tone([990, 1480], 0.1, 22050, 0.35), 22050)
    write("ProgressRewardTargetHit", notes([784, 988, 1175, 1568], 0.07, 22050), 22050)
    write("MusicMain", music(11025), 11025)


if __name__ == "__main__":
    main()
