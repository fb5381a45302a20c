#pragma once

// The allocation counter's per-thread state on Windows, included by AllocationCounter.cpp only.
// MinGW's thread_local is emulated and allocates on a thread's first use, which would re-enter the
// counter from inside malloc: the state sits in two Win32 thread-local slots instead, which never
// allocate. A thread's slots read zero (not counting) until it starts a scope.

#include <atomic>

#include <windows.h>

namespace
{
struct CounterSlots
{
    DWORD counting, allocations;
};

enum SlotState
{
    noSlots,
    takingSlots,
    slotsTaken
};
std::atomic<int> slotState { noSlots };
CounterSlots slots { TLS_OUT_OF_INDEXES, TLS_OUT_OF_INDEXES };

bool slotsReady()
{
    return slotState.load (std::memory_order_acquire) == slotsTaken;
}

// Taken once, by the first scope of any thread; a thread that comes second waits for them.
void takeSlots()
{
    int expected = noSlots;
    if (slotState.compare_exchange_strong (expected, takingSlots, std::memory_order_acq_rel))
    {
        slots = { TlsAlloc(), TlsAlloc() };
        slotState.store (slotsTaken, std::memory_order_release);
    }
    while (! slotsReady())
        SwitchToThread();
}

LPVOID asSlotValue (long value)
{
    return reinterpret_cast<LPVOID> (static_cast<INT_PTR> (value));
}

long fromSlotValue (LPVOID value)
{
    return static_cast<long> (reinterpret_cast<INT_PTR> (value));
}

void startCounting()
{
    takeSlots();
    TlsSetValue (slots.allocations, asSlotValue (0));
    TlsSetValue (slots.counting, asSlotValue (1));
}

void stopCounting()
{
    TlsSetValue (slots.counting, asSlotValue (0));
}

long countedSoFar()
{
    return fromSlotValue (TlsGetValue (slots.allocations));
}

inline void noteAllocation()
{
    if (! slotsReady() || fromSlotValue (TlsGetValue (slots.counting)) == 0)
        return;
    TlsSetValue (slots.allocations, asSlotValue (fromSlotValue (TlsGetValue (slots.allocations)) + 1));
}
} // namespace
