/*
 * Builds and edits the list of paths that makes up a 2D outline, and searches it for the point or
 * edge nearest to a position. The operations that produce a single path first go through
 * ResizeToOnePath and then refill path 0, while outline generation hands the whole list to the
 * sprite. The two searches leave the paths unchanged and scan them in index order, so the earliest
 * candidate wins a tie.
 */
#include "Runtime/Geometry/Polygon2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <limits>

namespace
{
    const float kLargestDistance = std::numeric_limits<float>::max();

    // Projects position onto the line through a and b and clamps the result to the segment. For a
    // = (0, 0), b = (4, 0) and position (-3, -4), t is -3, clamps to 0, and the distance to a is
    // 5. A segment no longer than epsilon skips the division, and t then stays within that tiny
    // length.
    float DistanceToSegment(const Vector2f& position, const Vector2f& a, const Vector2f& b)
    {
        Vector2f direction = b - a;
        float length = Magnitude(direction);
        if (length > Vector2f::epsilon)
            direction /= length;
        float t = std::min(std::max(Dot(position - a, direction), 0.0F), length);
        return Magnitude(a + direction * t - position);
    }
}

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::ResizeToOnePath(const MemLabelId& label)
{
    // With exactly one path the resize changes nothing, so that path keeps its points and its own
    // label; the label argument matters only when the list is empty.
    if (m_Paths.size() < 2)
        m_Paths.resize(1, TPath(label));
    else
        m_Paths.erase(m_Paths.begin() + 1, m_Paths.end());
}

void Polygon2D::Reset()
{
    ResizeToOnePath(kMemDynamicArray);
    TPath& path = m_Paths[0];
    path.clear_and_free();
    path.reserve(4);
    path.push_back(Vector2f(-1.0F, -1.0F));
    path.push_back(Vector2f(-1.0F, 1.0F));
    path.push_back(Vector2f(1.0F, 1.0F));
    path.push_back(Vector2f(1.0F, -1.0F));
}

bool Polygon2D::HoldsPoint(const Vector2f* point) const
{
    for (const TPath& path : m_Paths)
    {
        // The range is half-open: a pointer just past a path's last point does not count as held.
        if (point >= path.begin() && point < path.end())
            return true;
    }
    return false;
}

void Polygon2D::SetPoints(const Vector2f* points, size_t count)
{
    // The points may be our own, which the resize below frees.
    if (count != 0 && HoldsPoint(points))
    {
        // The copy lives outside m_Paths, so the nested call fails the HoldsPoint check and goes
        // straight to the refill; it recurses once at most.
        TPath copy(kMemTempAlloc);
        copy.assign(points, points + count);
        SetPoints(copy.data(), copy.size());
        return;
    }
    ResizeToOnePath(kMemPhysics);
    TPath& path = m_Paths[0];
    path.clear_and_free();
    // Null points leave path 0 empty, whatever the count.
    if (points != nullptr)
        path.assign(points, points + count);
}

void Polygon2D::SetPathCount(int count)
{
    // A negative count would turn into a huge unsigned size.
    m_Paths.resize(count < 0 ? 0 : (size_t)count, TPath(kMemDynamicArray));
}

void Polygon2D::SetPath(int index, const TPath& points)
{
    if (index == 0 && m_Paths.empty())
        ResizeToOnePath(kMemDynamicArray);
    if (index < 0 || index >= GetPathCount())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return;
    }
    TPath& target = m_Paths[index];
    if (&target == &points)
        return;
    // assign copes with points that live inside another path of this polygon.
    target.assign(points.begin(), points.end());
}

void Polygon2D::CopyFrom(const Polygon2D& other)
{
    if (&other == this)
        return;
    if (other.m_Paths.empty())
    {
        m_Paths.clear();
        return;
    }
    m_Paths.resize(other.m_Paths.size(), TPath(kMemDynamicArray));
    for (size_t i = 0; i < m_Paths.size(); ++i)
        m_Paths[i].assign(other.m_Paths[i].begin(), other.m_Paths[i].end());
}

void Polygon2D::GenerateFrom(SpriteOutlineSource* sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance, bool holeDetection)
{
    m_Paths.clear();
    if (sprite == nullptr)
        return;
    // The sprite appends straight into m_Paths, so the list has to be emptied before this call.
    sprite->GenerateOutline(detail, alphaTolerance, holeDetection, m_Paths, 0);
    if (offset == Vector2f::zero)
        return;
    for (TPath& path : m_Paths)
    {
        for (Vector2f& point : path)
            point += offset;
    }
}

void Polygon2D::GenerateNSidedPolygon(int sides, const Vector2f& scale, const Vector2f& offset)
{
    ResizeToOnePath(kMemDynamicArray);
    TPath& path = m_Paths[0];
    size_t count = sides < 0 ? 0 : (size_t)sides;
    // The new elements hold no defined values until the loop below has written each of them.
    path.resize_uninitialized(count);
    if (count == 0)
        return;
    const float step = 6.2831855F / (float)sides;
    float angle = 0.0F;
    for (size_t i = 0; i < count; ++i)
    {
        // Sine drives x and cosine drives y, which starts at the top and turns clockwise: with 4
        // sides and unit scale the points are (0, 1), (1, 0), (0, -1), (-1, 0).
        path[i] = Vector2f(scale.x * std::sin(angle) + offset.x, scale.y * std::cos(angle) + offset.y);
        angle += step;
    }
}

bool Polygon2D::GetNearestPoint(const Vector2f& position, int& pathIndex, int& pointIndex, float& distance) const
{
    float best = kLargestDistance;
    bool found = false;
    for (size_t p = 0; p < m_Paths.size(); ++p)
    {
        const TPath& path = m_Paths[p];
        for (size_t i = 0; i < path.size(); ++i)
        {
            float squared = SqrMagnitude(path[i] - position);
            // Squared distances order the same way as distances, so the root is taken only for an
            // improvement.
            if (squared < best)
            {
                best = squared;
                pathIndex = (int)p;
                pointIndex = (int)i;
                distance = std::sqrt(squared);
                found = true;
            }
        }
    }
    return found;
}

bool Polygon2D::GetNearestEdge(const Vector2f& position, int& pathIndex, int& edgeStartIndex, int& edgeEndIndex, float& distance, bool closed) const
{
    float best = kLargestDistance;
    bool found = false;
    for (size_t p = 0; p < m_Paths.size(); ++p)
    {
        const TPath& path = m_Paths[p];
        size_t n = path.size();
        // The test for n == 0 keeps the unsigned n - 1 from wrapping to a huge count. A closed
        // path of one point has one edge, from the point to itself.
        size_t edgeCount = closed ? n : (n == 0 ? 0 : n - 1);
        for (size_t j = 0; j < edgeCount; ++j)
        {
            // Wraps only on the closing edge: with 3 points, edge 2 runs from point 2 to point 0.
            size_t next = (j + 1) % n;
            float d = DistanceToSegment(position, path[j], path[next]);
            if (d < best)
            {
                best = d;
                pathIndex = (int)p;
                edgeStartIndex = (int)j;
                edgeEndIndex = (int)next;
                distance = d;
                found = true;
            }
        }
    }
    return found;
}
