/*
 * Reports the CPU seconds the process has used so far, adding user and system time from
 * GetProcessTimes on Windows and getrusage elsewhere.
 */
#include "ProcessCpuTime.h"

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/resource.h>
#endif

#if JUCE_WINDOWS
namespace
{
// A FILETIME counts 100-nanosecond intervals.
double toSeconds (const FILETIME& time)
{
    // The two 32-bit halves form one 64-bit count, and 10,000,000 intervals make one second.
    const auto ticks = (static_cast<unsigned long long> (time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<double> (ticks) * 1.0e-7;
}
} // namespace

double processCpuSeconds()
{
    FILETIME created {}, exited {}, kernel {}, user {};
    // A failed query reports 0 seconds.
    if (GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user) == 0)
        return 0.0;
    return toSeconds (kernel) + toSeconds (user);
}
#else
double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6 + (double) usage.ru_stime.tv_sec
         + (double) usage.ru_stime.tv_usec * 1.0e-6;
}
#endif
