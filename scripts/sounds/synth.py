#!/usr/bin/env python3
"""Synthesises every sound and both music loops of the game from code (Python standard library only)
and writes them as 16-bit mono WAV files into the folder given. build.sh encodes them to Ogg Vorbis
for assets/sounds/. The same run always writes the same samples."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
TAU = 2.0 * math.pi


class Noise:
    """A small deterministic noise source (a linear congruential generator)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def note(name):
    """Frequency of a note such as 'A4', 'C#5' or 'Eb3'."""
    names = {'C': -9, 'D': -7, 'E': -5, 'F': -4, 'G': -2, 'A': 0, 'B': 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest[0] == '#':
        semis += 1
        rest = rest[1:]
    elif rest[0] == 'b':
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + (octave - 4) * 12) / 12.0)


def buffer(seconds):
    return [0.0] * int(seconds * RATE)


def wavefn(kind):
    if kind == 'sine':
        return math.sin
    if kind == 'tri':
        return lambda p: 2.0 / math.pi * math.asin(math.sin(p))
    if kind == 'square':
        # A few odd harmonics: round enough not to alias at 22 kHz.
        return lambda p: (math.sin(p) + math.sin(3 * p) / 3 + math.sin(5 * p) / 5 + math.sin(7 * p) / 7) * 0.9
    if kind == 'saw':
        return lambda p: sum(math.sin(k * p) / k for k in range(1, 7)) * 0.6
    raise ValueError(kind)


def tone(buf, start, seconds, freq, amp, kind='sine', attack=0.005, decay=None, release=0.05,
         freq_end=None, vibrato=0.0):
    """Adds one note: a linear attack, then either an exponential decay (decay = time constant) or a
    sustain with a release at the end; the pitch may glide to freq_end."""
    fn = wavefn(kind)
    n = int(seconds * RATE)
    first = int(start * RATE)
    phase = 0.0
    for i in range(n):
        j = first + i
        if j >= len(buf):
            break
        t = i / RATE
        if t < attack:
            env = t / attack
        elif decay is not None:
            env = math.exp(-(t - attack) / decay)
        else:
            env = 1.0
        left = seconds - t
        if left < release:
            env *= max(left / release, 0.0)
        f = freq if freq_end is None else freq + (freq_end - freq) * (i / n)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        buf[j] += amp * env * fn(phase)


def noise(buf, start, seconds, amp, seed, decay=None, lowpass=1.0, lowpass_end=None, attack=0.002):
    """Adds filtered noise: a one-pole low-pass whose coefficient may sweep (1: unfiltered)."""
    src = Noise(seed)
    n = int(seconds * RATE)
    first = int(start * RATE)
    y = 0.0
    for i in range(n):
        j = first + i
        if j >= len(buf):
            break
        t = i / RATE
        env = t / attack if t < attack else 1.0
        if decay is not None:
            env *= math.exp(-t / decay)
        env *= min(1.0, (seconds - t) / 0.02)
        a = lowpass if lowpass_end is None else lowpass + (lowpass_end - lowpass) * (i / n)
        y += a * (src.next() - y)
        buf[j] += amp * env * y


def normalise(buf, peak=0.89):
    top = max(1e-9, max(abs(v) for v in buf))
    return [v * peak / top for v in buf]


def write(path, buf):
    with wave.open(str(path), 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b''.join(struct.pack('<h', int(max(-1.0, min(1.0, v)) * 32767)) for v in buf))


# --- Sounds -----------------------------------------------------------------------------------

def click():
    b = buffer(0.06)
    tone(b, 0, 0.06, 1800, 0.8, decay=0.008, attack=0.0008)
    noise(b, 0, 0.02, 0.3, 11, decay=0.004)
    return b


def enemy_hit():
    b = buffer(0.14)
    tone(b, 0, 0.14, 190, 0.9, freq_end=90, decay=0.04, attack=0.001)
    noise(b, 0, 0.1, 0.6, 21, decay=0.025, lowpass=0.5)
    return b


def tower_hit():
    b = buffer(0.2)
    for f, a in ((520, 0.5), (1230, 0.3), (1710, 0.25)):
        tone(b, 0, 0.2, f, a, decay=0.05, attack=0.001)
    noise(b, 0, 0.05, 0.4, 31, decay=0.01, lowpass=0.7)
    return b


def enemy_death():
    b = buffer(0.35)
    tone(b, 0, 0.35, 620, 0.5, kind='square', freq_end=110, decay=0.15)
    noise(b, 0.0, 0.2, 0.3, 41, decay=0.06, lowpass=0.3)
    return b


def tower_death():
    b = buffer(0.7)
    tone(b, 0, 0.7, 200, 0.7, freq_end=55, decay=0.25)
    noise(b, 0, 0.7, 0.6, 51, decay=0.2, lowpass=0.4, lowpass_end=0.05)
    for k in range(5):
        noise(b, 0.08 + k * 0.09, 0.06, 0.35, 52 + k, decay=0.02, lowpass=0.3)
    return b


def place():
    b = buffer(0.18)
    tone(b, 0, 0.18, 320, 0.8, decay=0.04, attack=0.001)
    tone(b, 0, 0.18, 640, 0.3, decay=0.025, attack=0.001)
    noise(b, 0, 0.03, 0.3, 61, decay=0.008, lowpass=0.4)
    return b


def merge():
    b = buffer(0.55)
    for k, n in enumerate(('C5', 'E5', 'G5', 'C6')):
        tone(b, k * 0.07, 0.3, note(n), 0.5, kind='tri', decay=0.12)
    return b


def sell():
    b = buffer(0.32)
    tone(b, 0.0, 0.08, note('B5'), 0.45, kind='square', decay=0.05)
    tone(b, 0.07, 0.25, note('E6'), 0.45, kind='square', decay=0.09)
    return b


def reroll():
    b = buffer(0.4)
    noise(b, 0, 0.4, 0.8, 71, lowpass=0.03, lowpass_end=0.5, attack=0.15)
    tone(b, 0, 0.4, 300, 0.2, kind='tri', freq_end=900, attack=0.1)
    return b


def no_money():
    b = buffer(0.38)
    tone(b, 0.0, 0.14, 160, 0.5, kind='square', release=0.02)
    tone(b, 0.19, 0.17, 130, 0.5, kind='square', release=0.03)
    return b


def upgrade_open():
    b = buffer(0.8)
    for k, n in enumerate(('C4', 'E4', 'G4', 'B4', 'E5')):
        tone(b, k * 0.03, 0.75, note(n), 0.22, kind='tri', attack=0.25, release=0.3, vibrato=0.004)
    noise(b, 0, 0.7, 0.08, 81, lowpass=0.6, attack=0.3)
    return b


def upgrade_pick():
    b = buffer(0.7)
    for f, a in ((note('G5'), 0.5), (note('D6'), 0.35), (note('G6'), 0.15)):
        tone(b, 0, 0.7, f, a, decay=0.2, attack=0.002)
    return b


def wave_start():
    b = buffer(0.75)
    tone(b, 0, 0.7, note('A3'), 0.4, kind='saw', attack=0.06, release=0.2)
    tone(b, 0, 0.7, note('E4'), 0.3, kind='saw', attack=0.06, release=0.2)
    tone(b, 0.25, 0.45, note('A4'), 0.3, kind='saw', attack=0.03, release=0.2)
    return b


def level_up():
    b = buffer(1.1)
    for k, n in enumerate(('C5', 'E5', 'G5', 'C6', 'E6')):
        tone(b, k * 0.09, 0.6, note(n), 0.4, kind='square', decay=0.2)
    for n in ('C5', 'G5', 'E6'):
        tone(b, 0.45, 0.6, note(n), 0.2, kind='tri', attack=0.02, release=0.3)
    return b


def win():
    b = buffer(1.9)
    melody = (('C5', 0.0, 0.14), ('E5', 0.15, 0.14), ('G5', 0.3, 0.14), ('C6', 0.45, 0.3),
              ('G5', 0.78, 0.14), ('C6', 0.93, 0.9))
    for n, at, d in melody:
        tone(b, at, d, note(n), 0.45, kind='square', attack=0.01, release=0.08)
    for n in ('C4', 'E4', 'G4', 'C5'):
        tone(b, 0.93, 0.9, note(n), 0.18, kind='tri', attack=0.02, release=0.4)
    return b


def lose():
    b = buffer(1.9)
    for k, n in enumerate(('G4', 'F4', 'Eb4', 'C4')):
        last = k == 3
        tone(b, k * 0.35, 0.9 if last else 0.33, note(n), 0.4, kind='tri', attack=0.02,
             release=0.5 if last else 0.08, vibrato=0.006 if last else 0.0)
    tone(b, 1.05, 0.8, note('C3'), 0.3, kind='saw', attack=0.05, release=0.4)
    return b


def skill_growing_head():
    b = buffer(0.6)
    tone(b, 0, 0.6, 180, 0.6, kind='tri', freq_end=520, attack=0.02, release=0.15, vibrato=0.05)
    return b


def skill_prayer():
    b = buffer(1.0)
    for n in ('F4', 'A4', 'C5', 'F5'):
        tone(b, 0, 1.0, note(n), 0.2, kind='sine', attack=0.3, release=0.4, vibrato=0.008)
    return b


def skill_blessing():
    b = buffer(0.9)
    src = Noise(91)
    for k in range(9):
        f = note('C6') * 2 ** (int((src.next() + 1) * 6) / 12)
        tone(b, k * 0.07, 0.4, f, 0.25, decay=0.1)
    return b


def skill_poison_cloud():
    b = buffer(0.9)
    noise(b, 0, 0.9, 0.5, 101, lowpass=0.08, attack=0.1)
    src = Noise(102)
    for k in range(7):
        f = 250 + (src.next() + 1) * 200
        tone(b, 0.05 + k * 0.11, 0.09, f, 0.35, freq_end=f * 1.8, decay=0.03)
    return b


def skill_explosion():
    b = buffer(1.1)
    noise(b, 0, 1.1, 1.0, 111, decay=0.25, lowpass=0.9, lowpass_end=0.03)
    tone(b, 0, 0.8, 90, 0.9, freq_end=35, decay=0.2)
    return b


# --- Music ------------------------------------------------------------------------------------

def wrap(buf, length):
    """Folds what rings on past the loop's end onto its start, so the loop joins without a click."""
    out = buf[:length]
    for i in range(length, len(buf)):
        out[i - length] += buf[i]
    return out


def music_menu():
    # Calm, 90 beats a minute: C, Am, F, G twice, with a pad, an arpeggio and a melody on top.
    beat = 60.0 / 90
    bars = [('C3', ('C4', 'E4', 'G4')), ('A2', ('A3', 'C4', 'E4')), ('F2', ('F3', 'A3', 'C4')),
            ('G2', ('G3', 'B3', 'D4'))] * 2
    length = int(len(bars) * 4 * beat * RATE)
    b = [0.0] * (length + 2 * RATE)
    melody = ['E5', 'G5', 'E5', 'D5', 'C5', 'E5', 'A4', 'C5', 'F5', 'E5', 'C5', 'A4', 'B4', 'D5', 'G5', 'D5',
              'E5', 'D5', 'C5', 'G4', 'A4', 'C5', 'E5', 'C5', 'A4', 'C5', 'F5', 'A5', 'G5', 'F5', 'D5', 'B4']
    for k, (bass, chord) in enumerate(bars):
        at = k * 4 * beat
        tone(b, at, 4 * beat, note(bass), 0.22, kind='sine', attack=0.05, release=0.4)
        for n in chord:
            tone(b, at, 4 * beat, note(n), 0.07, kind='tri', attack=0.6, release=0.8, vibrato=0.003)
        for s in range(8):
            n = chord[(0, 1, 2, 1)[s % 4]]
            tone(b, at + s * beat / 2, beat, note(n) * 2, 0.06, kind='sine', decay=0.25)
        for s in range(4):
            tone(b, at + s * beat, beat * 0.95, note(melody[k * 4 + s]), 0.12, kind='tri', attack=0.02,
                 release=0.2, vibrato=0.004)
    return wrap(b, length)


def music_battle():
    # Driving, 132 beats a minute in A minor: Am, F, C, G four times; bass in eighths, a kick and a
    # hat, a lead that changes in the second half.
    beat = 60.0 / 132
    bars = [('A1', ('A3', 'C4', 'E4')), ('F1', ('F3', 'A3', 'C4')), ('C2', ('C4', 'E4', 'G4')),
            ('G1', ('G3', 'B3', 'D4'))] * 4
    length = int(len(bars) * 4 * beat * RATE)
    b = [0.0] * (length + RATE)
    lead_a = ['A4', 'C5', 'E5', 'C5', 'F4', 'A4', 'C5', 'A4', 'G4', 'C5', 'E5', 'G5', 'D5', 'B4', 'G4', 'B4']
    lead_b = ['E5', 'E5', 'D5', 'C5', 'C5', 'A4', 'C5', 'F5', 'G5', 'E5', 'C5', 'E5', 'D5', 'G5', 'B4', 'D5']
    hat = 200
    for k, (bass, chord) in enumerate(bars):
        at = k * 4 * beat
        for s in range(8):
            f = note(bass) * (2 if s % 2 else 1)
            tone(b, at + s * beat / 2, beat / 2, f, 0.25, kind='saw', attack=0.005, release=0.05, decay=0.12)
        for s in range(4):
            t = at + s * beat
            tone(b, t, 0.18, 120, 0.55, freq_end=45, decay=0.05, attack=0.001)
            hat += 1
            noise(b, t + beat / 2, 0.05, 0.12, hat, decay=0.012)
            if s % 2 == 1:
                noise(b, t, 0.15, 0.25, hat + 1000, decay=0.04, lowpass=0.5)
        for n in chord:
            tone(b, at, 4 * beat, note(n), 0.035, kind='saw', attack=0.1, release=0.3)
        lead = lead_a if k < 8 else lead_b
        for s in range(4):
            n = lead[(k % 4) * 4 + s]
            tone(b, at + s * beat, beat * 0.9, note(n), 0.11, kind='square', attack=0.01, release=0.06,
                 vibrato=0.003)
    return wrap(b, length)


SOUNDS = [click, enemy_hit, tower_hit, enemy_death, tower_death, place, merge, sell, reroll, no_money,
          upgrade_open, upgrade_pick, wave_start, level_up, win, lose, skill_growing_head, skill_prayer,
          skill_blessing, skill_poison_cloud, skill_explosion, music_menu, music_battle]


def main():
    if len(sys.argv) != 2:
        print('usage: synth.py OUTPUT_FOLDER', file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for make in SOUNDS:
        peak = 0.7 if make.__name__.startswith('music') else 0.89
        write(out / (make.__name__ + '.wav'), normalise(make(), peak))
        print(make.__name__)
    return 0


if __name__ == '__main__':
    sys.exit(main())
