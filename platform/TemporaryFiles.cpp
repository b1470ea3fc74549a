/*
 * Keeps temporary paths in a fixed table whose slots are claimed and released through an atomic
 * state, without a lock. When all 16 slots are taken, a path is silently left out.
 */
#include "TemporaryFiles.h"

#include "TemporaryFilesTable.h"

#include <cstring>

std::array<TemporaryFileSlot, 16> temporaryFileSlots;

void listTemporaryFile(const std::string &path)
{
    // A path of 4095 bytes is the longest that fits with its terminating zero.
    if (path.size() >= sizeof temporaryFileSlots[0].path)
        return;
    for (TemporaryFileSlot &slot : temporaryFileSlots) {
        int expected = 0;
        if (slot.state.compare_exchange_strong(expected, 1)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            // Stored after the copy, so that a reader seeing 2 finds a whole path.
            slot.state.store(2);
            return;
        }
    }
}

void unlistTemporaryFile(const std::string &path)
{
    for (TemporaryFileSlot &slot : temporaryFileSlots) {
        if (slot.state.load() == 2 && path == slot.path) {
            slot.state.store(0);
            return;
        }
    }
}
