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

void appendPrintable(std::string &text, std::string_view value)
{
    constexpr std::size_t shown = 60;
    const std::string_view part = value.substr(0, shown);
    // Runs of plain characters go in whole; the others are escaped.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        const auto c = static_cast<unsigned char>(part[i]);
        if (c != '"' && c != '\\' && c >= 32 && c != 127)
            continue;
        text.append(part.substr(plain, i - plain));
        plain = i + 1;
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'x', hex[c >> 4], hex[c & 15]};
            text.append(escape, sizeof escape);
        }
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

std::string unnamedCellTaken(Field computed, std::size_t column, std::string_view value)
{
    std::string text = std::string("colonne ") + roleName(computed) + " : sa place, la colonne " + std::to_string(column + 1)
        + ", tient \"";
    appendPrintable(text, value);
    return text + "\", que l'en-t\u00eate ne nomme pas ; ligne laiss\u00e9e telle quelle";
}
