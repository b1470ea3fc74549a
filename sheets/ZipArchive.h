#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

// A workbook's zip, read from an unknown source: every entry's bytes are
// counted as they are inflated, and reading stops with a SheetError when an
// entry inflates past a bound, or far beyond its compressed size (a zip
// bomb: a few kilobytes that inflate to gigabytes), whatever sizes its
// headers claim.
struct ZipLimits {
    // No entry, nor all of them together, inflates past this.
    std::uint64_t maxInflated = std::uint64_t(1) << 30;
    // Past `ratioFrom` bytes, an entry may inflate to at most this many times
    // its compressed size. A sheet's XML inflates some 5 to 30 times; a row
    // repeated over and over up to about 100.
    std::uint64_t maxRatio = 200;
    std::uint64_t ratioFrom = std::uint64_t(8) << 20;
    std::uint64_t maxEntries = 10000;
};

class ZipArchive
{
public:
    // Reads the archive on `fd` (not closed, not moved: read from its start).
    // `name` is the file's in messages.
    ZipArchive(int fd, std::string name, ZipLimits limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool has(std::string_view entry) const;

    // One entry read as a stream.
    class Entry
    {
    public:
        // `maxBytes`: a bound of its own, below the archive's, for an entry
        // whose content is small by nature; reading past it fails.
        Entry(ZipArchive &archive, std::string_view name, std::uint64_t maxBytes = UINT64_MAX);
        ~Entry();
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        // Up to `capacity` bytes; 0 at the end.
        std::size_t read(char *buffer, std::size_t capacity);

    private:
        ZipArchive &m_archive;
        std::string m_name;
        zip_file *m_file = nullptr;
        std::uint64_t m_compressed = 0;
        std::uint64_t m_inflated = 0;
        std::uint64_t m_maxBytes = UINT64_MAX;
    };

    // A small entry whole, refused past `maxBytes`.
    std::string readWhole(std::string_view name, std::uint64_t maxBytes);

    const std::string &name() const { return m_name; }

private:
    [[noreturn]] void fail(const std::string &what) const;

    // Owned as a member, so that a constructor that throws once the
    // archive is open still discards it (and the descriptor it took).
    struct Discard {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Discard> m_zip;
    std::string m_name;
    ZipLimits m_limits;
    std::uint64_t m_inflatedTotal = 0;
};
