/*
 * Turns the height detail of a navigation tile into a form carving can query, and puts that detail
 * back onto carved polygons. ReadCarveSourceTile lays pointers over the raw tile, and
 * BuildDetailMesh copies it into a DetailMesh with a box tree for polygons rich in triangles. The
 * later steps go through QueryDetailBVTree, which hands triangles in batches to a callback that
 * picks a height, collects hull points or clips triangles. BuildDetailMesh must run first, and
 * meshes, hulls and boxes passed in must be relative to the origin it subtracted.
 */
#include "Runtime/AI/Internal/Obstacles/CarveDetailMesh.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshTileFormat.h"
#include "Runtime/AI/Internal/Obstacles/CarveHulls.h"
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"
#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cfloat>

namespace
{
    ProfilerInformation gTreeMarker("Carving.BuildBVTree", kGroupAI);
    ProfilerInformation gProjectMarker("Carving.ProjectVertices", kGroupAI);
    ProfilerInformation gClipDetailMarker("DynamicMesh.ClipDetailMesh", kGroupAI);

    const int kBatch = 32;
    // A polygon with up to six triangles gets no tree and is scanned whole; the seventh triangle
    // brings one.
    const int kTreeThreshold = 6;

    Vector3f TileVertex(const float* values, size_t index)
    {
        // Three floats per vertex, so vertex 2 starts at float 6.
        return Vector3f(values + index * 3);
    }

    bool OverlapsXZ(const DetailMeshBVNode& node, const Vector3f& boxMin, const Vector3f& boxMax)
    {
        // Height plays no part, and boxes that only touch count as overlapping.
        return boxMin.x <= node.bmax[0] && node.bmin[0] <= boxMax.x && boxMin.z <= node.bmax[2] && node.bmin[2] <= boxMax.z;
    }

    void TriangleVertices(const DetailMesh& detail, const DetailMeshPoly& poly, int triangle, Vector3f* out)
    {
        // The triangle number is mesh-wide, four values apart, while its corner numbers are local
        // to the polygon. With firstVertex 10, a stored corner 3 reads m_Verts[13].
        for (int k = 0; k < 3; ++k)
            out[k] = detail.m_Verts[(size_t)poly.firstVertex + detail.m_Tris[(size_t)triangle * 4 + (size_t)k]];
    }

    // Vertical planes along a closed x, z outline, normals out of a
    // clockwise outline.
    void OutlinePlanes(dynamic_array<Plane>& planes, const float* outline, int count)
    {
        planes.clear();
        for (int i = 0; i < count; ++i)
        {
            const float* start = outline + i * 2;
            const float* end = outline + ((i + 1) % count) * 2;
            const float dx = end[0] - start[0];
            const float dz = end[1] - start[1];
            const float length = std::sqrt(dx * dx + dz * dz);
            // The edge from (0, 0) to (0, 1) gives the normal (-1, 0, 0), which points away from a
            // clockwise outline lying at positive x. An edge no longer than 1e-5 gives an all-zero
            // plane instead of a division by almost nothing, so there is still one plane per edge.
            const Vector3f normal = length > 1e-5F ? Vector3f(-dz / length, 0.0F, dx / length) : Vector3f::zero;
            planes.push_back(Plane(normal, -(normal.x * start[0] + normal.z * start[1])));
        }
    }

    // Keeps the part of the polygon inside every plane; false when nothing
    // is left.
    bool ClipByPlanes(dynamic_array<Vector3f>& polygon, dynamic_array<Vector3f>& scratch, const dynamic_array<Plane>& planes)
    {
        for (const Plane& plane : planes)
        {
            // A result of 1 means the polygon lies wholly outside, and 0 means it was cut and
            // scratch holds the part to keep. Any other result leaves the polygon as it was.
            const int side = SplitPolyByPlane(scratch, polygon, plane);
            if (side == 1)
                return false;
            if (side == 0)
                polygon = scratch;
        }
        return true;
    }

    // Loads one triangle of the polygon into `polygon` and clips it by the
    // planes; false when nothing is left.
    bool ClipTriangle(const DetailMesh& detail, const DetailMeshPoly& poly, int triangle, const dynamic_array<Plane>& planes,
                      dynamic_array<Vector3f>& polygon, dynamic_array<Vector3f>& scratch)
    {
        // TriangleVertices reads just firstVertex from this copy; the triangle number is already
        // mesh-wide.
        const DetailMeshPoly local = {poly.firstVertex, poly.vertCount, 0, 0, 0, 0};
        Vector3f v[3];
        TriangleVertices(detail, local, triangle, v);
        polygon.clear();
        polygon.push_back(v[0]);
        polygon.push_back(v[1]);
        polygon.push_back(v[2]);
        return ClipByPlanes(polygon, scratch, planes);
    }

    // Finds the height of the detail surface at a point. A triangle that contains the point in x
    // and z decides the height; failing that, the nearest triangle edge does. With no triangle
    // reported, the point keeps its own height.
    class PickHeightCallback : public QueryDetailBVTreeCallback
    {
    public:
        explicit PickHeightCallback(const Vector3f& point) : m_Point(point), m_Height(point.y) {}

        void process(const DetailMesh& detail, const DetailMeshPoly& poly, const int* triangles, int count) override
        {
            const DetailMeshPoly local = {poly.firstVertex, poly.vertCount, 0, 0, 0, 0};
            for (int i = 0; i < count; ++i)
            {
                Vector3f v[3];
                TriangleVertices(detail, local, triangles[i], v);
                float h = 0.0F;
                if (dtClosestHeightPointTriangle(m_Point.GetPtr(), v[0].GetPtr(), v[1].GetPtr(), v[2].GetPtr(), h))
                {
                    // A best distance of zero shuts out the edge search for the triangles that
                    // follow. A later triangle that also contains the point still replaces the
                    // height.
                    m_Height = h;
                    m_Best = 0.0F;
                    continue;
                }
                if (!(m_Best > 0.0F))
                    continue;
                float nearest = FLT_MAX, nearestHeight = m_Height;
                for (int e = 0; e < 3; ++e)
                {
                    const Vector3f& a = v[e];
                    const Vector3f& b = v[(e + 1) % 3];
                    float t = 0.0F;
                    // The distance is squared and measured in x and z, and t is the position along
                    // the edge. An edge rising from 1 to 3 with t at 0.25 gives the height 1.5.
                    const float distance = dtDistancePtSegSqr2D(m_Point.GetPtr(), a.GetPtr(), b.GetPtr(), t);
                    if (distance < nearest)
                    {
                        nearest = distance;
                        nearestHeight = a.y + (b.y - a.y) * t;
                    }
                }
                // Strictly less, so of two equally near edges the first one met wins.
                if (nearest < m_Best)
                {
                    m_Height = nearestHeight;
                    m_Best = nearest;
                }
            }
        }

        float Height() const { return m_Height; }

    private:
        Vector3f m_Point;
        float m_Height;
        float m_Best = FLT_MAX;
    };

    // Welds what each triangle keeps inside the carve hull.
    class HullClipCallback : public QueryDetailBVTreeCallback
    {
    public:
        HullClipCallback(const dynamic_array<Plane>& hull, VertexWelder<64>& welder) : m_Hull(hull), m_Welder(welder) {}

        void process(const DetailMesh& detail, const DetailMeshPoly& poly, const int* triangles, int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                // The scratch arrays are members so that their storage is reused from one triangle
                // to the next.
                if (!ClipTriangle(detail, poly, triangles[i], m_Hull, m_Polygon, m_Scratch) || m_Polygon.empty())
                    continue;
                for (const Vector3f& point : m_Polygon)
                    m_Welder.AddUnique(point);
                touched = true;
            }
        }

        // Tells the caller whether any triangle left something inside the hull. It is not reset
        // here, so each polygon needs its own callback.
        bool touched = false;

    private:
        const dynamic_array<Plane>& m_Hull;
        VertexWelder<64>& m_Welder;
        dynamic_array<Vector3f> m_Polygon{kMemTempAlloc};
        dynamic_array<Vector3f> m_Scratch{kMemTempAlloc};
    };

    // Cuts each triangle to the polygon's outline and fans what is left.
    class DetailClipCallback : public QueryDetailBVTreeCallback
    {
    public:
        DetailClipCallback(const dynamic_array<Plane>& planes, ClippedDetailMesh& out, float tolerance)
            : m_Planes(planes), m_Out(out), m_Welder(out.m_Verts, tolerance)
        {
        }

        void process(const DetailMesh& detail, const DetailMeshPoly& poly, const int* triangles, int count) override
        {
            for (int i = 0; i < count; ++i)
            {
                // The test for two points protects the reads of elements 0 and 1 below.
                if (!ClipTriangle(detail, poly, triangles[i], m_Planes, m_Polygon, m_Scratch) || m_Polygon.size() < 2)
                    continue;
                // The kept part is convex, so a fan from its first corner covers it: five corners
                // give the triangles 0-1-2, 0-2-3 and 0-3-4. AddUnique returns the index of a
                // welded vertex, so neighbouring triangles share corners.
                const int a = m_Welder.AddUnique(m_Polygon[0]);
                int b = m_Welder.AddUnique(m_Polygon[1]);
                for (size_t k = 2; k < m_Polygon.size(); ++k)
                {
                    const int c = m_Welder.AddUnique(m_Polygon[k]);
                    // Indices are 16-bit in the tile.
                    if (a != b && b != c && a != c && std::max({a, b, c}) < 0xFFFF)
                    {
                        m_Out.m_Indices.push_back((uint16_t)a);
                        m_Out.m_Indices.push_back((uint16_t)b);
                        m_Out.m_Indices.push_back((uint16_t)c);
                    }
                    // Moves on even when the triangle was dropped, so a corner welded onto its
                    // neighbour costs just its own sliver of the fan.
                    b = c;
                }
            }
        }

    private:
        const dynamic_array<Plane>& m_Planes;
        ClippedDetailMesh& m_Out;
        VertexWelder<64> m_Welder;
        dynamic_array<Vector3f> m_Polygon{kMemTempAlloc};
        dynamic_array<Vector3f> m_Scratch{kMemTempAlloc};
    };
}

// The pointers set here refer into data and own nothing, so the buffer must outlive the tile. On
// failure the tile is left in its default state.
bool ReadCarveSourceTile(CarveSourceTile& tile, const unsigned char* data, size_t size)
{
    tile = CarveSourceTile();
    if (data == nullptr || dtStatusFailed(dtValidateTileData(data, size)))
        return false;
    const dtTileHeader* header = reinterpret_cast<const dtTileHeader*>(data);
    // The sections follow one another without gaps in a fixed order, so each offset depends on the
    // counts before it. Validation has to come first, because these counts are used without
    // further checks. A vertex takes 12 bytes, three floats.
    size_t offset = sizeof(dtTileHeader);
    tile.header = header;
    tile.verts = reinterpret_cast<const float*>(data + offset);
    offset += 12 * (size_t)header->vertCount;
    tile.polys = reinterpret_cast<const dtPoly*>(data + offset);
    offset += sizeof(dtPoly) * (size_t)header->polyCount;
    tile.detailMeshes = reinterpret_cast<const dtDetailMesh*>(data + offset);
    offset += sizeof(dtDetailMesh) * (size_t)header->detailMeshCount;
    tile.detailVerts = reinterpret_cast<const float*>(data + offset);
    offset += 12 * (size_t)header->detailVertCount;
    tile.detailTris = reinterpret_cast<const dtDetailTriangle*>(data + offset);
    return true;
}

// Builds the tree over items [first, end) in depth-first order: a node is followed by its left
// subtree and then its right one. The items get reordered on the way, but each carries its
// triangle number along.
void Subdivide(dynamic_array<DetailMeshBVNode>& items, dynamic_array<DetailMeshBVNode>& nodes, int first, int end)
{
    if (first >= end)
        return;
    const size_t at = nodes.size();
    DetailMeshBVNode node;
    for (int k = 0; k < 3; ++k)
    {
        node.bmin[k] = items[(size_t)first].bmin[k];
        node.bmax[k] = items[(size_t)first].bmax[k];
    }
    for (int i = first + 1; i < end; ++i)
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = std::min(node.bmin[k], items[(size_t)i].bmin[k]);
            node.bmax[k] = std::max(node.bmax[k], items[(size_t)i].bmax[k]);
        }
    // A leaf keeps this triangle number, which is zero or more. An inner node has it replaced at
    // the end by a negative value, and the sign is how a query tells them apart.
    node.index = items[(size_t)first].index;
    nodes.push_back(node);
    if (end - first == 1)
        return;

    // The split runs along the longest side of the box; on a tie x goes before y, and y before z.
    int axis = 0;
    if (node.bmax[1] - node.bmin[1] > node.bmax[0] - node.bmin[0])
        axis = 1;
    if (node.bmax[2] - node.bmin[2] > node.bmax[axis] - node.bmin[axis])
        axis = 2;
    std::sort(items.begin() + first, items.begin() + end, [axis](const DetailMeshBVNode& a, const DetailMeshBVNode& b) {
        // The sum of both bounds is twice the centre, which sorts the same way as the centre.
        return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis];
    });
    // At least two items remain here, so both halves are non-empty and the recursion ends.
    const int split = first + (end - first) / 2;
    const size_t before = nodes.size();
    Subdivide(items, nodes, first, split);
    Subdivide(items, nodes, split, end);
    // Stores the negated number of descendants. Three triangles make five nodes, and the root gets
    // -4. The node is reached by its index because the recursive calls may have moved the array.
    nodes[at].index = -(int)(nodes.size() - before);
}

// Copies the tile into arrays of its own, with vertices relative to origin, then builds trees for
// the polygons above the threshold. Whatever detail held before is discarded.
void BuildDetailMesh(DetailMesh& detail, const CarveSourceTile& tile, const Vector3f& origin)
{
    ProfilerAutoObject marker(&gTreeMarker, nullptr);
    const dtTileHeader& header = *tile.header;
    detail.m_Verts.clear();
    detail.m_Tris.clear();
    detail.m_Polys.clear();
    detail.m_Nodes.clear();
    detail.m_Verts.reserve((size_t)header.vertCount + (size_t)header.detailVertCount);
    detail.m_Tris.resize_initialized((size_t)header.detailTriCount * 4, 0);
    detail.m_Polys.reserve((size_t)header.detailMeshCount);

    int bigPolygons = 0, bigTriangles = 0;
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPoly& poly = tile.polys[i];
        const dtDetailMesh& mesh = tile.detailMeshes[i];
        // Each polygon gets one unbroken run of vertices, its corners first and its detail
        // vertices after them, as the local triangle indices expect. With four corners, local
        // index 5 is the second detail vertex. A corner shared by two polygons is therefore stored
        // twice.
        DetailMeshPoly entry = {(int)detail.m_Verts.size(), poly.vertCount + mesh.vertCount, (int)mesh.firstTriangle,
                                mesh.triCount, 0, 0};
        detail.m_Polys.push_back(entry);
        for (int k = 0; k < poly.vertCount; ++k)
            detail.m_Verts.push_back(TileVertex(tile.verts, poly.vertexIndices[k]) - origin);
        for (int k = 0; k < mesh.vertCount; ++k)
            detail.m_Verts.push_back(TileVertex(tile.detailVerts, mesh.firstVertex + (size_t)k) - origin);
        for (int t = 0; t < mesh.triCount; ++t)
        {
            const dtDetailTriangle& triangle = tile.detailTris[mesh.firstTriangle + (size_t)t];
            uint16_t* out = &detail.m_Tris[((size_t)mesh.firstTriangle + (size_t)t) * 4];
            out[0] = triangle.vertexIndices[0];
            out[1] = triangle.vertexIndices[1];
            out[2] = triangle.vertexIndices[2];
            out[3] = triangle.spare;
        }
        if (mesh.triCount > kTreeThreshold)
        {
            ++bigPolygons;
            bigTriangles += mesh.triCount;
        }
    }
    if (bigPolygons == 0)
        return;
    // A tree over n triangles has 2n - 1 nodes, 13 for seven triangles, so twice the count is
    // enough.
    detail.m_Nodes.reserve((size_t)bigTriangles * 2);
    dynamic_array<DetailMeshBVNode> items(kMemTempAlloc), nodes(kMemTempAlloc);
    for (DetailMeshPoly& entry : detail.m_Polys)
    {
        if (entry.triCount <= kTreeThreshold)
            continue;
        items.clear();
        nodes.clear();
        const DetailMeshPoly local = {entry.firstVertex, entry.vertCount, 0, 0, 0, 0};
        for (int t = 0; t < entry.triCount; ++t)
        {
            Vector3f v[3];
            TriangleVertices(detail, local, entry.firstTriangle + t, v);
            DetailMeshBVNode item;
            for (int k = 0; k < 3; ++k)
            {
                item.bmin[k] = std::min({v[0][k], v[1][k], v[2][k]});
                item.bmax[k] = std::max({v[0][k], v[1][k], v[2][k]});
            }
            // The number is relative to the polygon's first triangle; the query adds firstTriangle
            // back.
            item.index = t;
            items.push_back(item);
        }
        Subdivide(items, nodes, 0, (int)items.size());
        if (nodes.empty())
            continue;
        // Node indices hold relative skips and local triangle numbers, so the nodes can be
        // appended to the shared array unchanged.
        entry.firstNode = (int)detail.m_Nodes.size();
        entry.nodeCount = (int)nodes.size();
        for (const DetailMeshBVNode& node : nodes)
            detail.m_Nodes.push_back(node);
    }
}

// Reports triangles by mesh-wide number, at most 32 per call, and makes no call when there are
// none. The box is a coarse filter in x and z: a polygon without a tree reports all its triangles,
// so a callback must do its own exact test.
void QueryDetailBVTree(const DetailMesh& detail, const DetailMeshPoly& poly, const Vector3f& boxMin,
                       const Vector3f& boxMax, QueryDetailBVTreeCallback& callback)
{
    int batch[kBatch];
    int count = 0;
    const auto add = [&](int triangle) {
        batch[count++] = triangle;
        if (count == kBatch)
        {
            callback.process(detail, poly, batch, count);
            count = 0;
        }
    };
    if (poly.nodeCount == 0)
    {
        for (int t = 0; t < poly.triCount; ++t)
            add(poly.firstTriangle + t);
    }
    else
    {
        for (int i = 0; i < poly.nodeCount;)
        {
            const DetailMeshBVNode& node = detail.m_Nodes[(size_t)poly.firstNode + (size_t)i];
            const bool overlaps = OverlapsXZ(node, boxMin, boxMax);
            const bool leaf = node.index >= 0;
            if (leaf && overlaps)
                add(poly.firstTriangle + node.index);
            // An inner node that is missed skips ahead by its descendant count. A root holding -4
            // jumps from node 0 to node 4, the last leaf, whose box lies inside the missed one and
            // is turned down as well. Any other node moves on by one.
            i += overlaps || leaf ? 1 : std::max(1, -node.index);
        }
    }
    if (count > 0)
        callback.process(detail, poly, batch, count);
}

// The point must be relative to the same origin as the detail mesh. An unknown polygon number
// gives back the point's own height.
float PickDetailPolyHeight(const DetailMesh& detail, int polygon, const Vector3f& point)
{
    if (polygon < 0 || (size_t)polygon >= detail.m_Polys.size())
        return point.y;
    PickHeightCallback pick(point);
    // The margin of 0.1 lets a point just off the surface still find a nearby triangle through the
    // tree. The y values have no effect on the query.
    const Vector3f boxMin(point.x - 0.1F, point.y, point.z - 0.1F);
    const Vector3f boxMax(point.x + 0.1F, point.y, point.z + 0.1F);
    QueryDetailBVTree(detail, detail.m_Polys[(size_t)polygon], boxMin, boxMax, pick);
    return pick.Height();
}

// Sets the height of each vertex used by a live polygon from the detail of that polygon's source;
// x and z stay as they are.
void ProjectVertices(DynamicMesh& mesh, const DetailMesh& detail)
{
    ProfilerAutoObject marker(&gProjectMarker, nullptr);
    dynamic_array<int> source(kMemTempAlloc);
    // Minus one marks a vertex that no live polygon uses, and its height is left alone. Where
    // polygons share a vertex, the last one visited supplies the source.
    source.resize_initialized(mesh.VertexCount(), -1);
    for (size_t p = 0; p < mesh.PolyCount(); ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        if (poly.m_Status != 1)
            continue;
        for (int k = 0; k < poly.m_VertexCount; ++k)
            if (poly.m_VertexIDs[k] < source.size())
                source[poly.m_VertexIDs[k]] = mesh.GetData(p);
    }
    for (size_t v = 0; v < source.size(); ++v)
        if (source[v] != -1)
        {
            Vector3f& vertex = mesh.EditVertex(v);
            vertex.y = PickDetailPolyHeight(detail, source[v], vertex);
        }
}

// Works in three stages: flag the polygons whose box meets the carve box, gather flagged
// neighbours into groups, then turn what each group has inside the hull into vertical planes
// around its footprint. The results are appended to hulls.
void BuildDetailHulls(DynamicMesh::DetailHullList& hulls, const dynamic_array<Plane>& hull, const Vector3f& boxMin,
                      const Vector3f& boxMax, const DetailMesh& detail, const CarveSourceTile& tile)
{
    const int polyCount = (int)detail.m_Polys.size();
    dynamic_array<uint8_t> flagged(kMemTempAlloc), taken(kMemTempAlloc);
    flagged.resize_initialized((size_t)polyCount, 0);
    taken.resize_initialized((size_t)polyCount, 0);
    int flaggedCount = 0;
    for (int i = 0; i < polyCount; ++i)
    {
        const DetailMeshPoly& poly = detail.m_Polys[(size_t)i];
        if (poly.vertCount <= 0)
            continue;
        Vector3f lo = detail.m_Verts[(size_t)poly.firstVertex], hi = lo;
        for (int k = 1; k < poly.vertCount; ++k)
        {
            lo = Min(lo, detail.m_Verts[(size_t)poly.firstVertex + (size_t)k]);
            hi = Max(hi, detail.m_Verts[(size_t)poly.firstVertex + (size_t)k]);
        }
        // Height counts here, unlike in the tree query, so a polygon on a floor well above or
        // below the carve box is left out.
        if (lo.x <= boxMax.x && boxMin.x <= hi.x && lo.y <= boxMax.y && boxMin.y <= hi.y && lo.z <= boxMax.z &&
            boxMin.z <= hi.z)
        {
            flagged[(size_t)i] = 1;
            ++flaggedCount;
        }
    }

    DynamicMesh::DetailHullList groups;
    // Each group starts from a flagged polygon of its own, so there can be no more groups than
    // flagged polygons.
    groups.reserve((size_t)flaggedCount);
    dynamic_array<int> stack(kMemTempAlloc);
    for (int start = 0; start < polyCount; ++start)
    {
        if (!flagged[(size_t)start] || taken[(size_t)start])
            continue;
        groups.emplace_back();
        dynamic_array<int>& members = groups.back().m_DataValues;
        stack.clear();
        stack.push_back(start);
        // Marked when pushed and not when popped, so a polygon reachable from several neighbours
        // enters the stack once.
        taken[(size_t)start] = 1;
        while (!stack.empty())
        {
            const int polygon = stack.back();
            stack.pop_back();
            members.push_back(polygon);
            const dtPoly& poly = tile.polys[polygon];
            for (int k = 0; k < poly.vertCount; ++k)
            {
                const uint16_t code = poly.neighbourCodes[k];
                // Zero means no neighbour on this edge, and external links are not followed, so a
                // group stays within the tile. Other codes are one above the polygon number: code
                // 5 is polygon 4.
                if (code == 0 || (code & kExternalLink) != 0)
                    continue;
                const int neighbour = code - 1;
                if (neighbour < polyCount && flagged[(size_t)neighbour] && !taken[(size_t)neighbour])
                {
                    taken[(size_t)neighbour] = 1;
                    stack.push_back(neighbour);
                }
            }
        }
    }

    dynamic_array<Vector3f> points(kMemTempAlloc);
    dynamic_array<float> flat(kMemTempAlloc), outline(kMemTempAlloc);
    for (DynamicMesh::DetailHull& group : groups)
    {
        points.clear();
        // One welder serves the whole group, so points shared by adjoining polygons are merged in
        // the common list.
        VertexWelder<64> welder(points, 0.01F);
        dynamic_array<int>& members = group.m_DataValues;
        for (size_t m = 0; m < members.size();)
        {
            // Created anew for each member so that touched speaks for that polygon alone.
            HullClipCallback clip(hull, welder);
            QueryDetailBVTree(detail, detail.m_Polys[(size_t)members[m]], boxMin, boxMax, clip);
            if (clip.touched)
                ++m;
            else
            {
                // The last member takes the freed place and is tested next, so the index does not
                // advance.
                members[m] = members.back();
                members.pop_back();
            }
        }
        if (points.empty())
        {
            // The group stays in the list without members or planes, and is still handed to the
            // caller.
            members.clear();
            continue;
        }
        flat.resize_uninitialized(points.size() * 2);
        for (size_t i = 0; i < points.size(); ++i)
        {
            flat[i * 2] = points[i].x;
            flat[i * 2 + 1] = points[i].z;
        }
        // CalculateConvexHull gets a bare pointer, so the room must exist beforehand; the array is
        // then cut to two floats per corner returned, with a negative count treated as none.
        outline.resize_uninitialized(points.size() * 4 + 4);
        const int outlineCount = CalculateConvexHull(outline.data(), flat.data(), (int)points.size());
        outline.resize_uninitialized((size_t)std::max(outlineCount, 0) * 2);
        SimplifyPolyline(outline, 0.01F);
        // Six floats are three corners, the fewest that enclose an area.
        if (outline.size() < 6)
        {
            members.clear();
            continue;
        }
        OutlinePlanes(group.m_Planes, outline.data(), (int)(outline.size() / 2));
    }
    for (DynamicMesh::DetailHull& group : groups)
        hulls.push_back(std::move(group));
}

// Gives carved polygons their own detail triangles by cutting those of the source polygon to the
// new outline. The carved mesh must be relative to origin like the detail mesh, while the vertices
// written out have origin added back.
void ClipDetailMeshes(ClippedDetailMeshes& clipped, const DynamicMesh& mesh, const DetailMesh& detail,
                      const CarveSourceTile& tile, const Vector3f& origin, float tolerance)
{
    (void)tile;
    ProfilerAutoObject marker(&gClipDetailMarker, nullptr);
    clipped.clear();
    // One slot per mesh polygon, at the same index; a polygon skipped below leaves its slot null.
    clipped.resize(mesh.PolyCount());
    dynamic_array<Plane> planes(kMemTempAlloc);
    // Sized for the largest polygon a DynamicMesh allows and reused for each one, two floats per
    // corner.
    float outline[DynamicMesh::kMaxPolygonVertices * 2];
    for (size_t p = 0; p < mesh.PolyCount(); ++p)
    {
        const DynamicMesh::Poly& poly = mesh.GetPoly(p);
        const int source = mesh.GetData(p);
        if (poly.m_Status != 1 || source < 0 || (size_t)source >= detail.m_Polys.size() || poly.m_VertexCount == 0)
            continue;
        const DetailMeshPoly& sourcePoly = detail.m_Polys[(size_t)source];
        if (poly.m_VertexCount == sourcePoly.vertCount)
            continue;
        Vector3f lo = mesh.GetVertex(poly.m_VertexIDs[0]), hi = lo;
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            const Vector3f& v = mesh.GetVertex(poly.m_VertexIDs[k]);
            outline[k * 2] = v.x;
            outline[k * 2 + 1] = v.z;
            lo = Min(lo, v);
            hi = Max(hi, v);
        }
        OutlinePlanes(planes, outline, poly.m_VertexCount);
        // Widens the query box so that triangles right at the border are not missed; a tolerance
        // of 0.05 adds 0.1 on each side. Height needs no margin because the query ignores it.
        lo.x -= 2.0F * tolerance;
        lo.z -= 2.0F * tolerance;
        hi.x += 2.0F * tolerance;
        hi.z += 2.0F * tolerance;
        std::unique_ptr<ClippedDetailMesh> out(new ClippedDetailMesh());
        out->polyIndex = (int)p;
        {
            // The callback's welder works on the vertex array of out, so the block ends it before
            // those vertices are shifted.
            DetailClipCallback clip(planes, *out, tolerance);
            QueryDetailBVTree(detail, sourcePoly, lo, hi, clip);
        }
        for (Vector3f& v : out->m_Verts)
            v += origin;
        clipped[p] = std::move(out);
    }
}
