// A sink whose room runs out: new notes give way, the counts follow what was really sent, and
// every note that sounded still gets its note-off.

#include "NoteScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class RoomLimitedSink : public MidiSink
{
public:
    int optionalRoom = 0; // messages that may still be left out

    void addEvent (const uint8_t* data, int, int) override { sent.push_back ({ data[0], data[1] }); }

    bool hasRoomFor (int messages, int) const override { return messages <= optionalRoom; }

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
    RoomLimitedSink sink;

    void SetUp() override { sched.setBlock (0, 512, &sink); }
};
} // namespace

TEST_F (SchedulerOutputRoom, ANoteWithoutRoomEndsUnheardAndUncounted)
{
    sched.noteOnThru (0, 1, 60, 100, 1);
    EXPECT_TRUE (sink.sent.empty());
    EXPECT_EQ (sched.soundingCount[0][60], 0);
    sched.freeFinishedSlots();
    for (const auto& slot : sched.slots)
        EXPECT_FALSE (slot.active);
}

// A second chord on a sounding note needs a note-off and a note-on; without room for both it sends
// neither, and the first chord's note sounds on until its own release ends it.
TEST_F (SchedulerOutputRoom, AStrikeAgainWithoutRoomLeavesTheSoundingNoteItsOwner)
{
    sink.optionalRoom = 1;
    sched.noteOnThru (0, 1, 60, 100, 1);
    ASSERT_EQ (sink.sent.size(), 1u);
    sched.noteOnThru (1, 2, 60, 100, 1);
    EXPECT_EQ (sink.sent.size(), 1u);
    EXPECT_EQ (sched.soundingCount[0][60], 1);

    sched.noteOff (2, 2, 60, false);
    EXPECT_EQ (sink.sent.size(), 1u);
    sched.noteOff (3, 1, 60, false);
    ASSERT_EQ (sink.sent.size(), 2u);
    EXPECT_EQ (sink.sent.back().status, 0x80);
    EXPECT_EQ (sched.soundingCount[0][60], 0);
}

TEST_F (SchedulerOutputRoom, AllNotesOffNeedsNoRoomOfItsOwn)
{
    sink.optionalRoom = 1;
    for (int note = 40; note < 50; ++note)
        sched.noteOnThru (0, 1, note, 100, 1);
    sink.optionalRoom = 0;
    sched.allNotesOff (true, 1);
    int offs = 0;
    for (const auto& s : sink.sent)
        offs += s.status == 0x80 ? 1 : 0;
    EXPECT_EQ (offs, 10);
    EXPECT_EQ (sink.sent.back().status, 0xB0);
}
