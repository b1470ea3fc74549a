/*
 * Trusts Qt's auto-repeat mark on releases unless every release is real.
 */
#include "AutoRepeat.h"

#include <QKeyEvent>

bool AutoRepeat::isRepeatRelease(const QKeyEvent &release) const
{
    return !m_releasesAreExact && release.isAutoRepeat();
}
