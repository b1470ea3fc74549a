#pragma once

#include <array>
#include <atomic>

// The table of the files listed (TemporaryFiles.h), shared by the list
// itself and the platform's handler that removes them. A few files at a
// time: the output, and the sheet's content of an .ods.
struct TemporaryFileSlot {
    // 0 free, 1 being written, 2 listed.
    std::atomic<int> state{0};
    char path[4096];
};
extern std::array<TemporaryFileSlot, 16> temporaryFileSlots;
