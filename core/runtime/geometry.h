#pragma once
// Plain geometry of the stage: points, axis-aligned boxes and affine maps, y pointing down.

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

// An affine map of the plane, as cairo and the canvas write it:
// p' = (xx x + xy y + x0, yx x + yy y + y0).
struct Affine {
    double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;

    Point apply(Point p) const { return {xx * p.x + xy * p.y + x0, yx * p.x + yy * p.y + y0}; }
    Point unapply(Point p) const {
        const double det = xx * yy - yx * xy;
        const double px = p.x - x0, py = p.y - y0;
        return {(yy * px - xy * py) / det, (xx * py - yx * px) / det};
    }
    bool operator==(const Affine&) const = default;
};

// `outer` after `inner`: first inner, then outer.
inline Affine compose(const Affine& outer, const Affine& inner) {
    const Affine& o = outer;
    const Affine& i = inner;
    return {o.xx * i.xx + o.xy * i.yx,        o.yx * i.xx + o.yy * i.yx,
            o.xx * i.xy + o.xy * i.yy,        o.yx * i.xy + o.yy * i.yy,
            o.xx * i.x0 + o.xy * i.y0 + o.x0, o.yx * i.x0 + o.yy * i.y0 + o.y0};
}

}  // namespace gt
