#pragma once
// Plain geometry of the stage: points and axis-aligned boxes, y pointing down.

namespace gt {

struct Point {
    double x = 0, y = 0;
};

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    Point centre() const { return {left + width / 2, top + height / 2}; }
    bool contains(Point p) const {
        return !empty() && p.x >= left && p.x < right() && p.y >= top && p.y < bottom();
    }
    // Boxes that only touch along an edge do not overlap: a piece resting exactly in its cell
    // overlaps that cell and not its neighbours.
    bool overlaps(const Rect& o) const {
        return !empty() && !o.empty() && left < o.right() && o.left < right() && top < o.bottom() &&
               o.top < bottom();
    }
};

}  // namespace gt
