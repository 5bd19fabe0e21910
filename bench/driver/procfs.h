#pragma once

#include <cstdint>
#include <sys/types.h>

// What /proc tells of a running process's memory and CPU time.
namespace procfs {

// The peak resident set size (VmHWM) in MiB; NaN when unknown.
double peakMemoryMiB(pid_t pid);

// utime + stime in clock ticks; -1 when unknown.
long cpuTicks(pid_t pid);

// Nanoseconds on a CPU by all of the process's threads (the scheduler's own
// count, finer than the clock ticks of utime and stime).
std::int64_t onCpuNs(pid_t pid);

} // namespace procfs
