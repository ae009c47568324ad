/*
 * Works out what a tessellation should cover without using the tessellator under test: from the
 * winding number of the contours at a point, and by running GLU on the same input. The plane
 * helpers rest on Cross, whose sign tells the side of a line and whose size is twice an area.
 * Contours are closed implicitly, so the edge loops run from corner i to corner (i + 1) % n.
 * GluTessellate hands a local GluPolygon to its callbacks, which gather corners into triangles and
 * note failures in a flag.
 */
#include "External/libtess2/TessellatorTestReference.h"

#include "External/libtess2/tesselator.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <limits>

namespace tesstest
{
    namespace
    {
        Point ContourPoint(const Contour& c, size_t i)
        {
            return {c[2 * i], c[2 * i + 1]};
        }

        double DistanceToSegment(Point p, Point a, Point b)
        {
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length2 = dx * dx + dy * dy;
            // Projects p onto the line through a and b. An edge of zero length would divide by
            // zero, so t stays 0 and the distance is the one to a.
            double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
            // Past either end of the segment the nearest point is that end.
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
        }
    }

    double Cross(Point o, Point a, Point b)
    {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    }

    double Area(const Triangle& t)
    {
        return std::fabs(Cross(t.a, t.b, t.c)) / 2;
    }

    bool Contains(const Triangle& t, Point p)
    {
        // p is inside when it lies on the same side of all three edges, whichever way the triangle
        // is wound. Zero fits both sides, so a point on an edge shared by two triangles counts for
        // both.
        const double d1 = Cross(t.a, t.b, p), d2 = Cross(t.b, t.c, p), d3 = Cross(t.c, t.a, p);
        const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
        const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
        // In a triangle shrunk to one point all three products are zero, which would make it
        // contain every p without the area test.
        return !(hasNegative && hasPositive) && Area(t) > 0;
    }

    int CoverCount(const std::vector<Triangle>& triangles, Point p)
    {
        int count = 0;
        for (const Triangle& t : triangles)
            count += Contains(t, p) ? 1 : 0;
        return count;
    }

    double CoveredArea(const std::vector<Triangle>& triangles)
    {
        // Overlaps are not removed: a region covered by two triangles counts twice.
        double area = 0;
        for (const Triangle& t : triangles)
            area += Area(t);
        return area;
    }

    int WindingNumber(const Contours& contours, Point p)
    {
        int winding = 0;
        for (const Contour& c : contours)
        {
            const size_t n = c.size() / 2;
            for (size_t i = 0; i < n; ++i)
            {
                const Point a = ContourPoint(c, i), b = ContourPoint(c, (i + 1) % n);
                // Counts the edges that cross a ray from p towards +x, upward ones as +1 and
                // downward ones as -1. An edge includes its lower end but not its upper one, so a
                // ray through a corner is not counted twice, and horizontal edges match neither
                // test. For p = (1, 1) in a counter-clockwise square from (0, 0) to (2, 2) only
                // the right edge counts, giving 1.
                if (a.y <= p.y && b.y > p.y && Cross(a, b, p) > 0)
                    ++winding;
                else if (a.y > p.y && b.y <= p.y && Cross(a, b, p) < 0)
                    --winding;
            }
        }
        return winding;
    }

    double SignedArea(const Contours& contours)
    {
        double area = 0;
        for (const Contour& c : contours)
        {
            const size_t n = c.size() / 2;
            // Adds the signed triangle each edge forms with the origin; the parts outside the
            // contour cancel. Clockwise contours count negative, and a region wound twice counts
            // twice.
            for (size_t i = 0; i < n; ++i)
                area += Cross({0, 0}, ContourPoint(c, i), ContourPoint(c, (i + 1) % n)) / 2;
        }
        return area;
    }

    double DistanceToContours(const Contours& contours, Point p)
    {
        double distance = std::numeric_limits<double>::max();
        for (const Contour& c : contours)
        {
            const size_t n = c.size() / 2;
            for (size_t i = 0; i < n; ++i)
                distance = std::min(distance, DistanceToSegment(p, ContourPoint(c, i), ContourPoint(c, (i + 1) % n)));
        }
        return distance;
    }

    bool IsInside(int rule, int n)
    {
        switch (rule)
        {
            case TESS_WINDING_ODD: return (n & 1) != 0;
            case TESS_WINDING_NONZERO: return n != 0;
            case TESS_WINDING_POSITIVE: return n > 0;
            case TESS_WINDING_NEGATIVE: return n < 0;
            // Takes the rule for a winding of at least two either way, and also any rule number
            // not listed above.
            default: return n >= 2 || n <= -2;
        }
    }

    Bounds BoundsOf(const Contours& contours)
    {
        Bounds b;
        for (const Contour& c : contours)
        {
            for (size_t i = 0; i < c.size(); i += 2)
            {
                b.minX = std::min(b.minX, (double)c[i]);
                b.maxX = std::max(b.maxX, (double)c[i]);
                b.minY = std::min(b.minY, (double)c[i + 1]);
                b.maxY = std::max(b.maxY, (double)c[i + 1]);
            }
        }
        return b;
    }

    namespace
    {
        // State shared by the callbacks during one polygon. GLU keeps pointers to the coordinates
        // until the polygon ends; a vector would move its elements as it grows, a deque does not
        // when adding at the back.
        struct GluPolygon
        {
            std::deque<std::array<double, 3>> points; // stable addresses for GLU
            std::vector<Point> pending;
            std::vector<Triangle> triangles;
            bool failed = false;
        };

        void GLAPIENTRY GluVertex(void* vertex, void* polygon)
        {
            // vertex is the data pointer passed to gluTessVertex or set by GluCombine; both point
            // at three doubles in points.
            const double* p = static_cast<const double*>(vertex);
            GluPolygon* g = static_cast<GluPolygon*>(polygon);
            g->pending.push_back({p[0], p[1]});
            if (g->pending.size() == 3)
            {
                g->triangles.push_back({g->pending[0], g->pending[1], g->pending[2]});
                g->pending.clear();
            }
        }

        void GLAPIENTRY GluBegin(GLenum type, void* polygon)
        {
            // With an edge-flag callback GLU emits independent triangles only.
            if (type != GL_TRIANGLES)
                static_cast<GluPolygon*>(polygon)->failed = true;
        }

        // Does nothing itself, but registering it keeps GLU from sending fans and strips, whose
        // corners GluVertex would group wrongly.
        void GLAPIENTRY GluEdgeFlag(GLboolean, void*) {}

        void GLAPIENTRY GluCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* polygon)
        {
            // GLU calls this where edges cross or vertices merge and needs a new vertex that lives
            // until the polygon ends. Without the callback, crossing contours are an error.
            GluPolygon* g = static_cast<GluPolygon*>(polygon);
            g->points.push_back({coords[0], coords[1], coords[2]});
            *out = g->points.back().data();
        }

        void GLAPIENTRY GluError(GLenum, void* polygon)
        {
            static_cast<GluPolygon*>(polygon)->failed = true;
        }

        GLdouble GluRule(int rule)
        {
            // Indexed by the rule number, so the order must follow the tessellator's numbering and
            // rule must be one of these five.
            const GLdouble rules[] = {GLU_TESS_WINDING_ODD, GLU_TESS_WINDING_NONZERO, GLU_TESS_WINDING_POSITIVE,
                                      GLU_TESS_WINDING_NEGATIVE, GLU_TESS_WINDING_ABS_GEQ_TWO};
            return rules[rule];
        }
    }

    bool GluTessellate(const Contours& contours, int rule, bool zNormal, std::vector<Triangle>& triangles)
    {
        GLUtesselator* glu = gluNewTess();
        GluPolygon polygon;
        gluTessCallback(glu, GLU_TESS_BEGIN_DATA, (_GLUfuncptr)GluBegin);
        gluTessCallback(glu, GLU_TESS_VERTEX_DATA, (_GLUfuncptr)GluVertex);
        gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, (_GLUfuncptr)GluEdgeFlag);
        gluTessCallback(glu, GLU_TESS_COMBINE_DATA, (_GLUfuncptr)GluCombine);
        gluTessCallback(glu, GLU_TESS_ERROR_DATA, (_GLUfuncptr)GluError);
        gluTessProperty(glu, GLU_TESS_WINDING_RULE, GluRule(rule));
        // A zero normal tells GLU to compute one from the input.
        gluTessNormal(glu, 0, 0, zNormal ? 1 : 0);
        gluTessBeginPolygon(glu, &polygon);
        for (const Contour& c : contours)
        {
            gluTessBeginContour(glu);
            for (size_t i = 0; i < c.size() / 2; ++i)
            {
                polygon.points.push_back({c[2 * i], c[2 * i + 1], 0});
                // The same pointer serves as the position and as the data that comes back in
                // GluVertex.
                gluTessVertex(glu, polygon.points.back().data(), polygon.points.back().data());
            }
            gluTessEndContour(glu);
        }
        // The triangles arrive during this call, so polygon and its points must still exist here.
        gluTessEndPolygon(glu);
        gluDeleteTess(glu);
        triangles = polygon.triangles;
        // One or two corners left in pending mean the output stopped inside a triangle. The
        // triangles are handed over even on failure.
        return !polygon.failed && polygon.pending.empty();
    }
}
