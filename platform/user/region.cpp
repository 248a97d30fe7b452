// The invalid region: rectangles added and taken away.
#include "region.h"

#include <algorithm>

namespace px {

Rect Region::Bounds() const {
    if (rects_.empty()) return {};
    int l = rects_[0].x, t = rects_[0].y, r = rects_[0].Right(), b = rects_[0].Bottom();
    for (const Rect& e : rects_) {
        l = std::min(l, e.x);
        t = std::min(t, e.y);
        r = std::max(r, e.Right());
        b = std::max(b, e.Bottom());
    }
    return Rect::FromEdges(l, t, r, b);
}

Region& Region::operator+=(const Rect& r) {
    if (r.IsEmpty()) return *this;
    // What is already there is taken out of the new rectangle's pieces.
    std::vector<Rect> pieces{r};
    for (const Rect& e : rects_) {
        std::vector<Rect> rest;
        for (const Rect& p : pieces) {
            Region one;
            one.rects_.push_back(p);
            one -= e;
            rest.insert(rest.end(), one.rects_.begin(), one.rects_.end());
        }
        pieces.swap(rest);
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    return *this;
}

Region& Region::operator-=(const Rect& cut) {
    if (cut.IsEmpty()) return *this;
    std::vector<Rect> out;
    for (const Rect& e : rects_) {
        Rect c = e & cut;
        if (c.IsEmpty()) {
            out.push_back(e);
            continue;
        }
        // Up to four pieces: above, below, and left and right of the cut.
        Rect pieces[4] = {Rect::FromEdges(e.x, e.y, e.Right(), c.y), Rect::FromEdges(e.x, c.Bottom(), e.Right(), e.Bottom()),
                          Rect::FromEdges(e.x, c.y, c.x, c.Bottom()), Rect::FromEdges(c.Right(), c.y, e.Right(), c.Bottom())};
        for (const Rect& p : pieces)
            if (!p.IsEmpty()) out.push_back(p);
    }
    rects_.swap(out);
    return *this;
}

}  // namespace px
