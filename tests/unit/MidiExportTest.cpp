/*
 * Tests the MIDI clip export: the sequence built from chord settings, pads, learned shape and
 * timing, the file written from it, its name, and the processor's export that gathers all of
 * these. A small standard MIDI file reader, independent of the framework, parses the written bytes
 * so that header, tempo, note pairs and end of track are checked against the format. The
 * framework's own reader must then agree on the same bytes. Tests that write run inside temporary
 * user folders, whose contents are listed afterwards.
 */
#include "MidiExport.h"

#include "ProcessorHarness.h"
#include "TempUserFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using marivel::ChordSettings;
using marivel::durationBeats;
using marivel::ExportTiming;
using marivel::LearnedShape;
using marivel::PadSet;

namespace
{
// Reads a standard MIDI file without the framework, so the writer is checked against the format itself.
struct SmfEvent
{
    // Absolute position in ticks: the sum of all delta times read so far.
    int64_t tick;
    std::vector<uint8_t> bytes; // running status resolved
};

struct Smf
{
    bool ok = false;
    int format = -1, tracks = -1, division = -1;
    std::vector<SmfEvent> events;
};

// Cursor over the file's bytes. bigEndian and the raw reads do no bounds check of their own, so
// each caller first asks has for the bytes it needs.
struct ByteReader
{
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool has (size_t n) const { return pos + n <= size; }
    uint32_t bigEndian (int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | data[pos++];
        return v;
    }
    // Reads a variable-length quantity: seven bits per byte, high bit set on every byte but the
    // last, at most four bytes; e.g. 0x81 0x00 gives 128. Returns false when a fifth byte would be
    // needed or the data runs out.
    bool variableLength (uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4 && has (1); ++i)
        {
            const uint8_t b = data[pos++];
            v = (v << 7) | (b & 0x7f);
            if ((b & 0x80) == 0)
                return true;
        }
        return false;
    }
    // Matches a four-character chunk tag and steps past it only on a match.
    bool tag (const char* t)
    {
        if (! has (4) || std::memcmp (data + pos, t, 4) != 0)
            return false;
        pos += 4;
        return true;
    }
};

Smf readSmf (const juce::MemoryBlock& file)
{
    Smf smf;
    ByteReader r { static_cast<const uint8_t*> (file.getData()), file.getSize() };
    // The header must be tagged, declare length 6 and have its ten bytes (the length plus three
    // two-byte fields) available; otherwise the result returns with ok still false.
    if (! r.tag ("MThd") || ! r.has (10) || r.bigEndian (4) != 6)
        return smf;
    smf.format = (int) r.bigEndian (2);
    smf.tracks = (int) r.bigEndian (2);
    smf.division = (int) r.bigEndian (2);
    if (! r.tag ("MTrk") || ! r.has (4))
        return smf;
    const size_t end = r.pos + 4 + r.bigEndian (4);
    if (end != r.size)
        return smf; // one track, nothing after it

    int64_t tick = 0;
    uint8_t running = 0;
    while (r.pos < end)
    {
        uint32_t delta;
        if (! r.variableLength (delta) || ! r.has (1))
            return smf;
        tick += delta;
        SmfEvent e { tick, {} };
        // A byte with the high bit set is a new status and is consumed. Otherwise it is the first
        // data byte under running status and stays in place; with no earlier status the file is
        // rejected.
        uint8_t status = r.data[r.pos];
        if (status & 0x80)
            ++r.pos;
        else if (running != 0)
            status = running;
        else
            return smf;
        e.bytes.push_back (status);
        uint32_t length;
        if (status == 0xff)
        {
            if (! r.has (1))
                return smf;
            e.bytes.push_back (r.data[r.pos++]);
            if (! r.variableLength (length))
                return smf;
            e.bytes.push_back ((uint8_t) length); // short metas only in these files
        }
        else
        {
            running = status;
            const int type = status & 0xf0;
            // Channel messages take their data length from the high nibble: program change and
            // channel pressure one byte, the rest two.
            length = (type == 0xc0 || type == 0xd0) ? 1 : 2;
        }
        if (! r.has (length))
            return smf;
        e.bytes.insert (e.bytes.end(), r.data + r.pos, r.data + r.pos + length);
        r.pos += length;
        smf.events.push_back (e);
    }
    // A parse counts as ok only when it has events and the last one is the zero-length
    // end-of-track meta, so a truncated track fails.
    smf.ok = ! smf.events.empty() && smf.events.back().bytes == std::vector<uint8_t> { 0xff, 0x2f, 0x00 };
    return smf;
}

std::vector<uint8_t> bytesOf (const juce::MidiMessage& m)
{
    // Copies the whole raw message, meta header bytes included, so a test compares exact bytes.
    return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
}

// Root 0, scale 0, up to eight voices, the full note range 0..127; other fields keep their
// defaults.
ChordSettings cMajor()
{
    ChordSettings s;
    s.root = 0;
    s.scale = 0;
    s.maxVoices = 8;
    s.lowNote = 0;
    s.highNote = 127;
    return s;
}

// 120 BPM and the given bar count; strum, duration and velocity keep ExportTiming's defaults.
ExportTiming plainTiming (int bars)
{
    ExportTiming t;
    t.bpm = 120.0;
    t.bars = bars;
    return t;
}

juce::MemoryBlock fileBytes (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}
} // namespace

TEST (MidiExport, TrackStartsWithNameTempoAndMeterAndEndsOnTheBarLine)
{
    // At 960 ticks per quarter and four beats per bar, the end lands on bars * 4 * 960: 15360 for
    // 4 bars, 30720 for 8.
    for (int bars : { 4, 8 })
    {
        const auto file = buildExportSequence (cMajor(), PadSet {}, LearnedShape {}, plainTiming (bars));
        EXPECT_EQ (file.getTimeFormat(), 960);
        ASSERT_EQ (file.getNumTracks(), 1);
        const auto& track = *file.getTrack (0);
        ASSERT_GT (track.getNumEvents(), 4);

        EXPECT_EQ (bytesOf (track.getEventPointer (0)->message),
                   (std::vector<uint8_t> { 0xff, 0x03, 0x07, 'M', 'a', 'r', 'i', 'v', 'e', 'l' }));
        EXPECT_EQ (bytesOf (track.getEventPointer (1)->message),
                   (std::vector<uint8_t> { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }));
        EXPECT_EQ (bytesOf (track.getEventPointer (2)->message),
                   (std::vector<uint8_t> { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 }));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (track.getEventPointer (i)->message.getTimeStamp(), 0.0);

        const auto& last = track.getEventPointer (track.getNumEvents() - 1)->message;
        EXPECT_TRUE (last.isEndOfTrackMetaEvent());
        EXPECT_EQ (last.getTimeStamp(), bars == 4 ? 15360.0 : 30720.0);

        // Every pad's notes start on its slot and end on the next one; the pairs are linked.
        const double slot = bars == 4 ? 1920.0 : 3840.0;
        // The track's length is shared by the eight pads: 15360 / 8 = 1920 ticks per slot for 4
        // bars, 3840 for 8. Note-ons are scanned between the three metas and the end event.
        int ons = 0;
        for (int i = 3; i < track.getNumEvents() - 1; ++i)
        {
            const auto* e = track.getEventPointer (i);
            if (! e->message.isNoteOn())
                continue;
            ++ons;
            ASSERT_NE (e->noteOffObject, nullptr);
            const double start = e->message.getTimeStamp();
            EXPECT_EQ (std::fmod (start, slot), 0.0);
            EXPECT_EQ (e->noteOffObject->message.getTimeStamp(), start + slot);
            EXPECT_EQ (e->message.getChannel(), 1);
            EXPECT_EQ (e->message.getVelocity(), 100);
        }
        // At least three notes for each of the eight pads.
        EXPECT_GE (ons, 8 * 3);
    }
}

TEST (MidiExport, TempoFollowsTheValidTempo)
{
    struct Case
    {
        double bpm;
        std::vector<uint8_t> tempo;
    };
    const Case cases[] = {
        { 120.0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { 10.0, { 0xff, 0x51, 0x03, 0x2d, 0xc6, 0xc0 } }, // written as 20 BPM
        { std::numeric_limits<double>::quiet_NaN(), { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
        { 128.0, { 0xff, 0x51, 0x03, 0x07, 0x27, 0x0e } }, // 468750
    };
    // Each tempo is checked on event 1. A NaN tempo gives the same bytes as 120.
    for (const auto& c : cases)
    {
        auto timing = plainTiming (4);
        timing.bpm = c.bpm;
        const auto file = buildExportSequence (cMajor(), PadSet {}, LearnedShape {}, timing);
        EXPECT_EQ (bytesOf (file.getTrack (0)->getEventPointer (1)->message), c.tempo) << c.bpm;
    }
}

TEST (MidiExport, FixedDurationEndsNotesEarly)
{
    auto timing = plainTiming (4);
    timing.fixedDuration = true;
    timing.durationBeats = 0.25;
    const auto file = buildExportSequence (cMajor(), PadSet {}, LearnedShape {}, timing);
    const auto& track = *file.getTrack (0);
    for (int i = 0; i < track.getNumEvents(); ++i)
        if (const auto* e = track.getEventPointer (i); e->message.isNoteOn())
        {
            // 0.25 beats at 960 ticks per beat puts the note-off 240 ticks after its note-on.
            EXPECT_EQ (e->noteOffObject->message.getTimeStamp(), e->message.getTimeStamp() + 240.0);
        }
    // The track still ends on the bar line, 4 * 4 * 960 = 15360, not after the last shortened
    // note.
    EXPECT_EQ (track.getEventPointer (track.getNumEvents() - 1)->message.getTimeStamp(), 15360.0);
}

TEST (MidiExport, WrittenFileReadsBackWithBothReaders)
{
    TempUserFolders folders;
    for (int bars : { 4, 8 })
    {
        auto timing = plainTiming (bars);
        // Strum is switched on so that the determinism check at the end covers it.
        timing.strumBeats = 0.1;
        timing.strumDir = 3;
        const auto midi = buildExportSequence (cMajor(), PadSet {}, LearnedShape {}, timing);
        const auto file = folders.music.getChildFile ("Marivel/clip " + juce::String (bars) + ".mid");
        ASSERT_TRUE (writeExportFile (midi, file));

        // The file is read back first by the hand-written reader, then by the framework from the
        // same bytes.
        const auto data = fileBytes (file);
        const auto smf = readSmf (data);
        ASSERT_TRUE (smf.ok);
        EXPECT_EQ (smf.format, 1);
        EXPECT_EQ (smf.tracks, 1);
        EXPECT_EQ (smf.division, 960);
        EXPECT_EQ (smf.events.back().tick, bars * 4 * 960);
        EXPECT_EQ (smf.events[1].bytes, (std::vector<uint8_t> { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 }));
        int ons = 0, offs = 0;
        for (const auto& e : smf.events)
        {
            // The reader resolves running status, so each note keeps its own status byte; 0x90 and
            // 0x80 count channel 1 note-ons and note-offs only.
            ons += (e.bytes[0] == 0x90) ? 1 : 0;
            offs += (e.bytes[0] == 0x80) ? 1 : 0;
        }
        EXPECT_EQ (ons, offs);
        EXPECT_EQ (ons + offs + 4, midi.getTrack (0)->getNumEvents()); // plus three metas and the end

        juce::MidiFile readBack;
        juce::MemoryInputStream in (data, false);
        ASSERT_TRUE (readBack.readFrom (in));
        EXPECT_EQ (readBack.getTimeFormat(), 960);
        ASSERT_EQ (readBack.getNumTracks(), 1);
        EXPECT_EQ (readBack.getTrack (0)->getEndTime(), bars * 4 * 960.0);
        // Both readers must see as many events as the sequence held before it was written.
        EXPECT_EQ (readBack.getTrack (0)->getNumEvents(), midi.getTrack (0)->getNumEvents());

        // The same export twice, random strum included, gives the same bytes.
        ASSERT_TRUE (writeExportFile (buildExportSequence (cMajor(), PadSet {}, LearnedShape {}, timing), file));
        EXPECT_EQ (fileBytes (file), data);
    }
}

TEST (MidiExport, ExistingFileIsReplacedWhole)
{
    TempUserFolders folders;
    const auto file = folders.music.getChildFile ("Marivel/clip.mid");
    file.create();
    // The old content, 9 * 20000 = 180000 bytes, is far longer than the clip, so any leftover tail
    // would show in the byte comparison.
    file.replaceWithText (juce::String::repeatedString ("old data ", 20000));
    const auto midi = buildExportSequence (cMajor(), PadSet {}, LearnedShape {}, plainTiming (4));
    ASSERT_TRUE (writeExportFile (midi, file));
    juce::MemoryOutputStream expected;
    // The expected bytes come from the framework writing the same sequence as format 1.
    midi.writeTo (expected, 1);
    EXPECT_EQ (fileBytes (file), expected.getMemoryBlock());
    // Only the clip remains: no other file is left beside it in the folders.
    EXPECT_EQ (folders.allFiles(), juce::StringArray ("Music/Marivel/clip.mid"));
}

TEST (MidiExport, FailuresReportFalseAndLeaveNoFile)
{
    TempUserFolders folders;
    MarivelAudioProcessor processor;
    // The processor's export folder is the Marivel subfolder of the current Music folder.
    EXPECT_EQ (processor.getMidiExportFolder(), folders.music.getChildFile ("Marivel"));

    // A path running through a regular file.
    const auto blocker = folders.music.getChildFile ("Marivel");
    blocker.replaceWithText ("a file, not a folder");
    EXPECT_FALSE (processor.exportProgressionMidi (blocker.getChildFile ("clip.mid"), 4));
    blocker.deleteFile();

    // The destination is a folder.
    const auto folderInTheWay = folders.music.getChildFile ("Marivel/clip.mid");
    folderInTheWay.createDirectory();
    EXPECT_FALSE (processor.exportProgressionMidi (folderInTheWay, 4));
    // The failed export leaves the folder in place rather than replacing it.
    EXPECT_TRUE (folderInTheWay.isDirectory());
    folderInTheWay.deleteRecursively();

    // No Music folder: nothing is written anywhere, not even at the file system's root.
    setUserFoldersForTesting (folders.documents, juce::File());
    // Music is now an empty File while Documents stays set.
    EXPECT_EQ (processor.getMidiExportFolder(), juce::File());
    const auto nowhere = processor.getMidiExportFolder().getChildFile ("marivel-export-test-clip.mid");
    EXPECT_FALSE (processor.exportProgressionMidi (nowhere, 4));
    EXPECT_FALSE (nowhere.exists());
    EXPECT_FALSE (processor.exportProgressionMidi (juce::File(), 4));

    // After all these failures, the temporary folders hold no file at all.
    EXPECT_TRUE (folders.allFiles().isEmpty());
}

TEST (MidiExport, ProcessorExportUsesItsSettingsPadsAndHostTempo)
{
    TempUserFolders folders;
    ProcessorHarness h;
    h.playHead.bpm = 10.0; // below the floor: the file says 20 BPM and the strum is converted at 20
    // One processed block lets the processor take the host tempo before the export timing is read.
    h.run (64);
    h.set ("strum", 100);
    h.set ("velMode", 1);
    h.set ("velFixed", 1);

    // 0.1 s of strum at 20 BPM is 0.1 * 20 / 60, about 0.0333 beats. With velMode 1 the velocity
    // follows velFixed.
    const auto timing = h.processor.getExportTiming (8);
    EXPECT_EQ (timing.bpm, 20.0);
    EXPECT_NEAR (timing.strumBeats, 0.1 * 20.0 / 60.0, 1e-9);
    EXPECT_EQ (timing.velocity, 1);
    EXPECT_EQ (timing.bars, 8);

    const auto file = h.processor.getMidiExportFolder().getChildFile ("clip.mid");
    ASSERT_TRUE (h.processor.exportProgressionMidi (file, 8));
    juce::MemoryOutputStream expected;
    // The file must equal a sequence built from the processor's own getters with that timing,
    // written as format 1.
    buildExportSequence (h.processor.getChordSettings(), h.processor.getCurrentPads(), h.processor.getCurrentLearned(),
                         timing)
        .writeTo (expected, 1);
    EXPECT_EQ (fileBytes (file), expected.getMemoryBlock());
}

TEST (MidiExport, ExportTimingFollowsTheParameters)
{
    struct Case
    {
        std::vector<std::pair<const char*, float>> values;
        double strumBeats;
        int velocity;
        bool fixed;
        double durationBeats;
    };
    // With no host the tempo is 120 BPM, so strum 100 is 0.1 s * 120 / 60 = 0.2 beats.
    // durationBeats reads 0.25 even when fixedDuration is off.
    const Case cases[] = {
        { {}, 0.0, 100, false, 0.25 },
        { { { "strum", 100 } }, 0.2, 100, false, 0.25 },
        { { { "strumSync", 1 }, { "strumSyncRate", 6 }, { "strum", 100 } }, 0.25, 100, false, 0.25 },
        { { { "velMode", 2 }, { "velFixed", 1 } }, 0.0, 100, false, 0.25 },
        { { { "velMode", 1 }, { "velFixed", 1 } }, 0.0, 1, false, 0.25 },
        { { { "durMode", 1 }, { "duration", 9 } }, 0.0, 100, true, 4.0 },
    };
    for (const auto& c : cases)
    {
        // A fresh processor for each case, so no parameter value carries over.
        MarivelAudioProcessor p;
        for (const auto& [id, v] : c.values)
            setParameterById (p.getParameterState(), id, v);
        const auto t = p.getExportTiming (4);
        EXPECT_EQ (t.bpm, 120.0);
        EXPECT_NEAR (t.strumBeats, c.strumBeats, 1e-9);
        EXPECT_EQ (t.velocity, c.velocity);
        EXPECT_EQ (t.fixedDuration, c.fixed);
        EXPECT_EQ (t.durationBeats, c.durationBeats);
    }
}

TEST (MidiExport, FileNamesKeepTheKeyAndDropOnlyForbiddenCharacters)
{
    // One fixed local time, so every expected name ends the same way.
    const juce::Time time (2024, 0, 15, 9, 5, 7, 0, true);
    struct Case
    {
        int root, scale;
        const char* preset;
        int bars;
        const char* expected;
    };
    // Names run Marivel, key and scale, preset, bars and time. Characters not allowed in file
    // names are dropped while letters and UTF-8 text are kept, and the last two cases drop
    // invisible and control characters and trim the spaces around them.
    const Case cases[] = {
        { 6, 1, "Random #3", 4, "Marivel F# Mineur naturel - Random #3 - 4 mesures - 2024-01-15 090507.mid" },
        { 5, 1, "Init", 8, "Marivel F Mineur naturel - Init - 8 mesures - 2024-01-15 090507.mid" },
        { 8, 1, "x", 4, "Marivel G# Mineur naturel - x - 4 mesures - 2024-01-15 090507.mid" },
        { 10, 0, "a/b\\c:d*e?f\"g<h>i|j\tk", 4, "Marivel Bb Majeur - abcdefghijk - 4 mesures - 2024-01-15 090507.mid" },
        { 1, 6, "Caf\xc3\xa9", 4,
          "Marivel C# Mineur m\xc3\xa9lodique - Caf\xc3\xa9 - 4 mesures - 2024-01-15 090507.mid" },
        // A right-to-left override, isolates, marks and C1 controls would make the name read otherwise.
        { 0, 0,
          "Evil\xe2\x80\xae"
          "dim.exe\xc2\x85\xc2\x9b\xe2\x81\xa6\xe2\x80\x8f x",
          4, "Marivel C Majeur - Evildim.exe x - 4 mesures - 2024-01-15 090507.mid" },
        { 0, 0, " \x01 \xe2\x80\xad Pad ", 8, "Marivel C Majeur - Pad - 8 mesures - 2024-01-15 090507.mid" },
    };
    for (const auto& c : cases)
    {
        ChordSettings s;
        s.root = c.root;
        s.scale = c.scale;
        EXPECT_EQ (makeExportFileName (s, juce::String::fromUTF8 (c.preset), c.bars, time),
                   juce::String::fromUTF8 (c.expected));
    }

    ChordSettings s;
    // A default ChordSettings names the key A Mineur naturel. Both presets are too long, one in
    // ASCII and one in two-byte UTF-8 characters, and only the preset part is shortened.
    for (const auto& preset : { juce::String::repeatedString ("long ", 100),
                                juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 200) })
    {
        const auto name = makeExportFileName (s, preset, 4, time);
        // The limits are 128 characters and 240 UTF-8 bytes, checked separately because multi-byte
        // text reaches them at different points.
        EXPECT_LE (name.length(), 128);
        EXPECT_LE (name.getNumBytesAsUTF8(), 240u);
        EXPECT_TRUE (name.endsWith (" - 4 mesures - 2024-01-15 090507.mid")) << name;
        EXPECT_TRUE (name.startsWith ("Marivel A Mineur naturel - ")) << name;
    }
}

TEST (MidiExport, AVeryLongPresetNameIsCutInOneStep)
{
    const juce::Time time (2024, 0, 15, 9, 5, 7, 0, true);
    ChordSettings s;
    // 4 characters * 12500 = 50000 characters, one of each four taking two bytes in UTF-8.
    const auto preset = juce::String::repeatedString (juce::String::fromUTF8 ("ab\xc3\xa9 "), 12500);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto name = makeExportFileName (s, preset, 4, time);
    // A generous guard against trimming one character at a time (tens of seconds), not a timing.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    EXPECT_LE (name.length(), 128);
    EXPECT_LE (name.getNumBytesAsUTF8(), 240u);
    const juce::String head ("Marivel A Mineur naturel - "), tail (" - 4 mesures - 2024-01-15 090507.mid");
    ASSERT_TRUE (name.startsWith (head) && name.endsWith (tail)) << name;
    // The kept part must be a prefix of the preset and longer than 40 characters, so the cut keeps
    // the preset's start and does not shrink it to nothing.
    const auto kept = name.substring (head.length(), name.length() - tail.length());
    EXPECT_TRUE (preset.startsWith (kept)) << name;
    EXPECT_GT (kept.length(), 40);
}
