#pragma once

// The processors this process may run on (taskset, a container's cpuset, a
// job object's affinity), which std::thread::hardware_concurrency() does not
// look at; at least 1. Processors_linux.cpp and Processors_win.cpp.
unsigned usableProcessors();
