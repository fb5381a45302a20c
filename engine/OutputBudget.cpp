#include "OutputBudget.h"

#include <algorithm>

namespace marivel
{

OutputBudget::OutputBudget (int eventsPerBlock) : limit (std::max (eventsPerBlock, 1))
{
    limitsRoom = true;
}

void OutputBudget::beginBlock (MidiSink* newTarget)
{
    target = newTarget;
    used = 0;
    if (target == nullptr || carryCount == 0)
        return;

    const int sent = std::min (carryCount, limit);
    for (int i = 0; i < sent; ++i)
        target->addEvent (carry[i].bytes, carry[i].size, 0);
    used = sent;

    // More than a block's worth waits only if something owed more than it should; the rest goes next.
    std::copy (carry + sent, carry + carryCount, carry);
    carryCount -= sent;
}

void OutputBudget::addEvent (const uint8_t* data, int size, int sampleOffset)
{
    if (target == nullptr || data == nullptr || size <= 0)
        return;

    // While messages wait, nothing may pass them: a note-off carried must stay before a later note-on.
    if (used < limit && carryCount == 0)
    {
        ++used;
        target->addEvent (data, size, sampleOffset);
        return;
    }

    if (size > 3 || carryCount >= carryCapacity)
        return;

    auto& c = carry[carryCount++];
    c.size = static_cast<uint8_t> (size);
    std::copy (data, data + size, c.bytes);
}

bool OutputBudget::hasRoomFor (int messages, int bytes) const
{
    if (target == nullptr || used + carryCount + messages > limit)
        return false;
    return ! target->limitsRoom || target->hasRoomFor (messages, bytes);
}

} // namespace marivel
