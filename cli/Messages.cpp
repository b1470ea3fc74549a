/*
 * Builds the French texts that say why a value, a result or a system call failed. Input quoted in
 * a message goes through printable() first, so its control bytes come out as escapes. The
 * functions only return strings, without a line end, and leave the printing to their callers. A
 * value read and a computed result that pass the range share one wording.
 */
#include "Messages.h"

#include <cerrno>
#include <cstring>

namespace {

// Said of a value or a result past largestTime.
constexpr std::string_view outOfRange = "est hors limites (de -596:31:23.647 à 596:31:23.647)";

} // namespace

std::string printable(std::string_view value)
{
    constexpr std::size_t shown = 60;
    std::string text;
    for (std::size_t i = 0; i < value.size() && i < shown; ++i) {
        // Unsigned, so that the bytes of UTF-8 accented letters are 128 or more and pass
        // unchanged; as negative chars they would meet the c < 32 test and be escaped.
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c < 32 || c == 127) {
            static constexpr char hex[] = "0123456789abcdef";
            text += "\\x";
            // The high half first, both digits always written: a tab becomes \x09.
            text += hex[c >> 4];
            text += hex[c & 15];
        } else {
            text += static_cast<char>(c);
        }
    }
    if (value.size() > shown)
        text += "...";
    return text;
}

std::string unreadValue(Field field, TimeReading reading, std::string_view text)
{
    std::string message = '"' + printable(text) + "\" ";
    // Tested first because such a text is well formed; every other reading is reported as a wrong
    // form for its field.
    if (reading == TimeReading::OutOfRange)
        return message.append(outOfRange);
    return message.append(field == Field::EditNet ? "n'est pas un temps net [[hh:]mm:]ss.cc"
                                                  : "n'est pas une heure hh:mm:ss.mmm");
}

std::string resultOutOfRange()
{
    return std::string("le résultat ").append(outOfRange);
}

// Takes the code as an argument instead of reading errno, which a later call may change.
std::string systemErrorText(int code)
{
    switch (code) {
    case ENOENT:
        return "aucun fichier de ce nom";
    case EACCES:
    case EPERM:
        return "permission refusée";
    case EISDIR:
        return "c'est un dossier, pas un fichier";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENOSPC:
        return "plus de place sur le périphérique";
    case EDQUOT:
        return "quota de disque dépassé";
    case EFBIG:
        return "fichier trop grand";
    case EROFS:
        return "système de fichiers en lecture seule";
    case EIO:
        return "erreur d'entrée-sortie";
    case ELOOP:
        return "trop de liens symboliques";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case EMFILE:
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENOMEM:
        return "mémoire insuffisante";
    default:
        break;
    }
    // The system's own text, in the C locale.
    return "erreur " + std::to_string(code) + " (" + std::strerror(code) + ')';
}
