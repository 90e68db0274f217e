// Window geometry helpers: centring a window on the screen and shrinking the icon.
#include "ui/shared/window_geometry.h"

#include <cmath>

namespace tessary {

// Works on plain sizes and pixels, with no window involved. For widths 800 and 1001, the left edge
// is 400 - 500.5 = -100.5, which becomes -100.
QPoint centered_origin(QSize screen, QSize window) {
    const double left = screen.width() / 2.0 - window.width() / 2.0;
    const double top = screen.height() / 2.0 - window.height() / 2.0;
    return {static_cast<int>(std::trunc(left)), static_cast<int>(std::trunc(top))};
}

QImage subsample(const QImage& image, int factor) {
    // Rounds up so that a partial last step keeps its pixel: width 10 with factor 4 gives 3, for
    // columns 0, 4 and 8. `factor` must be positive.
    const int width = (image.width() + factor - 1) / factor;
    const int height = (image.height() + factor - 1) / factor;
    QImage result(width, height, QImage::Format_ARGB32);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) result.setPixel(x, y, source.pixel(x * factor, y * factor));
    }
    return result;
}

}  // namespace tessary
