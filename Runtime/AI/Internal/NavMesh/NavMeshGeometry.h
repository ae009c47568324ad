#pragma once
// Points, segments, triangles and convex polygons of the navigation core.
// Positions are three floats (x, y, z) with y up; the 2-D routines work in x
// and z. A polygon's inside lies where (edge z difference, -edge x difference)
// points, the winding of the tile format.
#include <cmath>
#include <cstdint>

// Every coordinate a number: positions from tiles and queries are checked
// before they reach integer tile coordinates.
inline bool dtVisfinite(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

inline void dtVcopy(float* out, const float* a)
{
    out[0] = a[0];
    out[1] = a[1];
    out[2] = a[2];
}

inline void dtVset(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

inline void dtVsub(float* out, const float* a, const float* b)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

inline void dtVadd(float* out, const float* a, const float* b)
{
    out[0] = a[0] + b[0];
    out[1] = a[1] + b[1];
    out[2] = a[2] + b[2];
}

// out = a + (b - a) * t
inline void dtVlerp(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

// out = a + d * s
inline void dtVmad(float* out, const float* a, const float* d, float s)
{
    out[0] = a[0] + d[0] * s;
    out[1] = a[1] + d[1] * s;
    out[2] = a[2] + d[2] * s;
}

inline float dtVdot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline float dtVdistSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}

inline float dtVdist(const float* a, const float* b)
{
    return std::sqrt(dtVdistSqr(a, b));
}

inline float dtVdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}

// Squared 3-D distance below (1/16384)^2: the same point.
inline bool dtVequal(const float* a, const float* b)
{
    return dtVdistSqr(a, b) < 3.7252903e-9F;
}

// Twice the signed area of triangle abc in x and z.
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    const float abx = b[0] - a[0], abz = b[2] - a[2];
    const float acx = c[0] - a[0], acz = c[2] - a[2];
    return acx * abz - abx * acz;
}

inline float dtClamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Squared 2-D distance from pt to segment pq; t is the parameter of the
// nearest point, clamped to [0, 1].
inline float dtDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0], pqz = q[2] - p[2];
    float dx = pt[0] - p[0], dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0.0F)
        t /= d;
    else
        t = 0.0F;
    t = dtClamp(t, 0.0F, 1.0F);
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

// The point itself when it lies inside the polygon (crossing test), else the
// nearest point of the nearest edge, the first of equally near ones, with
// its height interpolated along the edge. The polygon's i-th vertex is
// verts[indices[i] * 3]; at most 8 vertices.
void dtClosestPtPolyBoundary(const float* pt, const float* verts, const uint16_t* indices, int nverts, float* closest);

void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin, float& tmax,
                              int& segMin, int& segMax);
// Squared 3-D distance from pt to segment pq; t as above. Inline: the path
// search takes only t.
inline float dtDistancePtSegSqr(const float* pt, const float* p, const float* q, float& t)
{
    float pq[3], d[3];
    dtVsub(pq, q, p);
    dtVsub(d, pt, p);
    const float len = dtVdot(pq, pq);
    t = len > 0.0F ? dtVdot(pq, d) / len : 0.0F;
    t = dtClamp(t, 0.0F, 1.0F);
    float closest[3];
    dtVmad(closest, p, pq, t);
    return dtVdistSqr(closest, pt);
}
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
bool dtPointInPolygon(const float* pt, const float* verts, int nverts);
bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et);
bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);
// Side of the box (tile side numbering) on which the point lies outside it in
// x and z; 0xFF inside.
uint8_t classifyPoint(const float* pt, const float* bmin, const float* bmax);
void CalculateOrientedBoxCorners(float* corners, const float* center, const float* halfExtents, const float* axisX,
                                 const float* axisY, const float* axisZ);
float dtDistancePtAABB(const float* pt, const float* bmin, const float* bmax);
