#pragma once

// Counts heap allocations made by the current thread while a scope is alive.
// The test binary replaces the global operator new to do it.
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();
    long count() const;
};
