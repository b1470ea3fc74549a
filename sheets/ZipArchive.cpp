/*
 * Opens a zip archive through libzip on a duplicate of the caller's descriptor, then inflates its
 * entries piece by piece under the limits given. An Entry finds its name, compares the size the
 * headers state with the bound, and leaves the real counting to read(), which adds to its own
 * total and to one shared by the archive's entries. Failures go through fail(), which throws a
 * SheetError headed by the file's name. An Entry refers to its archive, so the archive must
 * outlive it.
 */
#include "ZipArchive.h"

#include "ByteStreams.h"
#include "FileSystem.h"
#include "Messages.h"
#include "Sheet.h"

#include <algorithm>
#include <zip.h>

namespace {

// Known libzip codes get a French text of their own; the rest fall through to libzip's own wording
// in parentheses.
std::string zipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP:
#ifdef ZIP_ER_TRUNCATED_ZIP
    // libzip 1.11 tells apart a file that begins as a zip but lacks the
    // directory at its end; earlier versions call it no zip. Either way the
    // file is no workbook, and a user gets one message for it whichever
    // libzip the system has.
    case ZIP_ER_TRUNCATED_ZIP:
#endif
        return "ce n'est pas un classeur (pas une archive zip)";
    case ZIP_ER_INCONS:
        return "archive zip incohérente";
    case ZIP_ER_CRC:
        return "archive zip abîmée (somme de contrôle fausse)";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return "classeur chiffré (protégé par un mot de passe) : il ne se lit pas";
    case ZIP_ER_COMPNOTSUPP:
        return "méthode de compression inconnue";
    case ZIP_ER_MEMORY:
        return "mémoire insuffisante";
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return "erreur de lecture";
    case ZIP_ER_EOF:
        return "archive zip tronquée";
    default:
        break;
    }
    // The string from zip_error_strerror belongs to `error`, so it is copied into `text` before
    // zip_error_fini frees it.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = std::string("archive zip illisible (") + zip_error_strerror(&error) + ')';
    zip_error_fini(&error);
    return text;
}

} // namespace

ZipArchive::ZipArchive(int fd, std::string name, ZipLimits limits) : m_name(std::move(name)), m_limits(limits)
{
    // libzip closes the descriptor it is given.
    const int own = rewoundDuplicate(fd);
    if (own < 0)
        fail("ne se lit pas comme un fichier (un tube ?)");
    int error = 0;
    m_zip.reset(zip_fdopen(own, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!m_zip) {
        // zip_fdopen takes over the descriptor only when it succeeds; after a failure the
        // duplicate is still ours to close.
        closeDescriptor(own);
        fail(zipErrorText(error));
    }
    const zip_int64_t entries = zip_get_num_entries(m_zip.get(), 0);
    // A count equal to the limit passes: by default 10000 entries are read and 10001 refused.
    if (entries < 0 || static_cast<std::uint64_t>(entries) > m_limits.maxEntries)
        fail("trop d'éléments dans l'archive (" + std::to_string(entries) + ")");
}

ZipArchive::~ZipArchive() = default;

void ZipArchive::Discard::operator()(zip *archive) const
{
    // Nothing is ever written to the archive, so it is dropped with zip_discard, which has no
    // error to report, rather than zip_close.
    zip_discard(archive);
}

void ZipArchive::fail(const std::string &what) const
{
    throw SheetError{m_name + ": " + what};
}

bool ZipArchive::has(std::string_view entry) const
{
    // The copy gives libzip the closing null that a string_view does not promise. Flags of 0 ask
    // for the exact name, case included.
    return zip_name_locate(m_zip.get(), std::string(entry).c_str(), 0) >= 0;
}

ZipArchive::Entry::Entry(ZipArchive &archive, std::string_view name, std::uint64_t maxBytes)
    : m_archive(archive), m_name(name), m_maxBytes(maxBytes)
{
    const zip_int64_t index = zip_name_locate(archive.m_zip.get(), m_name.c_str(), 0);
    if (index < 0)
        archive.fail("élément " + printableName(m_name) + " absent : ce n'est pas un classeur de ce format");
    zip_stat_t status;
    zip_stat_init(&status);
    if (zip_stat_index(archive.m_zip.get(), static_cast<zip_uint64_t>(index), 0, &status) != 0)
        archive.fail(zipErrorText(zip_get_error(archive.m_zip.get())->zip_err));
    // An early refusal by the declared size, before anything is inflated. A header that states
    // less gets through here and is caught by the counts in read().
    if ((status.valid & ZIP_STAT_SIZE) && status.size > archive.m_limits.maxInflated)
        archive.fail(printableName(m_name) + " se décompresse en plus de " + sizeText(static_cast<std::size_t>(archive.m_limits.maxInflated))
                     + " : refusé (bombe de décompression ?)");
    // An unknown compressed size is kept as 0, which read() takes as 1: such an entry is then
    // refused by the ratio once past `ratioFrom`.
    m_compressed = (status.valid & ZIP_STAT_COMP_SIZE) ? status.comp_size : 0;
    m_file = zip_fopen_index(archive.m_zip.get(), static_cast<zip_uint64_t>(index), 0);
    if (!m_file)
        archive.fail(printableName(m_name) + " : " + zipErrorText(zip_get_error(archive.m_zip.get())->zip_err));
}

ZipArchive::Entry::~Entry()
{
    if (m_file)
        zip_fclose(m_file);
}

std::size_t ZipArchive::Entry::read(char *buffer, std::size_t capacity)
{
    const zip_int64_t count = zip_fread(m_file, buffer, capacity);
    if (count < 0)
        m_archive.fail(printableName(m_name) + " : " + zipErrorText(zip_file_get_error(m_file)->zip_err));
    const auto read = static_cast<std::uint64_t>(count);
    // The counts grow before the checks, so a piece that crosses a bound is thrown away with the
    // exception and never reaches the caller as read.
    m_inflated += read;
    m_archive.m_inflatedTotal += read;
    if (m_inflated > m_maxBytes)
        m_archive.fail(printableName(m_name) + " dépasse " + sizeText(static_cast<std::size_t>(m_maxBytes))
                       + ", bien plus qu'il n'en faut à ce qu'il contient : refusé");
    const ZipLimits &limits = m_archive.m_limits;
    if (m_inflated > limits.maxInflated || m_archive.m_inflatedTotal > limits.maxInflated)
        m_archive.fail(printableName(m_name) + " se décompresse en plus de " + sizeText(static_cast<std::size_t>(limits.maxInflated))
                       + " : refusé (bombe de décompression ?)");
    // The division drops its remainder: with a ratio of 200, an entry of 100000 compressed bytes
    // passes up to 20099999 inflated bytes and fails at 20100000. The max() avoids dividing by
    // zero.
    if (m_inflated > limits.ratioFrom && m_inflated / std::max<std::uint64_t>(m_compressed, 1) > limits.maxRatio)
        m_archive.fail(printableName(m_name) + " se décompresse plus de " + std::to_string(limits.maxRatio)
                       + " fois sa taille : refusé (bombe de décompression ?)");
    return static_cast<std::size_t>(read);
}

std::string ZipArchive::readWhole(std::string_view name, std::uint64_t maxBytes)
{
    Entry entry(*this, name, maxBytes);
    std::string text;
    char buffer[65536];
    // read() throws before the append, so `text` does not grow past `maxBytes`.
    while (const std::size_t count = entry.read(buffer, sizeof buffer))
        text.append(buffer, count);
    return text;
}
