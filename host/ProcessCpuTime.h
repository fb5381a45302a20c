#pragma once

// The CPU time (user and system) the whole process has used so far, in seconds.
double processCpuSeconds();
