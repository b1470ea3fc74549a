#include "Messages.h"


namespace {

// Said of a value or a result past largestTime.
constexpr std::string_view outOfRange = "est hors limites (de -596:31:23.647 à 596:31:23.647)";

} // namespace

std::string printable(std::string_view value)
{
    std::string text;
    appendPrintable(text, value);
    return text;
}

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 character that starts at `at`, when its bytes are
// all there and well formed; 0 otherwise (a byte of another encoding).
std::size_t utf8Length(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4                                                     ? 4
                                                                                           : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    }
    return length;
}

// Where a value shown up to `shown` bytes is cut: before a UTF-8 character
// that the cut would split, so that no half of it reaches the terminal.
std::size_t cutOf(std::string_view value, std::size_t shown)
{
    if (value.size() <= shown)
        return value.size();
    for (std::size_t back = 1; back <= 3 && back <= shown; ++back) {
        const std::size_t start = shown - back;
        if (!isContinuation(static_cast<unsigned char>(value[start])))
            return utf8Length(value, start) > back ? start : shown;
    }
    return shown;
}

void appendEscapedByte(std::string &text, unsigned char c)
{
    static constexpr char hex[] = "0123456789abcdef";
    const char escape[] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
    text.append(escape, sizeof escape);
}

} // namespace

void appendPrintable(std::string &text, std::string_view value)
{
    appendEscaped(text, value, 60);
}

std::string printableName(std::string_view name)
{
    std::string text;
    appendEscaped(text, name, name.size());
    return text;
}

void appendEscaped(std::string &text, std::string_view value, std::size_t shown)
{
    const std::string_view part = value.substr(0, cutOf(value, shown));
    // Runs of plain characters go in whole; the others are escaped: C0 and C1
    // controls (a terminal acts on them, U+0085 and the 8-bit CSI included),
    // DEL, and the quote and backslash that would end or escape the quoting.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        std::size_t length = 1;
        bool control = false;
        if (c < 0x80) {
            if (c != '"' && c != '\\' && c >= 32 && c != 127)
                continue;
            control = c != '"' && c != '\\';
        } else if (length = utf8Length(part, i); length > 0) {
            control = c == 0xC2 && static_cast<unsigned char>(part[i + 1]) <= 0x9F;
            if (!control) {
                i += length - 1;
                continue;
            }
        } else {
            // A byte of another encoding (Latin-1, Windows-1252): its
            // letters pass, the range of C1 controls does not.
            length = 1;
            if (c > 0x9F)
                continue;
            control = true;
        }
        text.append(part.substr(plain, i - plain));
        plain = i + length;
        if (control) {
            for (std::size_t k = 0; k < length; ++k)
                appendEscapedByte(text, static_cast<unsigned char>(part[i + k]));
        } else {
            text += '\\';
            text += static_cast<char>(c);
        }
        i += length - 1;
    }
    text.append(part.substr(plain));
    if (value.size() > shown)
        text += "...";
}

std::string unreadValue(Field field, TimeReading reading, std::string_view text)
{
    std::string message;
    appendUnreadValue(message, field, reading, text);
    return message;
}

void appendUnreadValue(std::string &message, Field field, TimeReading reading, std::string_view text)
{
    message += '"';
    appendPrintable(message, text);
    message += "\" ";
    if (reading == TimeReading::OutOfRange)
        message.append(outOfRange);
    else
        message.append(field == Field::EditNet ? "n'est pas un temps net [[hh:]mm:]ss.cc"
                                               : "n'est pas une heure hh:mm:ss.mmm");
}

std::string notComputedSummary(std::uint64_t failed, std::uint64_t rows, bool stopped)
{
    std::string text = std::to_string(failed) + (failed > 1 ? " lignes non calculées sur " : " ligne non calculée sur ")
        + std::to_string(rows);
    if (stopped)
        text += std::string(rows > 1 ? " lues" : " lue") + ", la liste s'arrête là (--strict)";
    return text;
}

std::string resultOutOfRange()
{
    return std::string("le résultat ").append(outOfRange);
}

std::string sizeText(std::size_t bytes)
{
    if (bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " Mio";
    if (bytes % 1024 == 0)
        return std::to_string(bytes >> 10) + " Kio";
    return std::to_string(bytes) + " octets";
}

std::string unnamedCellTaken(Field computed, std::size_t column, std::optional<std::string_view> value)
{
    std::string text = columnPrefix(computed) + "sa place, la colonne " + std::to_string(column + 1) + ", tient ";
    if (value) {
        text += '"';
        appendPrintable(text, *value);
        text += "\", que";
    } else {
        text += "une valeur que";
    }
    return text + " l'en-t\u00eate ne nomme pas ; ligne laiss\u00e9e telle quelle";
}

std::string columnPrefix(Field field)
{
    std::string text;
    appendColumnPrefix(text, field);
    return text;
}

void appendColumnPrefix(std::string &text, Field field)
{
    text.append("colonne ").append(roleName(field)).append(" : ");
}
