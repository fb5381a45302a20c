#pragma once

// A model of the instrument that receives the plug-in's MIDI output: which notes the emitted messages
// leave sounding. It trusts only note-ons and note-offs, so a missing note-off shows as a stuck note
// even where an all-notes-off controller would have hidden it.

#include "ProcessorHarness.h"

#include <set>

class DownstreamInstrument
{
public:
    void play (const std::vector<OutEvent>& events)
    {
        for (const auto& e : events)
        {
            const int key = e.bytes.size() >= 2 ? e.channel() * 128 + e.bytes[1] : -1;
            if (e.isNoteOn())
                sounding.insert (key);
            else if (e.isNoteOff())
                sounding.erase (key);
        }
    }

    int soundingCount() const { return static_cast<int> (sounding.size()); }

private:
    std::set<int> sounding; // channel * 128 + note
};
