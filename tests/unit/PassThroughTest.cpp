// What passes through leaves as valid MIDI: data bytes within 0..127 whatever came in.

#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
struct PassThroughCase
{
    std::vector<uint8_t> in;
    std::vector<uint8_t> out; // empty: nothing may leave
};

std::vector<std::vector<uint8_t>> passedThrough (ProcessorHarness& h, const std::vector<uint8_t>& bytes, bool bypassed)
{
    h.input.addEvent (bytes.data(), (int) bytes.size(), 7);
    std::vector<std::vector<uint8_t>> out;
    for (const auto& e : h.run (64, bypassed))
        out.push_back (e.bytes);
    return out;
}
} // namespace

TEST (PassThrough, DataBytesLeaveWithinRange)
{
    const std::vector<PassThroughCase> cases = {
        { { 0xb2, 0x81, 0xff }, { 0xb9, 0x7f, 0x7f } },                         // controller, re-channelled
        { { 0xe5, 0x80, 0x90 }, { 0xe9, 0x7f, 0x7f } },                         // pitch bend
        { { 0xc3, 0xf0 }, { 0xc9, 0x7f } },                                     // program change
        { { 0xd4, 0x90 }, { 0xd9, 0x7f } },                                     // channel pressure
        { { 0xb2, 0x07, 0x64 }, { 0xb9, 0x07, 0x64 } },                         // a valid one is unchanged
        { { 0xf2, 0x81, 0xff }, { 0xf2, 0x7f, 0x7f } },                         // song position
        { { 0xf3, 0x85 }, { 0xf3, 0x7f } },                                     // song select
        { { 0xf8 }, { 0xf8 } },                                                 // clock
        { { 0xf0, 0x7d, 0x01, 0x02, 0xf7 }, { 0xf0, 0x7d, 0x01, 0x02, 0xf7 } }, // system exclusive
        { { 0xf0, 0x7d, 0x92, 0x02, 0xf7 }, {} },                               // a status byte inside: not sent
    };
    for (bool bypassed : { false, true })
    {
        for (const auto& c : cases)
        {
            ProcessorHarness h;
            h.set ("outChannel", 10);
            const auto out = passedThrough (h, c.in, bypassed);
            if (c.out.empty())
            {
                EXPECT_TRUE (out.empty()) << "status " << (int) c.in[0] << (bypassed ? " bypassed" : "");
                continue;
            }
            ASSERT_EQ (out.size(), 1u) << "status " << (int) c.in[0];
            EXPECT_EQ (out[0], c.out) << "status " << (int) c.in[0] << (bypassed ? " bypassed" : "");
        }
    }
}
