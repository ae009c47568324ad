#pragma once
// Test-only reference for the tessellator: plane geometry in double precision,
// winding numbers taken from the contours themselves, and the GLU tessellator
// (the same sweep algorithm, in double precision) as an independent oracle.
#include <algorithm>
#include <vector>

namespace tesstest
{
    using Contour = std::vector<float>; // x, y pairs
    using Contours = std::vector<Contour>;

    struct Point
    {
        double x, y;
    };

    struct Triangle
    {
        Point a, b, c;
    };

    struct Bounds
    {
        double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
        double Size() const { return std::max(maxX - minX, maxY - minY); }
    };

    // Twice the signed area of o, a, b: positive when they turn counter-clockwise.
    double Cross(Point o, Point a, Point b);
    double Area(const Triangle& t);
    // Inside or on the border of a triangle of non-zero area.
    bool Contains(const Triangle& t, Point p);
    int CoverCount(const std::vector<Triangle>& triangles, Point p);
    double CoveredArea(const std::vector<Triangle>& triangles);

    int WindingNumber(const Contours& contours, Point p);
    double SignedArea(const Contours& contours);
    double DistanceToContours(const Contours& contours, Point p);
    Bounds BoundsOf(const Contours& contours);
    // The winding rules, numbered as the tessellator's.
    bool IsInside(int rule, int n);

    // Triangles of the contours under the rule, with the normal (0, 0, 1) or a
    // computed one. False when GLU reported an error.
    bool GluTessellate(const Contours& contours, int rule, bool zNormal, std::vector<Triangle>& triangles);
}
