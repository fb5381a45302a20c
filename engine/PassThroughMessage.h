#pragma once

// The form in which an incoming message that is neither a played note nor polyphonic pressure leaves
// the plug-in. Every message sent is valid MIDI: data bytes are held within 0..127.

#include <cstdint>

namespace marivel
{

struct PassThroughMessage
{
    enum class Kind
    {
        none,           // nothing is sent: no status byte, an undefined status, a malformed
                        // system exclusive, or a file-only meta event
        shortMessage,   // `bytes`, `size` of them
        systemExclusive // the incoming bytes, unchanged (checked well-formed)
    };

    Kind kind = Kind::none;
    uint8_t bytes[3] = {};
    int size = 0;
};

// A channel message moves to outChannel (1..16) and gets its missing data bytes as 0; system common
// and real-time messages keep their status. Data bytes above 127 become 127.
PassThroughMessage shapePassThrough (const uint8_t* data, int size, int outChannel);

} // namespace marivel
