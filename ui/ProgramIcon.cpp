/*
 * Builds a new icon from the compiled-in `tempolix` pixels on request.
 */
#include "ProgramIcon.h"

#include <QPixmap>

namespace {
#include "icons/tempolix.xpm"
} // namespace

QIcon programIcon()
{
    return QIcon(QPixmap(tempolix));
}
