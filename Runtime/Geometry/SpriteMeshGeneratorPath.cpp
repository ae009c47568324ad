// Outline paths: the traced corner chain as a compact polyline pushed along
// its normals, away from the solid pixels.
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    Vector2f Perpendicular(const Vector2f& v)
    {
        return Vector2f(-v.y, v.x);
    }

    // Edges no longer than epsilon give zero instead of a division by almost nothing, so
    // coinciding neighbours add nothing to a normal.
    Vector2f UnitPerpendicular(const Vector2f& v)
    {
        const float length = Magnitude(v);
        return length > Vector2f::epsilon ? Perpendicular(v) / length : Vector2f::zero;
    }

    // Into [0, size]; below 0 gives 0, above the size gives the size.
    float ClampToSize(float value, int size)
    {
        return std::min(std::max(value, 0.0F), (float)size);
    }

    // A range of vertex indices walked forward with wrapping, so last may be smaller than first.
    struct FitRange
    {
        int first;
        int last;
    };
}

SpriteMeshGenerator::path::path(const vertex_list& traced, int inWidth, int inHeight, int inSign, float inArea, float offset)
    : width(inWidth), height(inHeight), sign(inSign), area(inArea)
{
    // Assigned rather than copied: the traced list may be scratch memory.
    vertices.assign(traced.begin(), traced.end());
    // Runs before bbox so that the bounds enclose the pushed vertices, and before the copy into
    // optimized for the same reason.
    opt(offset);
    bbox();
    optimized = vertices;
}

// Cuts the chain into runs, lets fit thin out each run, then pushes what is left along its
// normals. Fewer than three vertices are left as they are and give false.
bool SpriteMeshGenerator::path::opt(float offset)
{
    const int n = (int)vertices.size();
    if (n < 3)
        return false;

    // Break the chain wherever its steps stop running in at most two
    // neighbouring directions: straight and stair-stepped runs stay whole.
    dynamic_array<int> breaks(kMemTempAlloc);
    breaks.push_back(0);
    bool seen[8] = {};
    int seenCount = 0;
    int base = -1;
    for (int i = 0; i < n; ++i)
    {
        const int code = search_start(vertices[i].pos, at(i + 1).pos);
        if (code < 0)
            continue;
        if (!seen[code])
        {
            seen[code] = true;
            ++seenCount;
        }
        if (base < 0)
        {
            base = code;
            continue;
        }
        // Codes form a circle of eight, so the neighbours of 0 are 1 and 7. A third distinct code
        // ends the run even when it is next to base, because a run may turn to one side of base
        // but not to both.
        const bool neighbouring = code == base || code == (base + 1) % 8 || code == (base + 7) % 8;
        if (!neighbouring || seenCount >= 3)
        {
            std::fill(seen, seen + 8, false);
            seenCount = 0;
            breaks.push_back(i);
            base = -1;
        }
    }

    dynamic_array<int> kept(kMemTempAlloc);
    // fit leaves out the start of a range and adds its end, so chained ranges add each break once.
    // Breaks at 0, 10, 20, 30 on straight sides keep 10, 20, 30 and, from the closing range below,
    // 0.
    for (size_t j = 1; j < breaks.size(); ++j)
        fit(kept, breaks[j - 1], breaks[j]);
    fit(kept, breaks.back(), breaks[0]);

    // Uses the label of vertices because the swap makes this storage the path's own.
    vertex_list polyline(vertices.get_memory_label());
    polyline.reserve(kept.size());
    for (int index : kept)
        polyline.push_back(vertices[index]);
    vertices.swap(polyline);

    // All normals are computed before any vertex moves. dec reads both neighbours, so moving
    // vertices in the same loop would tilt the later normals.
    for (int j = 0; j < (int)vertices.size(); ++j)
        dec(j);
    for (vertex& v : vertices)
        v.pos += v.normal * offset;
    return true;
}

void SpriteMeshGenerator::path::fit(dynamic_array<int>& out, int first, int last) const
{
    const int n = (int)vertices.size();
    if (n == 0)
        return;
    // Recursive splitting at the farthest vertex, with an explicit stack so
    // that long runs cannot exhaust the call stack.
    dynamic_array<FitRange> pending(kMemTempAlloc);
    pending.push_back(FitRange{wrap(first, n), wrap(last, n)});
    while (!pending.empty())
    {
        const FitRange range = pending.back();
        pending.pop_back();
        const int a = range.first;
        const int b = range.last;
        if (b == a || b == wrap(a + 1, n))
        {
            out.push_back(b);
            continue;
        }
        // The cross product is the distance from the chord times the chord's length; leaving it
        // undivided also copes with a chord of length zero.
        const Vector2f& origin = vertices[a].pos;
        const Vector2f chord = vertices[b].pos - origin;
        int farthest = a;
        float best = std::fabs(Cross(chord, vertices[a].pos - origin));
        for (int u = wrap(a + 1, n);; u = wrap(u + 1, n))
        {
            const float h = std::fabs(Cross(chord, vertices[u].pos - origin));
            if (h > best)
            {
                best = h;
                farthest = u;
            }
            if (u == b)
                break;
        }
        // Dividing both sides by the longer chord component shows the limit: half a pixel measured
        // along the other axis. For a chord (4, 2) the limit is 2: the point (1, 1) gives 2 and
        // stays in, (2, 2) gives 4 and splits. Both ends give 0, so the split lies strictly
        // between them and the ranges keep shrinking.
        if (best > 0.5F * std::max(std::fabs(chord.x), std::fabs(chord.y)))
        {
            // The later half is pushed first so that the earlier half is popped first, which keeps
            // the output in chain order.
            pending.push_back(FitRange{farthest, b});
            pending.push_back(FitRange{a, farthest});
        }
        else
        {
            out.push_back(b);
        }
    }
}

// Adds the unit perpendiculars of the two adjoining edges and normalizes the sum. It reads
// positions only and changes nothing but the normal.
bool SpriteMeshGenerator::path::dec(int index)
{
    if (vertices.size() < 3)
        return false;
    const Vector2f& p = at(index - 1).pos;
    const Vector2f& c = at(index).pos;
    const Vector2f& q = at(index + 1).pos;
    const Vector2f sum = UnitPerpendicular(p - c) + UnitPerpendicular(c - q);
    at(index).normal = NormalizeSafe(sum);
    return true;
}

// Sets convexity to 1 or -1 from the side of the line p to q on which c lies. Points exactly on
// the line are decided by direction, so a straight vertex also gets a definite value.
bool SpriteMeshGenerator::path::inf(int index)
{
    if (vertices.size() < 3)
        return false;
    const Vector2f& p = at(index - 1).pos;
    const Vector2f& c = at(index).pos;
    const Vector2f& q = at(index + 1).pos;
    const float d = Cross(q - p, c - p);
    const bool notch = d > 0.0F || (d == 0.0F && (p.y < q.y || (p.y == q.y && q.x < p.x)));
    at(index).convexity = notch ? 1 : -1;
    return true;
}

void SpriteMeshGenerator::path::bbox()
{
    // Without this the infinities would be clamped into an inverted box, with the minimum at the
    // size and the maximum at 0.
    if (vertices.empty())
    {
        minX = minY = maxX = maxY = 0.0F;
        return;
    }
    float lowX = std::numeric_limits<float>::infinity(), lowY = lowX;
    float highX = -lowX, highY = -lowX;
    for (const vertex& v : vertices)
    {
        lowX = std::min(lowX, v.pos.x);
        lowY = std::min(lowY, v.pos.y);
        highX = std::max(highX, v.pos.x);
        highY = std::max(highY, v.pos.y);
    }
    minX = ClampToSize(lowX, width);
    maxX = ClampToSize(highX, width);
    minY = ClampToSize(lowY, height);
    maxY = ClampToSize(highY, height);
}

// Only the bounds follow the new size; the vertices may still lie outside it.
void SpriteMeshGenerator::path::SetSizeUnOptimized(int inWidth, int inHeight)
{
    width = inWidth;
    height = inHeight;
    bbox();
}

int SpriteMeshGenerator::path::find_max_distance(int index) const
{
    if (vertices.empty())
        return -1;
    const Vector2f& from = at(index).pos;
    int farthest = -1;
    float best = -1.0F;
    for (int k = 0; k < (int)vertices.size(); ++k)
    {
        const float d = Magnitude(vertices[k].pos - from);
        // The comparison lets a later vertex win a tie, and starting from -1 lets a lone vertex
        // return itself.
        if (d >= best)
        {
            best = d;
            farthest = k;
        }
    }
    return farthest;
}
