#include "ExportSequence.h"

#include "ChordBuilder.h"
#include "Xorshift32.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int padsMode = 3;
constexpr int numPads = 8;
constexpr uint32_t exportShuffleSeed = 0x2545F491u; // fixed, so a random strum exports the same every time
constexpr double lastNoteOnMargin = 1.0 / 64.0;     // a late strum note still sounds this long

struct StrumOrder
{
    int32_t positions[13];
    int32_t count;
};

// Bass first, then the voiced notes from the lowest up.
int collectNotes (const ChordResult& chord, int32_t* notes)
{
    int n = 0;
    if (chord.bassNote >= 0)
        notes[n++] = chord.bassNote;
    const int first = n;
    for (int i = 0; i < chord.count && i < 12; ++i)
        notes[n++] = chord.notes[i];
    std::sort (notes + first, notes + n);
    return n;
}

StrumOrder strumOrder (int n, bool downwards, bool shuffled, uint32_t& randomState)
{
    StrumOrder order {};
    order.count = n;
    for (int i = 0; i < n; ++i)
        order.positions[i] = downwards ? n - 1 - i : i;

    if (shuffled)
    {
        for (int j = n - 1; j >= 1; --j)
        {
            randomState = xorshift32 (randomState);
            const int k = static_cast<int> (randomState % static_cast<uint32_t> (j + 1));
            std::swap (order.positions[j], order.positions[k]);
        }
    }
    return order;
}

double finiteOr (double value, double fallback)
{
    return std::isfinite (value) ? value : fallback;
}

uint8_t clampedVelocity (int32_t velocity)
{
    return static_cast<uint8_t> (std::clamp (velocity, 1, 127));
}
} // namespace

double validExportTempo (double bpm)
{
    if (! std::isfinite (bpm) || bpm <= 0.0)
        return 120.0;
    return std::max (bpm, 20.0);
}

double exportSlotBeats (int bars)
{
    return bars < 8 ? 2.0 : 4.0;
}

double exportClipBeats (int bars)
{
    return exportSlotBeats (bars) * numPads;
}

std::vector<ExportNoteEvent> buildExportNotes (ChordSettings settings, const PadSet& pads, const LearnedShape& learned,
                                               const ExportTiming& timing)
{
    settings.mode = padsMode;

    const double slot = exportSlotBeats (timing.bars);
    const double strumBeats = std::max (0.0, finiteOr (timing.strumBeats, 0.0));
    const double durationBeats = finiteOr (timing.durationBeats, slot);
    const double noteLength = (timing.fixedDuration && durationBeats > 0.0) ? std::min (slot, durationBeats) : slot;
    const uint8_t velocity = clampedVelocity (timing.velocity);

    std::vector<ExportNoteEvent> events;
    Voicing previous;
    bool nextAlternateDown = false;
    uint32_t randomState = exportShuffleSeed;

    for (int i = 0; i < numPads; ++i)
    {
        ChordResult chord;
        if (! buildChord (settings, pads, learned, settings.padBase + i, previous, chord))
            continue; // a silent pad keeps its slot empty; the others keep their places

        previous.count = std::clamp (chord.count, 0, 12);
        std::copy (chord.notes, chord.notes + previous.count, previous.notes);

        int32_t notes[13];
        const int n = collectNotes (chord, notes);

        bool downwards = timing.strumDir == 1;
        if (timing.strumDir == 2)
        {
            downwards = nextAlternateDown;
            nextAlternateDown = ! nextAlternateDown;
        }
        const auto order = strumOrder (n, downwards, timing.strumDir == 3, randomState);

        const double start = i * slot;
        const double end = start + noteLength;
        const double lastOnset = std::max (start, end - lastNoteOnMargin);

        for (int j = 0; j < n; ++j)
        {
            const auto note = static_cast<uint8_t> (notes[order.positions[j]] & 0x7f);
            const double onset = std::min (start + j * strumBeats, lastOnset);
            events.push_back ({ onset, 0x90, note, velocity });
            events.push_back ({ end, 0x80, note, 0 });
        }
    }
    return events;
}
