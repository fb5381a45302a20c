#pragma once

#include "UiNoteEvent.h"

#include <juce_core/juce_core.h>

// Presses from the message thread (writer) to the audio thread (reader); 255 may wait, more are dropped.
class UiNoteFifo
{
public:
    static constexpr int capacity = 256;

    // Message thread. Returns false when the event was dropped because the queue is full.
    bool push (int number, int velocity, bool isPad);

    // Audio thread: calls handler (const UiNoteEvent&) for every event waiting when it starts, oldest first.
    template <typename Handler>
    void drain (Handler&& handler)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            handler (events[scope.startIndex1 + i]);
        for (int i = 0; i < scope.blockSize2; ++i)
            handler (events[scope.startIndex2 + i]);
    }

    int getNumWaiting() const { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { capacity };
    UiNoteEvent events[capacity];
};
