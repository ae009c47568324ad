// Outline simplification. Mode 1 removes vertices one at a time so that the
// outline keeps covering the solid pixels and never crosses itself: a notch
// goes by joining its neighbours (which only adds area), a corner by pushing
// its neighbours outward until their new edge runs through it. Other modes
// keep a fixed number of significant vertices found by subdivision.
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace
{
    // Starting value for the search in min_cost, where only a sum strictly below it can be picked.
    const float kLargest = std::numeric_limits<float>::max();
    const float kDegenerate = 1e-5F;

    // Within 10 units in the last place, compared as bit patterns.
    bool NearlyEqualBits(float a, float b)
    {
        int32_t bitsA, bitsB;
        std::memcpy(&bitsA, &a, sizeof(a));
        std::memcpy(&bitsB, &b, sizeof(b));
        // Widened to 64 bits because two patterns of opposite sign can differ by more than an
        // int32_t holds.
        return std::llabs((long long)bitsA - (long long)bitsB) <= 10;
    }

    void RejectRemoval(SpriteMeshGenerator::vertex& v)
    {
        // min_cost passes over negative costs, so the vertex stays in the outline until it is
        // costed again.
        v.cost = -1.0F;
        v.offset = 0.0F;
    }
}

// Costs a notch at twice the area of the triangle that joining its neighbours fills. The cross
// product is zero for a vertex on the chord, which makes it free to remove, and negative for a
// corner, which is marked as not removable. False means fewer than three vertices, and then no
// cost is written.
bool SpriteMeshGenerator::path::cve_cost(int index)
{
    if (vertices.size() < 3)
        return false;
    const Vector2f& p = at(index - 1).pos;
    const Vector2f& c = at(index).pos;
    const Vector2f& q = at(index + 1).pos;
    const float d = Cross(q - p, c - p);
    vertex& v = at(index);
    v.cost = d >= 0.0F ? d : -1.0F;
    v.offset = 0.0F;
    return true;
}

bool SpriteMeshGenerator::path::cvx_cost(int index)
{
    // Q, A, C, B and R must be five different vertices. False means only that there are too few; a
    // corner that cannot be pushed returns true with a negative cost.
    if (vertices.size() < 5)
        return false;
    vertex& v = at(index);
    const Vector2f& Q = at(index - 2).pos;
    const Vector2f& A = at(index - 1).pos;
    const Vector2f& C = v.pos;
    const Vector2f& B = at(index + 1).pos;
    const Vector2f& R = at(index + 2).pos;
    const Vector2f& nA = at(index - 1).normal;
    const Vector2f& nB = at(index + 1).normal;

    // Opposed or parallel neighbour normals give no useful push.
    const float k = Dot(nA, nB);
    if (k < 0.0F || NearlyEqualBits(k, 0.0F) || NearlyEqualBits(k, 1.0F))
    {
        RejectRemoval(v);
        return true;
    }

    // The push t that puts A + t nA, C and B + t nB on one line.
    const float a = nA.y * nB.x - nA.x * nB.y;
    // Setting Cross(C - A', B' - A') to zero gives a t^2 - b t + c = 0; b carries a minus sign,
    // hence the roots (b +- root) / 2a. Example: A (0, 0), B (4, 0), C (2, -1), normals (-0.6,
    // -0.8) and (0.6, -0.8) give a = -0.96, b = 2, c = 4, root 4.4 and t = -3.33 or 1.25. With
    // 1.25 the neighbours land on (-0.75, -1) and (4.75, -1), level with C.
    const float b = Cross(nB - nA, C - A) - Cross(B - A, nA);
    const float c = Cross(C - A, B - A);
    float t;
    if (std::fabs(a) >= kDegenerate)
    {
        const float discriminant = b * b - 4.0F * a * c;
        if (discriminant < 0.0F)
        {
            RejectRemoval(v);
            return true;
        }
        const float root = std::sqrt(discriminant);
        const float t1 = (b + root) * (0.5F / a);
        const float t2 = (b - root) * (0.5F / a);
        // The shorter of two outward pushes, or the larger root when at most one is positive; if
        // that is negative too, the test below rejects it.
        t = (t1 > 0.0F && t2 > 0.0F) ? std::min(t1, t2) : std::max(t1, t2);
    }
    else
    {
        if (std::fabs(b) <= kDegenerate)
        {
            RejectRemoval(v);
            return true;
        }
        t = c / b;
    }
    // Written as a negation so that a NaN is rejected along with negative pushes.
    if (!(t >= 0.0F))
    {
        RejectRemoval(v);
        return true;
    }

    // The area the push adds: triangles A' C A, Q A' A, C B' B and B' R B.
    const Vector2f A2 = A + nA * t;
    const Vector2f B2 = B + nB * t;
    // Each cross product is twice a triangle's area, the same measure cve_cost uses, so corners
    // and notches compete on equal terms in min_cost.
    v.cost = Cross(C - A2, A - A2) + Cross(A2 - Q, A - Q) + Cross(B2 - C, B - C) + Cross(R - B2, B - B2);
    v.offset = t;
    return true;
}

// Returns the index with the lowest cost plus penalty, or -1 if no vertex is removable. The strict
// comparison keeps the first of equals, and the negated test also skips a NaN cost.
int SpriteMeshGenerator::path::min_cost() const
{
    int best = -1;
    float bestValue = kLargest;
    for (int i = 0; i < (int)vertices.size(); ++i)
    {
        const vertex& v = vertices[i];
        if (!(v.cost >= 0.0F))
            continue;
        const float value = v.penalty + v.cost;
        if (value < bestValue)
        {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

// Removes the cheapest vertex whose removal keeps the outline from crossing itself, and leaves in
// dirty the indices whose costs must be redone. Returns false with the geometry untouched when no
// candidate passes or fewer than five vertices are left.
bool SpriteMeshGenerator::path::select()
{
    const int n = (int)vertices.size();
    if (n < 5)
        return false;
    // Each refusal takes one vertex out of the running, so after at most n of them min_cost
    // returns -1.
    for (int attempt = 0; attempt <= n; ++attempt)
    {
        const int e = min_cost();
        if (e < 0)
            return false;
        vertex& removed = vertices[e];
        vertex& g = at(e - 1);
        vertex& h = at(e + 1);
        if (removed.convexity <= 0)
        {
            const float t = removed.offset;
            const Vector2f g2 = g.pos + g.normal * t;
            const Vector2f h2 = h.pos + h.normal * t;
            // The three new edges are tested before any position is written, so a refusal changes
            // nothing but the cost.
            if (self_intersect(at(e - 2).pos, g2) || self_intersect(g2, h2) || self_intersect(h2, at(e + 2).pos))
            {
                removed.cost = -1.0F;
                continue;
            }
            g.pos = g2;
            h.pos = h2;
            // The neighbours inherit the cost, which makes further removals at the same place
            // dearer and spreads them around the outline.
            g.penalty += removed.cost;
            h.penalty += removed.cost;
            dirty.push_back(wrap(e - 2));
            dirty.push_back(wrap(e - 1));
            dirty.push_back(wrap(e + 1));
            dirty.push_back(wrap(e + 2));
        }
        else
        {
            if (self_intersect(g.pos, h.pos))
            {
                removed.cost = -1.0F;
                continue;
            }
            g.penalty += removed.cost;
            h.penalty += removed.cost;
            // Joining moves no vertex, so only the two neighbours see a changed edge; a push also
            // affects the vertices one step further out.
            dirty.push_back(wrap(e - 1));
            dirty.push_back(wrap(e + 1));
        }
        // The references removed, g and h must not be used after this erase.
        vertices.erase(vertices.begin() + e);
        for (int& index : dirty)
        {
            // The indices were recorded before the erase, so those behind e move down: with e = 1,
            // the entries 0 and 2 become 0 and 1.
            if (index > e)
                --index;
        }
        return true;
    }
    return false;
}

bool SpriteMeshGenerator::path::self_intersect(const Vector2f& a, const Vector2f& b) const
{
    const int n = (int)vertices.size();
    for (int i = 1; i <= n; ++i)
    {
        const Vector2f& P = vertices[i - 1].pos;
        const Vector2f& Q = vertices[i % n].pos;
        // Edges that share an end point with a-b meet it there by construction and do not count as
        // crossings.
        if (P == a || Q == b || P == b || Q == a)
            continue;
        const float den = (Q.y - P.y) * (b.x - a.x) - (Q.x - P.x) * (b.y - a.y);
        if (std::fabs(den) < Vector2f::epsilon)
            continue;
        // ua is the fraction along a-b and ub along P-Q. Both ranges include their ends, so merely
        // touching an edge counts. For (2, -1)-(2, 1) against (0, 0)-(4, 0), den is -8 and both
        // are 0.5.
        const float ua = ((Q.x - P.x) * (a.y - P.y) - (Q.y - P.y) * (a.x - P.x)) / den;
        const float ub = ((b.x - a.x) * (a.y - P.y) - (b.y - a.y) * (a.x - P.x)) / den;
        if (ua >= 0.0F && ua <= 1.0F && ub >= 0.0F && ub <= 1.0F)
            return true;
    }
    return false;
}

void SpriteMeshGenerator::path::simplify(float tolerance, int mode)
{
    // Starting from optimized makes each call independent of the previous one.
    vertices = optimized;
    dirty.clear();
    const int n = (int)vertices.size();
    if (n >= 5)
    {
        const float keep = 1.0F - std::min(std::max(tolerance, 0.0F), 1.0F);
        // Truncated: 12 vertices at tolerance 0.5 give 6.
        int target = (int)(keep * (float)n);
        if (mode == 1)
        {
            target = std::max(target, 5);
            for (int i = 0; i < n; ++i)
                dirty.push_back(i);
            int count;
            bool removed;
            do
            {
                // All flagged vertices are refreshed before any is costed, because cvx_cost reads
                // the normals of both neighbours.
                for (int index : dirty)
                {
                    dec(index);
                    inf(index);
                }
                for (int index : dirty)
                {
                    if (at(index).convexity < 1)
                        cvx_cost(index);
                    else
                        cve_cost(index);
                }
                // Emptied before select, which renumbers whatever dirty holds after its erase.
                dirty.clear();
                // Counted before the removal, so the loop ends one below the target if nothing is
                // refused: a target of 5 can leave 4 vertices.
                count = (int)vertices.size();
                removed = select();
            }
            while (count > target && removed);
            dirty.clear();
        }
        else
        {
            // The break below tests for equality from k = 2 on, so a target under 3 would never
            // match it.
            target = std::max(target, 4);
            const int f = find_max_distance(0);
            const int g = find_max_distance(f);
            dynamic_array<bool> kept(optimized.size(), false, kMemTempAlloc);
            kept[f] = true;
            kept[g] = true;

            dynamic_array<path_segment> heap(kMemTempAlloc);
            const auto pushSegment = [&heap, this](int first, int last) {
                path_segment segment(optimized, first, last);
                if (segment.split < 0)
                    return;
                heap.push_back(segment);
                std::push_heap(heap.begin(), heap.end());
            };
            // The two seed vertices cut the closed outline into two runs that together cover it.
            pushSegment(f, g);
            pushSegment(g, f);
            for (int k = 2; !heap.empty(); ++k)
            {
                std::pop_heap(heap.begin(), heap.end());
                const path_segment segment = heap.back();
                heap.pop_back();
                kept[segment.split] = true;
                // f and g plus one split for each k from 2 to target - 1 make at most target
                // vertices. Fewer result when a one-edge segment comes up: its split is its own
                // first vertex, already kept, and the segment is pushed again.
                if (k == target - 1)
                    break;
                pushSegment(segment.first, segment.split);
                pushSegment(segment.split, segment.last);
            }

            vertices.clear();
            for (size_t i = 0; i < optimized.size(); ++i)
            {
                if (kept[i])
                    vertices.push_back(optimized[i]);
            }
        }
    }
    // Pushed corners can leave the bounds. This also applies to outlines too short to be reduced.
    if (mode == 1 && sign == kOuter)
        clip();
}

SpriteMeshGenerator::path_segment::path_segment(const vertex_list& list, int inFirst, int inLast)
    : first(inFirst), last(inLast), split(-1), span(0)
{
    // Called from the body because max_distance also writes span, which the initialisers have to
    // set first.
    split = max_distance(list, inFirst, inLast);
}

int SpriteMeshGenerator::path_segment::max_distance(const vertex_list& list, int rangeFirst, int rangeLast)
{
    span = 0;
    const int n = (int)list.size();
    if (rangeFirst == rangeLast || n == 0)
        return -1;
    const int from = ((rangeFirst % n) + n) % n;
    const int to = ((rangeLast % n) + n) % n;
    const Vector2f& A = list[from].pos;
    const Vector2f chord = list[to].pos - A;
    const float e = SqrMagnitude(chord);
    int farthest = -1;
    float best = -1.0F;
    // The range includes its first vertex, at distance 0, but not its last, so a one-edge range
    // returns its own start.
    for (int k = from; k != to; k = (k + 1) % n)
    {
        const Vector2f& point = list[k].pos;
        const float m = Dot(point - A, chord);
        float distance;
        // Distance is to the chord as a segment, not to its endless line. A chord of zero length
        // ends in the first branch, so m / e never divides by zero.
        if (m <= 0.0F)
            distance = Magnitude(point - A);
        else if (m >= e)
            distance = Magnitude(point - list[to].pos);
        else
            distance = Magnitude(point - (A + chord * (m / e)));
        if (distance >= best)
        {
            best = distance;
            farthest = k;
        }
        ++span;
    }
    return farthest;
}

// Points on a bound count as inside; an unknown side counts every point as outside.
bool SpriteMeshGenerator::path::clip_test(const Vector2f& point, int side) const
{
    switch (side)
    {
        case 1: return point.x >= minX;
        case 2: return point.x <= maxX;
        case 4: return point.y <= maxY;
        case 8: return point.y >= minY;
        default: return false;
    }
}

Vector2f SpriteMeshGenerator::path::clip_isec(const Vector2f& a, const Vector2f& b, int side) const
{
    // Infinite for a vertical edge. Sides 1 and 2 never see one from clip_edge, since its ends lie
    // on different sides of a vertical bound.
    const float slope = (b.y - a.y) / (b.x - a.x);
    const double intercept = (double)a.y - (double)a.x * (double)slope;
    switch (side)
    {
        case 1:
        case 2:
        {
            const double x = side == 1 ? minX : maxX;
            // The bound itself becomes the coordinate. Example: (8, 2)-(12, 4) at maxX 10 has
            // slope 0.5 and intercept -2, giving (10, 3).
            return Vector2f((float)x, (float)(intercept + (double)slope * x));
        }
        case 4:
        case 8:
        {
            const double y = side == 4 ? maxY : minY;
            // A vertical edge crosses at its own x.
            const double x = std::isfinite(slope) ? (y - intercept) / (double)slope : (double)a.x;
            return Vector2f((float)x, (float)y);
        }
        default:
            return Vector2f::zero;
    }
}

// Clips against one side by walking the edges and emitting what each contributes at its far end.
// An outline wholly inside comes out starting one vertex later, one wholly outside comes out
// empty, and only positions carry over to the new vertices.
void SpriteMeshGenerator::path::clip_edge(int side)
{
    const int n = (int)vertices.size();
    vertex_list clipped(vertices.get_memory_label());
    for (int i = 1; i <= n; ++i)
    {
        const Vector2f c = vertices[i - 1].pos;
        const Vector2f q = vertices[i % n].pos;
        const bool cInside = clip_test(c, side);
        const bool qInside = clip_test(q, side);
        if (cInside && qInside)
        {
            clipped.push_back(vertex(q));
        }
        else if (cInside)
        {
            clipped.push_back(vertex(clip_isec(c, q, side)));
        }
        else if (qInside)
        {
            // The inside end goes first here as well, so an edge yields the same point whichever
            // way it is walked.
            clipped.push_back(vertex(clip_isec(q, c, side)));
            clipped.push_back(vertex(q));
        }
    }
    vertices.swap(clipped);
}

void SpriteMeshGenerator::path::clip()
{
    // Each pass works on the result of the one before, so a crossing made on one side can still be
    // cut by the next.
    clip_edge(1);
    clip_edge(2);
    clip_edge(8);
    clip_edge(4);
}
