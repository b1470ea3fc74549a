/*
 * Clamps each axis of a window's position separately into the free area.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace {
int clampedStart(int start, int length, int areaStart, int areaLength)
{
    // Never below areaStart, as std::clamp needs: length 400 in 0..1920 gives 1520.
    const int last = areaStart + std::max(0, areaLength - length);
    return std::clamp(start, areaStart, last);
}
} // namespace

QPoint visiblePosition(const QRect &frame, const QRect &available)
{
    return {clampedStart(frame.x(), frame.width(), available.x(), available.width()),
            clampedStart(frame.y(), frame.height(), available.y(), available.height())};
}
