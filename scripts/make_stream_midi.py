#!/usr/bin/env python3
"""Writes a steady stream of notes to loop through the plug-in while its window is measured.

Every 512-sample block at 48 kHz (32 ticks at 960 ticks per beat and 187.5 BPM) starts the same number of
new notes, spread evenly across the block; each note is released just before its `life` blocks are up.
Pitches step by fifths (7 semitones) around a span whose size is coprime with 7 and larger than the notes
in flight, so a pitch is never pressed again while it still sounds.

Needs mido (Debian: python3-mido).
Usage: scripts/make_stream_midi.py output.mid notes-per-block [blocks]
"""
import sys

try:
    import mido
except ImportError:
    sys.exit("make_stream_midi.py needs mido: apt-get install python3-mido "
             "(and run it with the system's /usr/bin/python3)")

TICKS_PER_BEAT = 960
TEMPO = 320000  # microseconds per beat: one 512-sample block at 48 kHz is exactly 32 ticks
BLOCK_TICKS = 32
LOWEST = 36


def stream_events(per_block, blocks):
    life = 2 if per_block > 4 else 8  # blocks a note sounds
    span = 48 if per_block * life > 24 else 24
    assert per_block * life < span and span % 7 != 0, "a pitch must not sound twice at once"
    spacing = BLOCK_TICKS // per_block
    events = []  # (tick, order, message); note-offs sort before note-ons at the same tick
    count = 0
    for block in range(blocks - life):
        for k in range(per_block):
            note = LOWEST + (7 * count) % span
            count += 1
            on = block * BLOCK_TICKS + k * spacing
            off = on + life * BLOCK_TICKS - 1
            events.append((on, 1, mido.Message("note_on", note=note, velocity=96)))
            events.append((off, 0, mido.Message("note_off", note=note, velocity=0)))
    events.sort(key=lambda e: (e[0], e[1]))
    return events


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, per_block = sys.argv[1], int(sys.argv[2])
    blocks = int(sys.argv[3]) if len(sys.argv) > 3 else 480
    if not 1 <= per_block <= BLOCK_TICKS or blocks < 16:
        sys.exit("notes per block must be 1 to 32, and at least 16 blocks")
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("set_tempo", tempo=TEMPO, time=0))
    now = 0
    for tick, _, message in stream_events(per_block, blocks):
        track.append(message.copy(time=tick - now))
        now = tick
    track.append(mido.MetaMessage("end_of_track", time=blocks * BLOCK_TICKS - now))
    midi = mido.MidiFile(type=0, ticks_per_beat=TICKS_PER_BEAT)
    midi.tracks.append(track)
    midi.save(path)


if __name__ == "__main__":
    main()
