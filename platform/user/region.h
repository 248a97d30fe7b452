// region.h - the invalid region of a window: rectangles added and taken away.
#pragma once

#include <vector>

#include "driver.h"

namespace px {

class Region {
public:
    bool IsEmpty() const { return rects_.empty(); }
    // The smallest rectangle holding the region (empty for an empty region).
    Rect Bounds() const;
    Region& operator+=(const Rect& r);
    Region& operator-=(const Rect& r);

private:
    std::vector<Rect> rects_;  // none empty, none overlapping
};

}  // namespace px
