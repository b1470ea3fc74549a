#include "Processors.h"

#include <algorithm>
#include <bit>
#include <thread>
#include <windows.h>

unsigned usableProcessors()
{
    // The mask covers the process's processor group, at most 64 processors,
    // well above the number of threads a list is computed on.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}
