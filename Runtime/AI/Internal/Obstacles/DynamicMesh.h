#pragma once
// A small editable polygon mesh in the x-z plane for re-building one
// navigation tile with obstacles cut out: polygons are cut by convex hulls,
// the outside pieces re-merged into convex polygons, vertices welded so
// neighbouring pieces share indices, and the result cleaned and connected.
// One thread at a time; all storage is temporary memory.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <vector>

// Welds points within a tolerance through a hash of grid cells 10 times the
// tolerance wide; N buckets, a power of two.
template<int N>
class VertexWelder
{
public:
    VertexWelder(dynamic_array<Vector3f>& vertices, float tolerance);

    // A vertex strictly within the tolerance, else the point appended.
    int AddUnique(const Vector3f& position);
    // Appends and hashes the point.
    int Push(const Vector3f& position);

private:
    int CellOf(float coordinate) const;
    static int Bucket(int i, int j, int k);

    dynamic_array<Vector3f>& m_Vertices;
    float m_Tolerance;
    float m_CellSize;
    dynamic_array<int> m_Next;
    int m_Buckets[N];
};

class DynamicMesh
{
public:
    enum
    {
        kMaxPolygonVertices = 6,
        // Indices are 16-bit and 0xFFFF marks none.
        kMaxIndex = 0xFFFE
    };

    struct Poly
    {
        uint16_t m_Neighbours[kMaxPolygonVertices];
        uint16_t m_VertexIDs[kMaxPolygonVertices];
        uint8_t m_VertexCount;
        uint8_t m_Status; // 1: made by clipping or the merge pass
    };

    struct Edge
    {
        uint16_t m_Vert[2];
        uint16_t m_Poly[2];
        uint16_t m_PolyEdge[2];
    };

    typedef dynamic_array<Vector3f> Polygon;
    typedef std::vector<Polygon> PolygonList;
    typedef dynamic_array<Plane> Hull;
    typedef std::vector<Hull> HullList;

    // A hull that cuts only the polygons whose data value it lists.
    struct DetailHull
    {
        dynamic_array<Plane> m_Planes{kMemTempAlloc};
        dynamic_array<int> m_DataValues{kMemTempAlloc};
    };
    typedef std::vector<DetailHull> DetailHullList;

    explicit DynamicMesh(float tolerance);
    DynamicMesh(const DynamicMesh&) = delete;
    DynamicMesh& operator=(const DynamicMesh&) = delete;

    void Reserve(int vertexCapacity, int polygonCapacity);
    int AddVertex(const Vector3f& position);
    // Skipped (false) when the count is outside 1..6 or an index names no
    // vertex.
    bool AddPolygon(const uint16_t* vertexIDs, int data, int count);
    // Skipped (false) above 6 positions or once indices run out.
    bool AddPolygon(const Polygon& positions, int data, int status = 0);

    bool ClipPolys(const HullList& hulls);
    bool ClipPolys(const DetailHullList& hulls);
    void MergePolygons();
    void FindNeighbors();

    size_t PolyCount() const { return m_Polygons.size(); }
    size_t VertexCount() const { return m_Vertices.size(); }
    const Poly& GetPoly(size_t index) const { return m_Polygons[index]; }
    const Vector3f& GetVertex(size_t index) const { return m_Vertices[index]; }
    int GetData(size_t index) const { return m_Data[index]; }
    // Heights may be changed in place (projection onto the ground).
    Vector3f& EditVertex(size_t index) { return m_Vertices[index]; }
    // Some polygon was dropped because the 16-bit indices ran out.
    bool Overflowed() const { return m_Overflowed; }

    // The steps, for the carving and for tests.
    void FromPoly(Polygon& positions, const Poly& poly) const;
    void RemovePolygonUnordered(size_t index);
    void CollapseEdge(uint16_t from, uint16_t to);
    void CollapsePolygonUnordered(size_t index);
    void Intersection(Polygon& polygon, const Hull& hull, Polygon& scratch, dynamic_array<uint8_t>& labels) const;
    void Subtract(PolygonList& result, const Polygon& outer, const Polygon& inner, Polygon& scratch,
                  const dynamic_array<uint8_t>& innerLabels, const Hull& hull) const;
    static bool MergePolygons(Polygon& merged, const Polygon& a, const Polygon& b);
    static void MergePolygons(PolygonList& polygons);
    void BuildEdgeConnections(dynamic_array<Edge>& edges) const;
    void ConnectPolygons();
    void RemoveDegeneratePolygons();
    void RemoveDegenerateEdges();
    void RemoveUnusedVertices();

private:
    bool CreatePolygon(Poly& poly, const Polygon& positions, int status);
    // Cuts the polygons the filter accepts (all below count) by one hull.
    template<class Accepts>
    bool ClipByHull(const Hull& hull, Accepts accepts);

    dynamic_array<Poly> m_Polygons{kMemTempAlloc};
    dynamic_array<Vector3f> m_Vertices{kMemTempAlloc};
    dynamic_array<int> m_Data{kMemTempAlloc};
    VertexWelder<2048> m_Welder;
    float m_Tolerance;
    bool m_Overflowed = false;
};
