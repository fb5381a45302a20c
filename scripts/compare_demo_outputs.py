#!/usr/bin/env python3
"""Compares what two builds' host tools wrote for the same demo run: the MIDI files and the saved
states must be the same bytes, and the preview audio (24-bit WAV) the same frames within a tolerance
of one step, since two platforms' floating-point libraries may round the last bit differently.
Usage: compare_demo_outputs.py <midi-a> <midi-b> <state-a> <state-b> <wav-a> <wav-b>"""
import sys
import wave


def same_bytes(a, b, what):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        da, db = fa.read(), fb.read()
    if da != db:
        print(f"{what}: {a} ({len(da)} bytes) and {b} ({len(db)} bytes) differ")
        return False
    print(f"{what}: the same {len(da)} bytes")
    return True


def samples(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 3:
            raise ValueError(f"{path}: {8 * w.getsampwidth()}-bit samples, expected 24")
        frames = w.readframes(w.getnframes())
        shape = (w.getnchannels(), w.getframerate(), w.getnframes())
    values = [int.from_bytes(frames[i:i + 3], "little", signed=True) for i in range(0, len(frames), 3)]
    return shape, values


def close_audio(a, b, tolerance=1):
    shape_a, values_a = samples(a)
    shape_b, values_b = samples(b)
    if shape_a != shape_b:
        print(f"audio: {a} {shape_a} and {b} {shape_b} (channels, rate, frames) differ")
        return False
    largest = max((abs(x - y) for x, y in zip(values_a, values_b)), default=0)
    differing = sum(1 for x, y in zip(values_a, values_b) if x != y)
    print(f"audio: {len(values_a)} samples, {differing} differ, by at most {largest} (tolerance {tolerance})")
    return largest <= tolerance


def main(args):
    if len(args) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    results = [same_bytes(args[0], args[1], "MIDI"), same_bytes(args[2], args[3], "saved state"),
               close_audio(args[4], args[5])]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
