/*
 * Maps an errno value to a French text through a switch, with a fallback that keeps the number.
 * The code comes as a parameter rather than from errno, so a caller can save it before other calls
 * overwrite it.
 */
#include "SystemErrors.h"

#include <cerrno>
#include <cstring>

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
#ifdef EDQUOT // Windows reports a full quota as a full disk
    case EDQUOT:
        return "quota de disque dépassé";
#endif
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
    // EEXIST, for one, has no case here: on Linux, where it is 17, it gives "erreur 17 (File
    // exists)".
    default:
        break;
    }
    // The system's own text, in the C locale.
    return "erreur " + std::to_string(code) + " (" + std::strerror(code) + ')';
}
