#!/usr/bin/env python3
"""Writes examples/demo-melody.mid: an eight-bar single-note melody in A minor at 120 BPM.

Each note is a chord root for the plug-in. Needs mido (Debian: python3-mido).
Usage: scripts/make_demo_midi.py [output.mid]
"""
import os
import sys

try:
    import mido
except ImportError:
    sys.exit("make_demo_midi.py needs mido: apt-get install python3-mido "
             "(and run it with the system's /usr/bin/python3)")

TICKS_PER_BEAT = 480
BPM = 120
GATE = 0.9  # notes end a little early so each release comes before the next press

# (MIDI note, length in beats, velocity); middle C is 60. Four beats a bar, eight bars.
MELODY = [
    (57, 2, 100), (60, 1, 84), (64, 1, 88),
    (62, 2, 96), (60, 1, 80), (59, 1, 84),
    (60, 2, 100), (64, 1, 84), (67, 1, 92),
    (65, 4, 96),
    (64, 2, 100), (62, 1, 80), (60, 1, 84),
    (62, 2, 96), (65, 1, 84), (64, 1, 88),
    (60, 1, 92), (59, 1, 80), (57, 1, 84), (59, 1, 80),
    (57, 4, 100),
]


def melody_track():
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("track_name", name="Demo melody", time=0))
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(BPM), time=0))
    track.append(mido.MetaMessage("time_signature", numerator=4, denominator=4, time=0))
    rest = 0
    for note, beats, velocity in MELODY:
        length = beats * TICKS_PER_BEAT
        sounding = int(length * GATE)
        track.append(mido.Message("note_on", channel=0, note=note, velocity=velocity, time=rest))
        track.append(mido.Message("note_off", channel=0, note=note, velocity=0, time=sounding))
        rest = length - sounding
    track.append(mido.MetaMessage("end_of_track", time=rest))
    return track


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "examples", "demo-melody.mid")
    path = sys.argv[1] if len(sys.argv) > 1 else default
    assert sum(beats for _, beats, _ in MELODY) == 32, "the melody must fill eight bars"
    midi = mido.MidiFile(type=1, ticks_per_beat=TICKS_PER_BEAT)
    midi.tracks.append(melody_track())
    midi.save(path)
    print(f"wrote {os.path.normpath(path)}: {len(MELODY)} notes, 8 bars at {BPM} BPM")


if __name__ == "__main__":
    main()
