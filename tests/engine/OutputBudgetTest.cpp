// A block sends at most its budget of events; what must go and finds the block full leaves first in
// the next block, in its order, before anything that block sends itself.

#include "OutputBudget.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using marivel::MidiSink;
using marivel::OutputBudget;

namespace
{
struct Sent
{
    int block, status, note, offset;
    bool operator== (const Sent& o) const
    {
        return block == o.block && status == o.status && note == o.note && offset == o.offset;
    }
};

std::ostream& operator<< (std::ostream& os, const Sent& s)
{
    return os << "{block " << s.block << ", 0x" << std::hex << s.status << std::dec << ", " << s.note << " @"
              << s.offset << "}";
}

class RecordingSink : public MidiSink
{
public:
    int block = 0;
    std::vector<Sent> sent;
    void addEvent (const uint8_t* data, int, int offset) override
    {
        sent.push_back ({ block, data[0], data[1], offset });
    }
};

struct OutputBudgetTest : ::testing::Test
{
    RecordingSink sink;
    std::unique_ptr<OutputBudget> budget;

    void makeBudget (int limit) { budget = std::make_unique<OutputBudget> (limit); }
    void begin (int block)
    {
        sink.block = block;
        budget->beginBlock (&sink);
    }
    void send (int status, int note, int offset)
    {
        const uint8_t data[3] = { (uint8_t) status, (uint8_t) note, 0 };
        budget->addEvent (data, 3, offset);
    }
};
} // namespace

TEST_F (OutputBudgetTest, WhatDoesNotFitLeavesFirstInTheNextBlockInItsOrder)
{
    makeBudget (3);
    begin (0);
    send (0x90, 60, 5);
    send (0x80, 61, 9);
    send (0x80, 62, 9);
    send (0x80, 60, 10); // carried
    send (0xB0, 64, 10); // carried
    EXPECT_EQ (budget->sentThisBlock(), 3);
    EXPECT_EQ (budget->waiting(), 2);
    EXPECT_FALSE (budget->hasRoomFor (1, 3));

    begin (1);
    send (0x90, 60, 0); // the same note struck again: after its carried note-off
    const std::vector<Sent> expected { { 0, 0x90, 60, 5 }, { 0, 0x80, 61, 9 }, { 0, 0x80, 62, 9 },
                                       { 1, 0x80, 60, 0 }, { 1, 0xB0, 64, 0 }, { 1, 0x90, 60, 0 } };
    EXPECT_EQ (sink.sent, expected);
    EXPECT_EQ (budget->waiting(), 0);
}

TEST_F (OutputBudgetTest, MoreThanABlockOfCarriedMessagesTakesSeveralBlocksAndNothingPassesThem)
{
    makeBudget (2);
    begin (0);
    for (int note = 0; note < 7; ++note)
        send (0x80, note, 0);

    // 5 waiting: the next block takes 2 and anything it sends itself queues behind the other 3.
    begin (1);
    EXPECT_FALSE (budget->hasRoomFor (1, 3));
    send (0x80, 100, 4);
    begin (2);
    begin (3);
    begin (4);

    std::vector<int> notes;
    std::vector<int> perBlock (5, 0);
    for (const auto& s : sink.sent)
    {
        notes.push_back (s.note);
        ++perBlock[(size_t) s.block];
    }
    EXPECT_EQ (notes, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 100 }));
    EXPECT_EQ (perBlock, (std::vector<int> { 2, 2, 2, 2, 0 }));
    EXPECT_EQ (budget->waiting(), 0);
}

TEST_F (OutputBudgetTest, RoomCountsWhatWaitsAndWhatWasSent)
{
    makeBudget (4);
    begin (0);
    EXPECT_TRUE (budget->hasRoomFor (4, 12));
    EXPECT_FALSE (budget->hasRoomFor (5, 15));
    send (0x90, 60, 0);
    EXPECT_TRUE (budget->hasRoomFor (3, 9));
    EXPECT_FALSE (budget->hasRoomFor (4, 12));

    budget->beginBlock (nullptr); // detached: nothing has room and nothing is written
    EXPECT_FALSE (budget->hasRoomFor (1, 3));
    send (0x80, 60, 0);
    EXPECT_EQ (sink.sent.size(), 1u);
    EXPECT_EQ (budget->waiting(), 0);
}
