// A sink whose room runs out: new notes give way, the counts follow what was really sent, and
// every note that sounded still gets its note-off.

#include "NoteScheduler.h"
#include "NoteSchedulerProbe.h"
#include "OutputBudget.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using marivel::MidiSink;
using marivel::NoteScheduler;
using marivel::NoteSchedulerProbe;
using marivel::OutputBudget;

namespace
{
class RoomLimitedSink : public MidiSink
{
public:
    RoomLimitedSink() { limitsRoom = true; }

    int room = 0; // messages that still fit, the note-offs owed included

    void addEvent (const uint8_t* data, int, int) override { sent.push_back ({ data[0], data[1] }); }

    bool hasRoomFor (int messages, int) const override { return messages <= room; }

    struct Sent
    {
        int status, note;
    };
    std::vector<Sent> sent;
};

struct SchedulerOutputRoom : ::testing::Test
{
    std::unique_ptr<NoteScheduler> owner = std::make_unique<NoteScheduler>();
    NoteScheduler& sched = *owner;
    NoteSchedulerProbe probe { sched };
    RoomLimitedSink sink;

    void SetUp() override { sched.setBlock (0, 512, &sink); }
};
} // namespace

TEST_F (SchedulerOutputRoom, ANoteWithoutRoomForItsNoteOffEndsUnheardAndUncounted)
{
    sink.room = 1; // the note-on alone would fit, its note-off would not
    sched.noteOnThru (0, 1, 60, 100, 1);
    EXPECT_TRUE (sink.sent.empty());
    EXPECT_EQ (probe.soundingCount[0][60], 0);
    EXPECT_EQ (sched.owedNoteOffs(), 0);
    sched.freeFinishedSlots();
    for (const auto& slot : probe.slots)
        EXPECT_FALSE (slot.active);
}

// A second chord on a sounding note needs a note-off and a note-on; without room for both (and the
// note-off still owed) it sends neither, and the first chord's note sounds on until its own release
// ends it.
TEST_F (SchedulerOutputRoom, AStrikeAgainWithoutRoomLeavesTheSoundingNoteItsOwner)
{
    sink.room = 2;
    sched.noteOnThru (0, 1, 60, 100, 1);
    ASSERT_EQ (sink.sent.size(), 1u);
    EXPECT_EQ (sched.owedNoteOffs(), 1);
    sched.noteOnThru (1, 2, 60, 100, 1);
    EXPECT_EQ (sink.sent.size(), 1u);
    EXPECT_EQ (probe.soundingCount[0][60], 1);

    sched.noteOff (2, 2, 60, false);
    EXPECT_EQ (sink.sent.size(), 1u);
    sched.noteOff (3, 1, 60, false);
    ASSERT_EQ (sink.sent.size(), 2u);
    EXPECT_EQ (sink.sent.back().status, 0x80);
    EXPECT_EQ (probe.soundingCount[0][60], 0);
    EXPECT_EQ (sched.owedNoteOffs(), 0);
}

TEST_F (SchedulerOutputRoom, AllNotesOffNeedsNoRoomOfItsOwn)
{
    sink.room = 100;
    for (int note = 40; note < 50; ++note)
        sched.noteOnThru (0, 1, note, 100, 1);
    EXPECT_EQ (sched.owedNoteOffs(), 10);
    sink.room = 0;
    sched.allNotesOff (true, 1);
    int offs = 0;
    for (const auto& s : sink.sent)
        offs += s.status == 0x80 ? 1 : 0;
    EXPECT_EQ (offs, 10);
    EXPECT_EQ (sink.sent.back().status, 0xB0);
    EXPECT_EQ (sched.owedNoteOffs(), 0);
}

//==============================================================================
namespace
{
// What a host receives, block by block, through a small budget.
class HostRecord : public MidiSink
{
public:
    int block = 0;
    std::vector<int> perBlock;
    std::map<int, int> sounding;    // channel * 128 + note -> note-ons minus note-offs
    std::map<int, int> offsPerNote; // note-offs received per channel and note
    std::vector<int> controllers;   // controller numbers in the order received
    std::vector<int> controllerBlocks;

    void startBlock (int b)
    {
        block = b;
        perBlock.resize ((size_t) b + 1, 0);
    }

    void addEvent (const uint8_t* data, int, int) override
    {
        ++perBlock[(size_t) block];
        const int key = (data[0] & 0x0f) * 128 + data[1];
        switch (data[0] & 0xf0)
        {
            case 0x90: ++sounding[key]; break;
            case 0x80:
                --sounding[key];
                ++offsPerNote[key];
                break;
            case 0xb0:
                controllers.push_back (data[1]);
                controllerBlocks.push_back (block);
                break;
            default: break;
        }
    }

    bool silent() const
    {
        for (const auto& [key, n] : sounding)
            if (n != 0)
                return false;
        return true;
    }
};

struct SchedulerThroughABudget : ::testing::Test
{
    static constexpr int limit = 12;
    std::unique_ptr<NoteScheduler> owner = std::make_unique<NoteScheduler>();
    NoteScheduler& sched = *owner;
    OutputBudget budget { limit };
    HostRecord host;
    int block = 0;

    void startBlock()
    {
        host.startBlock (block);
        budget.beginBlock (&host);
        sched.setBlock (block * 512, 512, &budget);
        ++block;
    }
};
} // namespace

// New notes stop where the block could no longer carry their note-offs: every key released in the
// same block still ends its notes in it.
TEST_F (SchedulerThroughABudget, NoteOnsGiveWayToEveryNoteOffOwed)
{
    startBlock();
    for (int key = 0; key < 10; ++key)
    {
        sched.noteOnThru (key * 10, 1 + key % 2, 60 + key, 100, 1 + key % 2);
        if (key % 3 == 2)
            sched.noteOff (key * 10 + 5, 1 + (key - 1) % 2, 60 + key - 1, false);
    }
    for (int key = 0; key < 10; ++key)
        sched.noteOff (200, 1 + key % 2, 60 + key, false);

    EXPECT_LE (host.perBlock[0], limit);
    EXPECT_GT (host.perBlock[0], limit / 2);
    EXPECT_TRUE (host.silent());
    EXPECT_EQ (budget.waiting(), 0);
    EXPECT_EQ (sched.owedNoteOffs(), 0);
}

// With as many notes sounding as a block can end, a stop's controllers no longer fit: they leave
// first in the next block, each once, before a note struck there, and no note-off comes twice.
TEST_F (SchedulerThroughABudget, AStopSpansTwoBlocksWithoutLossOrRepeat)
{
    int sounding = 0;
    for (int key = 0; key < 40 && sounding < limit - 1; ++key)
    {
        startBlock();
        sched.noteOnThru (0, 1, 40 + key, 100, 1 + key % 3);
        sounding = sched.owedNoteOffs();
    }
    ASSERT_EQ (sounding, limit - 1) << "the last note-off owed fills a block";

    startBlock();
    sched.allNotesOff (true, 5);
    EXPECT_EQ (host.perBlock.back(), limit);
    EXPECT_EQ (budget.waiting(), 1);
    EXPECT_TRUE (host.silent());

    startBlock();
    sched.noteOnThru (0, 2, 40, 100, 1); // a note the stop ended, struck again at sample 0
    sched.noteOff (10, 2, 40, false);

    EXPECT_EQ (host.controllers, (std::vector<int> { 64, 123 }));
    EXPECT_EQ (host.controllerBlocks, (std::vector<int> { block - 2, block - 1 }));
    for (const auto& [key, offs] : host.offsPerNote)
        EXPECT_EQ (offs, key == 40 ? 2 : 1) << "channel " << key / 128 + 1 << " note " << key % 128;
    EXPECT_TRUE (host.silent());
    for (const int n : host.perBlock)
        EXPECT_LE (n, limit);
}
