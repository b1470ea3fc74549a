#pragma once

// What the workbook fuzz targets share: an input made into the archive the
// reader opens, and the properties of what the reader gives back.
#include "FuzzCheck.h"
#include "Sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <zip.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

// The heap a reading takes at its peak, where the build has
// AddressSanitizer's hooks on every allocation (the fuzz build): a
// property of each input, where libFuzzer's own bound is the process's
// whole memory, its corpus and the sanitizer's quarantine included.
// GCC 14 knows __has_feature but ships no header for the hooks.
#if defined(__has_feature) && __has_include(<sanitizer/allocator_interface.h>)
#if __has_feature(address_sanitizer)
#define TEMPOLIX_HEAP_HOOKS 1
#endif
#endif
#ifdef TEMPOLIX_HEAP_HOOKS
#include <atomic>
#include <sanitizer/allocator_interface.h>

struct HeapWatch {
    static inline std::atomic<long long> now{0};
    static inline std::atomic<long long> peak{0};
    static void allocated(const volatile void *, std::size_t size)
    {
        const long long current = now += static_cast<long long>(size);
        long long seen = peak.load();
        while (current > seen && !peak.compare_exchange_weak(seen, current)) {
        }
    }
    static void freed(const volatile void *pointer)
    {
        now -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void *>(pointer)));
    }
    HeapWatch() { __sanitizer_install_malloc_and_free_hooks(allocated, freed); }
};
inline HeapWatch heapWatch;
#endif

// The most a reading may take of the heap beyond what was taken before it.
constexpr long long readingHeapLimit = 64ll << 20;

// The input: "r" then a whole archive as it comes; or parts of XML separated
// by a NUL byte, zipped under the names given (a missing part is left out).
inline std::string archiveOf(std::string_view input, const std::vector<const char *> &names)
{
    if (input.starts_with('r'))
        return std::string(input.substr(1));
    zip_error_t error;
    zip_source_t *memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(memory);
    zip_t *archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    // Each part stays where the archive's source points until it is zipped.
    std::vector<std::string> parts;
    parts.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::size_t end = input.find('\0');
        parts.emplace_back(input.substr(0, end));
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (parts.back().empty() && i > 0)
            continue;
        zip_source_t *source = zip_source_buffer(archive, parts.back().data(), parts.back().size(), 0);
        zip_file_add(archive, names[i], source, 0);
    }
    zip_close(archive);
    std::string bytes;
    if (zip_source_open(memory) == 0) {
        char buffer[65536];
        zip_int64_t count;
        while ((count = zip_source_read(memory, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        zip_source_close(memory);
    }
    zip_source_free(memory);
    return bytes;
}

// The bytes as a file the reader can seek in.
// (Windows has no memory file: a temporary file there, which goes when it
// is closed.)
inline int fileOf(const std::string &bytes)
{
#ifdef _WIN32
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    fuzzCheck(length > 0 && length <= MAX_PATH, "GetTempPathW");
    fuzzCheck(GetTempFileNameW(folder, L"wbk", 0, name) != 0, "GetTempFileNameW");
    const int fd = ::_wopen(name, _O_RDWR | _O_BINARY | _O_TEMPORARY | _O_NOINHERIT);
    fuzzCheck(fd >= 0, "open the temporary file");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - written, 1u << 30);
        const int count = ::_write(fd, bytes.data() + written, static_cast<unsigned>(chunk));
        fuzzCheck(count > 0, "write to the temporary file");
        written += static_cast<std::size_t>(count);
    }
#else
    const int fd = memfd_create("workbook", MFD_CLOEXEC);
    fuzzCheck(fd >= 0, "memfd_create");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        fuzzCheck(count > 0, "write to the memory file");
        written += static_cast<std::size_t>(count);
    }
#endif
    return fd;
}

// Reads every row; whether it ends in an error or not, rows come in
// increasing order, cells in increasing columns within the sheet's bounds,
// numbers finite.
template<typename Reader>
void readAll(int fd)
{
#ifdef TEMPOLIX_HEAP_HOOKS
    const long long before = HeapWatch::now.load();
    HeapWatch::peak.store(before);
    struct PeakChecked {
        long long before;
        ~PeakChecked() { fuzzCheck(HeapWatch::peak.load() - before <= readingHeapLimit, "a reading within 64 MiB of heap"); }
    } peakChecked{before};
#endif
    try {
        Reader reader(fd, "fuzz");
        SheetRow row;
        long last = -1;
        std::size_t rows = 0;
        while (reader.next(row) && ++rows < 2000000) {
            fuzzCheck(long(row.index) > last, "rows in increasing order");
            last = row.index;
            fuzzCheck(row.index < sheetMaxRows, "row within the sheet");
            long column = -1;
            // What the row holds stays within its bound, however its cells
            // were repeated or its texts shared.
            std::uint64_t bytes = 0;
            for (const SheetCell &cell : row.cells)
                bytes += cellBytes(cell);
            fuzzCheck(bytes <= rowBytesLimit, "row within its byte bound");
            for (const SheetCell &cell : row.cells) {
                fuzzCheck(long(cell.column) > column, "cells in increasing columns");
                column = cell.column;
                fuzzCheck(cell.column < sheetMaxColumns, "cell within the sheet");
                fuzzCheck(std::isfinite(cell.number), "finite number");
                fuzzCheck(cell.kind != CellKind::Empty, "no empty cell given");
            }
        }
    } catch (const SheetError &error) {
        // The file, and where a CSV list's line is said, that line ("fuzz:12: ...").
        const std::string_view message = error.message;
        const bool named = message.starts_with("fuzz: ")
            || (message.starts_with("fuzz:") && message.size() > 5 && message[5] >= '0' && message[5] <= '9');
        fuzzCheck(named, "an error names the file");
    }
}
