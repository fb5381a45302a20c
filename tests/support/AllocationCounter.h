#pragma once

// Counts heap allocations made by the current thread while a scope is alive: operator new and every
// form of the C allocator, whoever calls it (see AllocationCounter.cpp for how).
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();
    long count() const;
};
