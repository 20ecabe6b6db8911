// CPoint and CRect: integer pixel geometry, rectangles as left, top, right, bottom.
#pragma once

#include <algorithm>
#include <cstdint>

using CCoord = int32_t;

struct CPoint {
    CCoord x = 0;
    CCoord y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(CCoord x, CCoord y) : x(x), y(y) {}
    // Returns the point itself so calls can be chained.
    CPoint& offset(CCoord dx, CCoord dy) {
        x += dx;
        y += dy;
        return *this;
    }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
};

struct CRect {
    CCoord left = 0;
    CCoord top = 0;
    CCoord right = 0;
    CCoord bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(CCoord left, CCoord top, CCoord right, CCoord bottom)
        : left(left), top(top), right(right), bottom(bottom) {}

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }
    // Zero or negative width or height counts as empty.
    bool isEmpty() const { return right <= left || bottom <= top; }

    CRect& offset(CCoord dx, CCoord dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    // Moves the top-left corner to (x, y) and keeps width and height.
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    // Shrinks each side by dx and dy, so width drops by 2·dx; negative values grow the rect.
    CRect& inset(CCoord dx, CCoord dy) {
        left += dx;
        right -= dx;
        top += dy;
        bottom -= dy;
        return *this;
    }
    bool pointInside(const CPoint& p) const {
        // Half-open: (0,0,10,10) contains (9,9) but not (10,0).
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool rectOverlap(const CRect& o) const {
        // Rects that only touch do not overlap: (0,0,10,10) and (10,0,20,10) give false.
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    // Intersection with `o`; empty (right = left or bottom = top) when they do not meet.
    CRect& bound(const CRect& o) {
        left = std::max(left, o.left);
        top = std::max(top, o.top);
        // Clamping right to at least left keeps the result non-negative: (0,0,10,10) bound to
        // (20,20,30,30) gives the empty (20,20,20,20).
        right = std::max(left, std::min(right, o.right));
        bottom = std::max(top, std::min(bottom, o.bottom));
        return *this;
    }
    CRect& unite(const CRect& o) {
        // An empty o changes nothing, and an empty this simply takes o.
        if (o.isEmpty()) return *this;
        if (isEmpty()) return *this = o;
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
        return *this;
    }
    bool operator==(const CRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};
