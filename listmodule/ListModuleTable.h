#pragma once

#include <cstddef>
#include <cstdint>

// The list computation as a module of its own (tempolix-lists), which the
// window program loads when a list is dropped: starting the window then
// loads neither it nor the zip, XML and workbook libraries it needs. The
// module exports one C function, named by tempolixListsEntry, that returns
// the table below. Only C types cross: the module may be built with another
// copy of the C++ runtime than the window's, and nothing one side allocates
// is freed by the other.
//
// tempolixListsVersion changes with any change of the table or of what it
// passes; the window refuses a module of another version, left by an
// install that did not replace it. `version` stays the table's first member
// whatever else changes, so that any module's version can be read.

extern "C" {

enum : std::uint32_t { tempolixListsVersion = 1 };

// One list to compute, as the window's drop gives it.
struct TempolixListRequest {
    // Paths in the file system's own encoding on Linux, in UTF-8 on Windows
    // (where the list code opens files through the system's wide calls).
    const char *input;
    const char *output;
    // The input's name in messages, UTF-8.
    const char *inputName;
    // The quantity computed, a CalcMode.
    int mode;
    // Nonzero: an output that exists is replaced.
    int overwrite;
};

// What a run found; the texts go to the sink instead.
struct TempolixListResult {
    int status;
    std::uint64_t rows;
    std::uint64_t notComputed;
};

// The texts of a run, each handed over once, in order, while compute() runs:
// the sink copies what it keeps, and must not throw.
enum TempolixListText : int { TempolixRowMessage = 0, TempolixNote = 1, TempolixFailure = 2 };
typedef void (*TempolixListSink)(void *context, int kind, const char *text, std::size_t size);

struct TempolixLists {
    std::uint32_t version;
    // Computes `request` as ListFileOutcome's computeListFile does; never
    // throws. The result's fields and the sink's texts are those of its
    // outcome (TempolixFailure at most once, and only if nothing was written).
    void (*compute)(const TempolixListRequest *request, TempolixListResult *result, TempolixListSink sink,
                    void *context);
};

typedef const TempolixLists *(*TempolixListsEntry)();
}

// The exported function's name.
inline constexpr char tempolixListsEntry[] = "tempolix_lists";

// What a module puts before its entry point's definition to export it, the
// module's other symbols being hidden.
#if defined(_WIN32)
#define TEMPOLIX_LISTS_EXPORT __declspec(dllexport)
#else
#define TEMPOLIX_LISTS_EXPORT __attribute__((visibility("default")))
#endif
