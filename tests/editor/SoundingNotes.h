#pragma once

// Follows the processor's MIDI output block after block: which notes are sounding downstream.
// Only note-offs end notes, so a test cannot pass on a blanket all-notes-off.

#include "ProcessorHarness.h"

#include <map>
#include <set>
#include <utility>

struct SoundingNotes
{
    std::map<std::pair<int, int>, int> count; // (channel, note) -> note-ons not yet ended

    void follow (const std::vector<OutEvent>& events)
    {
        for (const auto& e : events)
        {
            const auto key = std::make_pair (e.channel(), e.bytes.size() > 1 ? (int) e.bytes[1] : -1);
            if (e.isNoteOn())
                ++count[key];
            else if (e.isNoteOff() && count[key] > 0)
                --count[key];
        }
    }

    std::set<int> notes() const
    {
        std::set<int> sounding;
        for (const auto& [key, n] : count)
            if (n > 0)
                sounding.insert (key.second);
        return sounding;
    }

    bool silent() const { return notes().empty(); }
};
