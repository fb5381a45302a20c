#include "ExportSequence.h"

#include "ChordBuilder.h"
#include "ChordPlayer.h"
#include "ChoiceValues.h"

#include <algorithm>
#include <cmath>

namespace marivel
{

namespace
{
constexpr int numPads = 8;
constexpr uint32_t exportShuffleSeed = 0x2545F491u; // fixed, so a random strum exports the same every time
constexpr double lastNoteOnMargin = 1.0 / 64.0;     // a late strum note still sounds this long

double finiteOr (double value, double fallback)
{
    return std::isfinite (value) ? value : fallback;
}

// The export strikes as the keys would, in beats, with one velocity and neither humanisation nor balance.
StrumStyle exportStyle (const ExportTiming& timing)
{
    StrumStyle style;
    style.strumDelay = std::max (0.0, finiteOr (timing.strumBeats, 0.0));
    style.strumDir = timing.strumDir;
    return style;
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
    settings.mode = toInt (HarmonyMode::Pads);

    const double slot = exportSlotBeats (timing.bars);
    const double durationBeats = finiteOr (timing.durationBeats, slot);
    const double noteLength = (timing.fixedDuration && durationBeats > 0.0) ? std::min (slot, durationBeats) : slot;
    const auto style = exportStyle (timing);
    const int velocity = std::clamp (timing.velocity, 1, 127);

    std::vector<ExportNoteEvent> events;
    ChordPlayer player (exportShuffleSeed); // its own draws, toggle and voicing: nothing shared with playing

    for (int i = 0; i < numPads; ++i)
    {
        ChordResult chord;
        if (! buildChord (settings, pads, learned, settings.padBase + i, player.getPreviousVoicing(), chord))
            continue; // a silent pad keeps its slot empty; the others keep their places

        const auto played = player.play (chord, style, velocity);
        const double start = i * slot;
        const double end = start + noteLength;
        const double lastOnset = std::max (start, end - lastNoteOnMargin);

        for (int j = 0; j < played.count; ++j)
        {
            const auto& struck = played.struck[j];
            const double onset = std::min (start + struck.delay, lastOnset);
            events.push_back ({ onset, 0x90, struck.note, struck.velocity });
            events.push_back ({ end, 0x80, struck.note, 0 });
        }
    }
    return events;
}

} // namespace marivel
