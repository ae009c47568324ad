#pragma once
// The outline of a 2D shape as one or more implicitly closed paths: the shape
// of polygon colliders and of regular N-sided sprite outlines. A plain value.
#include "Runtime/Geometry/SpriteOutlineSource.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class Polygon2D
{
public:
    typedef OutlinePath TPath;
    typedef OutlinePathList TPaths;

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    Polygon2D();

    void Reset();
    // Exactly one path holding a copy of the points.
    void SetPoints(const Vector2f* points, size_t count);
    // New paths are empty; a negative count counts as 0.
    void SetPathCount(int count);
    // Index 0 on a polygon without paths creates the path; any other index
    // outside the paths is an error and changes nothing.
    void SetPath(int index, const TPath& points);
    void CopyFrom(const Polygon2D& other);
    // Rebuilds the paths from the sprite's outline, shifted by offset. A null
    // sprite leaves no paths.
    void GenerateFrom(SpriteOutlineSource* sprite, const Vector2f& offset, float detail, uint8_t alphaTolerance, bool holeDetection);
    // One path of sides points on an ellipse, clockwise from (0, scale.y) for
    // positive scale; a negative count counts as 0.
    void GenerateNSidedPolygon(int sides, const Vector2f& scale, const Vector2f& offset);

    // The outputs are written only when something was found.
    bool GetNearestPoint(const Vector2f& position, int& pathIndex, int& pointIndex, float& distance) const;
    // closed: the edge from the last point back to the first counts too.
    bool GetNearestEdge(const Vector2f& position, int& pathIndex, int& edgeStartIndex, int& edgeEndIndex, float& distance, bool closed) const;

    int GetPathCount() const { return (int)m_Paths.size(); }
    // No bound check.
    const TPath& GetPath(int index) const { return m_Paths[index]; }
    TPath& GetPath(int index) { return m_Paths[index]; }
    const Vector2f* GetPoints() const { return m_Paths.empty() ? nullptr : m_Paths[0].data(); }
    size_t GetPointCount() const { return m_Paths.empty() ? 0 : m_Paths[0].size(); }
    size_t GetTotalPointCount() const
    {
        size_t total = 0;
        for (const TPath& path : m_Paths)
            total += path.size();
        return total;
    }
    bool IsEmpty() const { return m_Paths.empty() || m_Paths[0].size() < 3; }
    void Clear() { m_Paths.clear(); }

    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    // Keeps path 0 (or adds it empty under label) and drops the others.
    void ResizeToOnePath(const MemLabelId& label);
    bool HoldsPoint(const Vector2f* point) const;

    TPaths m_Paths;
};
