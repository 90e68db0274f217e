// Window geometry helpers: centring a window on the screen and shrinking the icon.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace tessary {

// Where a window of `window` size goes to sit in the middle of a screen of `screen` size:
// computed with fractions, then truncated toward zero (negative on a small screen).
QPoint centered_origin(QSize screen, QSize window);

// Keeps every `factor`-th pixel of every `factor`-th row, starting with the first.
QImage subsample(const QImage& image, int factor);

}  // namespace tessary
