/*
 * Turns one incoming MIDI message into the form in which it leaves. Channel messages are
 * re-addressed to the output channel, system common and real-time messages keep their status, and
 * an undefined or malformed message becomes Kind::none. shortMessage builds the bytes through
 * dataByte, which reads a missing data byte as 0 and caps every data byte at 0x7f. System
 * exclusive is only checked for form and is never copied into bytes.
 */
#include "PassThroughMessage.h"

#include <algorithm>

namespace marivel
{

namespace
{
uint8_t dataByte (const uint8_t* data, int size, int index)
{
    return index < size ? std::min<uint8_t> (data[index], 0x7f) : uint8_t { 0 };
}

PassThroughMessage shortMessage (uint8_t status, const uint8_t* data, int size, int length)
{
    PassThroughMessage m;
    m.kind = PassThroughMessage::Kind::shortMessage;
    m.size = length;
    m.bytes[0] = status;
    for (int i = 1; i < length; ++i)
        m.bytes[i] = dataByte (data, size, i);
    return m;
}

bool isWellFormedSystemExclusive (const uint8_t* data, int size)
{
    if (size < 2 || data[size - 1] != 0xf7)
        return false;
    return std::all_of (data + 1, data + size - 1, [] (uint8_t b) { return b < 0x80; });
}
} // namespace

PassThroughMessage shapePassThrough (const uint8_t* data, int size, int outChannel)
{
    if (data == nullptr || size <= 0 || data[0] < 0x80)
        return {};

    const uint8_t status = data[0];
    if (status < 0xf0)
    {
        const auto channel = static_cast<uint8_t> (std::clamp (outChannel, 1, 16) - 1);
        const int type = status & 0xf0;
        // Program change (0xc0) and channel pressure (0xd0) carry one data byte; every other
        // channel status carries two, so its length is 3.
        const int length = (type == 0xc0 || type == 0xd0) ? 2 : 3;
        return shortMessage (static_cast<uint8_t> (type | channel), data, size, length);
    }

    switch (status)
    {
        case 0xf0:
        {
            PassThroughMessage m;
            if (isWellFormedSystemExclusive (data, size))
                m.kind = PassThroughMessage::Kind::systemExclusive;
            return m;
        }
        case 0xf1:
        case 0xf3: return shortMessage (status, data, size, 2);
        case 0xf2: return shortMessage (status, data, size, 3);
        case 0xf6:
        case 0xf8:
        case 0xfa:
        case 0xfb:
        case 0xfc:
        case 0xfe: return shortMessage (status, data, size, 1);
        // A lone 0xff is passed on as a one-byte real-time message; 0xff followed by more bytes is
        // left out.
        case 0xff: return size == 1 ? shortMessage (status, data, size, 1) : PassThroughMessage {};
        default: return {};
    }
}

} // namespace marivel
