/*
 * Answers distance, containment, clipping and overlap questions about points, segments, triangles,
 * polygons and boxes for the navigation core. The functions keep no state between calls; results
 * come back through the return value and caller-supplied outputs. Most polygon work is planar in x
 * and z, and heights are interpolated afterwards from the parameter or weights found there.
 * Half-plane tests such as dtPointInPolygon depend on the winding described in the header, while
 * the crossing tests work with either winding. BoundaryLanes must keep step with
 * dtDistancePtPolyEdgesSqr and dtDistancePtSegSqr2D, whose arithmetic it repeats four edges at a
 * time.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <emmintrin.h>

// Rules out the regions nearest a corner or an edge one by one, and projects onto the face only
// when none of them holds p. The order matters, since later tests reuse the dot products of
// earlier ones and rely on their early returns.
void dtClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3], bp[3], cp[3];
    dtVsub(ab, b, a);
    dtVsub(ac, c, a);
    dtVsub(ap, p, a);
    const float d1 = dtVdot(ab, ap);
    const float d2 = dtVdot(ac, ap);
    if (d1 <= 0.0F && d2 <= 0.0F)
    {
        dtVcopy(closest, a);
        return;
    }
    dtVsub(bp, p, b);
    const float d3 = dtVdot(ab, bp);
    const float d4 = dtVdot(ac, bp);
    if (d3 >= 0.0F && d4 <= d3)
    {
        dtVcopy(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0F && d1 >= 0.0F && d3 <= 0.0F)
    {
        // d1 - d3 equals the squared length of ab, so the quotient is the fraction of the way from
        // a to b.
        dtVmad(closest, a, ab, d1 / (d1 - d3));
        return;
    }
    dtVsub(cp, p, c);
    const float d5 = dtVdot(ab, cp);
    const float d6 = dtVdot(ac, cp);
    if (d6 >= 0.0F && d5 <= d6)
    {
        dtVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0F && d2 >= 0.0F && d6 <= 0.0F)
    {
        dtVmad(closest, a, ac, d2 / (d2 - d6));
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0F && (d4 - d3) >= 0.0F && (d5 - d6) >= 0.0F)
    {
        float bc[3];
        dtVsub(bc, c, b);
        dtVmad(closest, b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
        return;
    }
    // va, vb and vc are now proportional to the weights of a, b and c. With a = (0,0,0), b =
    // (4,0,0), c = (0,0,4) and p = (1,5,1) they are 128, 64 and 64, so v = w = 0.25 and the result
    // is (1,0,1).
    const float denom = 1.0F / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

// Clips the parameter range [0, 1] of p0 to p1 against each edge's half-plane, so the polygon must
// be convex. segMin and segMax name the edges of entry and exit, and stay -1 where the segment
// starts or ends inside. In the square (0,0), (0,4), (4,4), (4,0) in x and z, the segment from
// (-2,2) to (6,2) gives tmin 0.25 on edge 0 and tmax 0.75 on edge 2. After a false return the
// outputs may be partly updated.
bool dtIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin, float& tmax,
                              int& segMin, int& segMax)
{
    tmin = 0.0F;
    tmax = 1.0F;
    segMin = -1;
    segMax = -1;
    const float dirx = p1[0] - p0[0], dirz = p1[2] - p0[2];
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        // Edge j runs from vertex j to vertex j + 1 (that is i).
        const float* vj = &verts[j * 3];
        const float* vi = &verts[i * 3];
        const float edgex = vi[0] - vj[0], edgez = vi[2] - vj[2];
        // n is positive when p0 is on the inner side of the edge, and n - t * d is the same
        // measure at parameter t. Hence the crossing at n / d, with negative d meaning the segment
        // heads inward.
        const float n = edgez * (p0[0] - vj[0]) - edgex * (p0[2] - vj[2]);
        const float d = dirz * edgex - dirx * edgez;
        if (std::fabs(d) < 1e-8F)
        {
            // A segment parallel to the edge never crosses it, so it is either wholly outside or
            // not limited by this edge. A zero-length segment takes this path for every edge and
            // becomes a containment test.
            if (n < 0.0F)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0.0F)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}

// Solves for p in x and z as a + u * (c - a) + w * (b - a), then applies the same weights to the
// heights. h is left untouched on false, including for a triangle with no area in x and z.
bool dtClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    const float ex = c[0] - a[0], ez = c[2] - a[2];
    const float fx = b[0] - a[0], fz = b[2] - a[2];
    const float gx = p[0] - a[0], gz = p[2] - a[2];
    const float ee = ex * ex + ez * ez;
    const float ef = ex * fx + ez * fz;
    const float eg = ex * gx + ez * gz;
    const float ff = fx * fx + fz * fz;
    const float fg = fx * gx + fz * gz;
    const float denom = ee * ff - ef * ef;
    if (denom == 0.0F)
        return false;
    const float u = (ff * eg - ef * fg) / denom;
    const float w = (ee * fg - ef * eg) / denom;
    // The slack lets a point on an edge shared by two triangles be accepted despite rounding.
    const float eps = 1e-4F;
    if (u >= -eps && w >= -eps && (u + w) <= 1.0F + eps)
    {
        h = a[1] + (c[1] - a[1]) * u + (b[1] - a[1]) * w;
        return true;
    }
    return false;
}

// Convex polygons only: one edge with the point on its outer side settles the answer. The
// comparison is strict, so a point exactly on an edge counts as inside.
bool dtPointInPolygon(const float* pt, const float* verts, int nverts)
{
    for (int j = 0; j < nverts; ++j)
    {
        const float* vj = &verts[j * 3];
        const float* vk = &verts[((j + 1) % nverts) * 3];
        if ((pt[2] - vj[2]) * (vk[0] - vj[0]) > (pt[0] - vj[0]) * (vk[2] - vj[2]))
            return false;
    }
    return true;
}

// Fills ed and et for every edge, even when the point is inside, so both need room for nverts
// values. Entry j belongs to the edge from vertex j to the next.
bool dtDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    bool inside = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // The straddle test comes first because it also guarantees that the two z values differ,
        // which keeps the division from having a zero divisor.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) && (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
    }
    for (int j = 0; j < nverts; ++j)
        ed[j] = dtDistancePtSegSqr2D(pt, &verts[j * 3], &verts[((j + 1) % nverts) * 3], et[j]);
    return inside;
}

namespace
{
    // Four edges at a time: lane k runs edge first + k of the polygon, from
    // vertex first + k to the next. Vertices past the last read as the first
    // one, which closes the polygon; the lanes after the last edge then run
    // from the first vertex to itself, which the crossing test never counts
    // and whose distance is never read. The lanes do the scalar routines'
    // operations in the same order, so every value is the same to the bit.
    // Returns the lanes whose edge the crossing test counts.
    __attribute__((always_inline)) inline int BoundaryLanes(const float* pt, const float* verts, const uint16_t* indices,
                                                            int nverts, int first, float* dist, float* param)
    {
        auto vertex = [&](int k) { return &verts[indices[first + k < nverts ? first + k : 0] * 3]; };
        const float* v0 = vertex(0);
        const float* v1 = vertex(1);
        const float* v2 = vertex(2);
        const float* v3 = vertex(3);
        const float* v4 = vertex(4);
        const __m128 px = _mm_setr_ps(v0[0], v1[0], v2[0], v3[0]);
        const __m128 pz = _mm_setr_ps(v0[2], v1[2], v2[2], v3[2]);
        const __m128 qx = _mm_setr_ps(v1[0], v2[0], v3[0], v4[0]);
        const __m128 qz = _mm_setr_ps(v1[2], v2[2], v3[2], v4[2]);
        const __m128 ptx = _mm_set1_ps(pt[0]);
        const __m128 ptz = _mm_set1_ps(pt[2]);
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps(1.0F);

        // The crossing test of dtDistancePtPolyEdgesSqr, q as its vi, p as its vj.
        const __m128 straddles = _mm_xor_ps(_mm_cmpgt_ps(qz, ptz), _mm_cmpgt_ps(pz, ptz));
        // Lanes with a level edge divide by zero here, where the scalar test would have stopped
        // early; the mask from straddles discards their result.
        const __m128 crossX =
            _mm_add_ps(_mm_div_ps(_mm_mul_ps(_mm_sub_ps(px, qx), _mm_sub_ps(ptz, qz)), _mm_sub_ps(pz, qz)), qx);
        const int crossing = _mm_movemask_ps(_mm_and_ps(straddles, _mm_cmplt_ps(ptx, crossX)));

        // dtDistancePtSegSqr2D.
        const __m128 pqx = _mm_sub_ps(qx, px);
        const __m128 pqz = _mm_sub_ps(qz, pz);
        const __m128 d = _mm_add_ps(_mm_mul_ps(pqx, pqx), _mm_mul_ps(pqz, pqz));
        __m128 t = _mm_add_ps(_mm_mul_ps(pqx, _mm_sub_ps(ptx, px)), _mm_mul_ps(pqz, _mm_sub_ps(ptz, pz)));
        // A zero-length edge gives 0 / 0, and the comparison mask turns that NaN into parameter 0.
        t = _mm_and_ps(_mm_cmpgt_ps(d, zero), _mm_div_ps(t, d));
        const __m128 above = _mm_cmpgt_ps(t, one);
        t = _mm_or_ps(_mm_and_ps(above, one), _mm_andnot_ps(above, t));
        t = _mm_andnot_ps(_mm_cmplt_ps(t, zero), t);
        const __m128 ex = _mm_sub_ps(_mm_add_ps(px, _mm_mul_ps(t, pqx)), ptx);
        const __m128 ez = _mm_sub_ps(_mm_add_ps(pz, _mm_mul_ps(t, pqz)), ptz);
        _mm_storeu_ps(dist, _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ez, ez)));
        _mm_storeu_ps(param, t);
        return crossing;
    }
}

void dtClosestPtPolyBoundary(const float* pt, const float* verts, const uint16_t* indices, int nverts, float* closest)
{
    // This default stands for a point inside, and also for a vertex count outside 1 to 8, which
    // the fixed arrays cannot serve.
    dtVcopy(closest, pt);
    if (nverts <= 0 || nverts > 8)
        return;
    float dist[8], param[8];
    int crossing = BoundaryLanes(pt, verts, indices, nverts, 0, dist, param);
    // The second mask is not shifted: only the parity of the crossings matters, and XOR preserves
    // it. One crossing in lane 1 of each half cancels to 0, which is even and so outside.
    if (nverts > 4)
        crossing ^= BoundaryLanes(pt, verts, indices, nverts, 4, dist + 4, param + 4);
    if (__builtin_parity((unsigned)crossing))
        return;
    int best = 0;
    for (int j = 1; j < nverts; ++j)
        if (dist[j] < dist[best])
            best = j;
    const float* a = &verts[indices[best] * 3];
    const float* b = &verts[indices[best + 1 < nverts ? best + 1 : 0] * 3];
    dtVlerp(closest, a, b, param[best]);
}

namespace
{
    void ProjectPoly(const float* axis, const float* poly, int npoly, float& rmin, float& rmax)
    {
        rmin = rmax = axis[0] * poly[0] + axis[2] * poly[2];
        for (int i = 1; i < npoly; ++i)
        {
            const float d = axis[0] * poly[i * 3] + axis[2] * poly[i * 3 + 2];
            rmin = d < rmin ? d : rmin;
            rmax = d > rmax ? d : rmax;
        }
    }

    // Looks for a separating axis among the edge normals of one polygon. The axes are not
    // normalised, so eps weighs less in world units on longer edges.
    bool SeparatedOnEdgesOf(const float* edges, int nedges, const float* polya, int npolya, const float* polyb, int npolyb)
    {
        const float eps = 1e-4F;
        for (int j = 0; j < nedges; ++j)
        {
            const float* va = &edges[j * 3];
            const float* vb = &edges[((j + 1) % nedges) * 3];
            const float axis[3] = {vb[2] - va[2], 0.0F, -(vb[0] - va[0])};
            float amin, amax, bmin, bmax;
            ProjectPoly(axis, polya, npolya, amin, amax);
            ProjectPoly(axis, polyb, npolyb, bmin, bmax);
            // Spans that merely touch count as separated: with a at 0 to 1 and b at 1 to 2, 1 >
            // 0.9999 holds.
            if (bmin > amax - eps || bmax < amin + eps)
                return true;
        }
        return false;
    }
}

// Two convex polygons are disjoint exactly when an edge normal of one of them separates them, so
// both sets of edges have to be tried.
bool dtOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    if (SeparatedOnEdgesOf(polya, npolya, polya, npolya, polyb, npolyb))
        return false;
    return !SeparatedOnEdgesOf(polyb, npolyb, polya, npolya, polyb, npolyb);
}

// Collects one bit per box side the point is beyond; past both maxima gives 1 | 2 = 3, which maps
// to side 1. The maximum is exclusive and the minimum inclusive, so a point on a shared border
// falls to one tile.
uint8_t classifyPoint(const float* pt, const float* bmin, const float* bmax)
{
    int code = 0;
    code |= pt[0] >= bmax[0] ? 1 : 0;
    code |= pt[2] >= bmax[2] ? 2 : 0;
    code |= pt[0] < bmin[0] ? 4 : 0;
    code |= pt[2] < bmin[2] ? 8 : 0;
    static const uint8_t kSides[13] = {0xFF, 0, 2, 1, 4, 0xFF, 3, 0xFF, 6, 7, 0xFF, 0xFF, 5};
    return code <= 12 ? kSides[code] : 0xFF;
}

// Bits 0, 1 and 2 of the corner number choose the positive end of the x, y and z axes, so corner 5
// is (+x, -y, +z). corners receives 24 floats, and the axes are used at the length given.
void CalculateOrientedBoxCorners(float* corners, const float* center, const float* halfExtents, const float* axisX,
                                 const float* axisY, const float* axisZ)
{
    for (int i = 0; i < 8; ++i)
    {
        const float sx = (i & 1) ? halfExtents[0] : -halfExtents[0];
        const float sy = (i & 2) ? halfExtents[1] : -halfExtents[1];
        const float sz = (i & 4) ? halfExtents[2] : -halfExtents[2];
        for (int k = 0; k < 3; ++k)
            corners[i * 3 + k] = center[k] + axisX[k] * sx + axisY[k] * sy + axisZ[k] * sz;
    }
}

// Measures in all three dimensions, and is zero for a point inside or on the box.
float dtDistancePtAABB(const float* pt, const float* bmin, const float* bmax)
{
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = pt[k] - dtClamp(pt[k], bmin[k], bmax[k]);
    return std::sqrt(dtVdot(d, d));
}
