// The driver in use, and the geometry and pixels that cross to it.
#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace px {
namespace {
const Driver* current = nullptr;
}

const Driver& Drv() {
    if (current == nullptr) {
        // A build that never set a driver is a mistake in its main.
        std::fprintf(stderr, "paxmora: no toolkit driver\n");
        std::abort();
    }
    return *current;
}

void SetDriver(const Driver* driver) { current = driver; }

Rect Rect::operator&(const Rect& o) const {
    if (IsEmpty() || o.IsEmpty()) return {};
    int l = std::max(x, o.x), t = std::max(y, o.y);
    int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    if (l >= r || t >= b) return {};
    return FromEdges(l, t, r, b);
}

Surface::Surface(Size size, uint32_t fill) {
    if (size.width <= 0 || size.height <= 0) return;
    width = size.width;
    height = size.height;
    pixels.assign(size_t(width) * size_t(height), fill);
}

}  // namespace px
