#pragma once

#include <QPoint>
#include <QRect>

// Where the window opens: its stored place.
inline constexpr QPoint storedWindowPosition{1173, 244};

// The top-left corner for a window of frame `frame` (at its wanted place) on a
// screen whose free area is `available`: the wanted place when the window fits
// there, otherwise the nearest place that shows it whole. A window larger than
// the area keeps its top-left corner in it.
QPoint visiblePosition(const QRect &frame, const QRect &available);
