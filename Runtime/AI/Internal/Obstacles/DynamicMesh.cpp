/*
 * Cuts convex hulls out of a polygon mesh and leaves a connected mesh of convex polygons. Source
 * geometry enters through AddVertex and the index form of AddPolygon; ClipPolys then takes each
 * hull in turn through ClipByHull, where Intersection finds the part inside, Subtract covers the
 * rest with triangles, and the merged pieces are welded back in. m_Polygons and m_Data run in
 * parallel, so each addition, removal or move must touch both. Polygons wind so that CrossXZ is
 * positive at a convex corner, and the merge, area and edge matching code rely on it.
 * FindNeighbors comes last, because the neighbour links it writes are not updated by later edits.
 */
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"

#include "Runtime/Profiler/Profiler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
    ProfilerInformation gCreateMarker("DynamicMesh.Create", kGroupAI);
    ProfilerInformation gClipMarker("DynamicMesh.ClipPolys", kGroupAI);
    ProfilerInformation gNeighborsMarker("DynamicMesh.FindNeighbors", kGroupAI);

    // Plane labels are 128 + the plane's index in one byte.
    const uint8_t kPlaneLabel = 128;
    // This allows 127 planes, with labels 128 to 254. Values below 128 stay free for the indices
    // of outer edges.
    const size_t kMaxLabelledPlanes = 255 - kPlaneLabel;
    const uint16_t kNone = 0xFFFF;

    // Twice the signed area of the corner in the x-z plane, positive for a convex corner in this
    // mesh's winding. In (x, z), the corner (0,0), (0,1), (1,1) gives 1 * 1 - 1 * 0 = 1.
    float CrossXZ(const Vector3f& previous, const Vector3f& current, const Vector3f& next)
    {
        return (next.x - previous.x) * (current.z - previous.z) - (next.z - previous.z) * (current.x - previous.x);
    }

    bool ExactlyEqual(const Vector3f& a, const Vector3f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    // Only an exactly zero area counts here. Thin slivers pass and are left to
    // RemoveDegeneratePolygons, which works with a tolerance.
    bool IsDegenerateTriangle(const Vector3f& a, const Vector3f& b, const Vector3f& c)
    {
        return SqrMagnitude(Cross(b - a, c - a)) == 0.0F;
    }

    void AppendTriangle(DynamicMesh::PolygonList& result, DynamicMesh::Polygon& scratch, const Vector3f& a,
                        const Vector3f& b, const Vector3f& c)
    {
        if (IsDegenerateTriangle(a, b, c))
            return;
        scratch.clear();
        scratch.push_back(a);
        scratch.push_back(b);
        scratch.push_back(c);
        result.push_back(scratch);
    }

    // The second modulo brings negative indices into range: Wrap(-1, 4) is (-1 + 4) % 4 = 3. The
    // count must not be zero.
    int Wrap(int index, int count)
    {
        return ((index % count) + count) % count;
    }

    // Hull normals point outward, so a positive distance is outside the hull and a negative one
    // inside.
    float SignedDistance(const Plane& plane, const Vector3f& point)
    {
        return Dot(plane.normal, point) + plane.distance;
    }
}

// The welder keeps a reference to the caller's vertex array and appends to it, so that array must
// outlive it. The tolerance must be above zero, since CellOf divides by the cell size.
template<int N>
VertexWelder<N>::VertexWelder(dynamic_array<Vector3f>& vertices, float tolerance)
    : m_Vertices(vertices), m_Tolerance(tolerance), m_CellSize(10.0F * tolerance), m_Next(kMemTempAlloc)
{
    static_assert((N & (N - 1)) == 0, "bucket count must be a power of two");
    std::fill(m_Buckets, m_Buckets + N, -1);
}

template<int N>
int VertexWelder<N>::CellOf(float coordinate) const
{
    // Truncation toward zero, held inside int for any coordinate.
    const float cell = coordinate / m_CellSize;
    // The comparisons are negated so that NaN also lands here instead of reaching the cast, which
    // is undefined for values int can't hold. The limit of 2^30 also leaves room for AddUnique's
    // loops to step past the last cell without overflow.
    if (!(cell > -1073741824.0F))
        return -1073741824;
    if (!(cell < 1073741824.0F))
        return 1073741824;
    return (int)cell;
}

template<int N>
int VertexWelder<N>::Bucket(int i, int j, int k)
{
    // Unsigned arithmetic makes negative cells and overflow wrap in a defined way, and the mask
    // replaces a modulo because N is a power of two. Different cells may share a bucket;
    // AddUnique's distance test sorts that out.
    return (int)(((uint32_t)i * 0x8da6b343u + (uint32_t)j * 0xd8163841u + (uint32_t)k * 0xcb1ab31fu) & (uint32_t)(N - 1));
}

template<int N>
int VertexWelder<N>::AddUnique(const Vector3f& position)
{
    // The search box is two tolerances wide and a cell ten, so it touches at most two cells per
    // axis. With tolerance 0.1, x = 0.95 covers 0.85 to 1.05, which is cells 0 and 1. The first
    // vertex found within the tolerance wins, not the nearest one.
    const float toleranceSquared = m_Tolerance * m_Tolerance;
    const int x0 = CellOf(position.x - m_Tolerance), x1 = CellOf(position.x + m_Tolerance);
    const int y0 = CellOf(position.y - m_Tolerance), y1 = CellOf(position.y + m_Tolerance);
    const int z0 = CellOf(position.z - m_Tolerance), z1 = CellOf(position.z + m_Tolerance);
    for (int z = z0; z <= z1; ++z)
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                for (int index = m_Buckets[Bucket(x, y, z)]; index != -1; index = m_Next[(size_t)index])
                    if ((size_t)index < m_Vertices.size() &&
                        SqrMagnitude(m_Vertices[(size_t)index] - position) < toleranceSquared)
                        return index;
    return Push(position);
}

template<int N>
int VertexWelder<N>::Push(const Vector3f& position)
{
    const int index = (int)m_Vertices.size();
    m_Vertices.push_back(position);
    // Links exist for the vertices this welder appended in order.
    m_Next.resize_initialized((size_t)index + 1, -1);
    const int bucket = Bucket(CellOf(position.x), CellOf(position.y), CellOf(position.z));
    // The new vertex becomes the head of its bucket's chain, so later searches meet the newest
    // vertices first.
    m_Next[(size_t)index] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    return index;
}

template class VertexWelder<2048>;
template class VertexWelder<64>;

// A zero, negative or NaN tolerance fails the comparison and becomes Vector3f::epsilon. The test
// is written twice because m_Welder is declared before m_Tolerance and so is initialised first; it
// can't read the member yet.
DynamicMesh::DynamicMesh(float tolerance)
    : m_Welder(m_Vertices, tolerance > 0.0F ? tolerance : Vector3f::epsilon),
      m_Tolerance(tolerance > 0.0F ? tolerance : Vector3f::epsilon)
{
    ProfilerAutoObject marker(&gCreateMarker, nullptr);
}

void DynamicMesh::Reserve(int vertexCapacity, int polygonCapacity)
{
    if (vertexCapacity > 0)
        m_Vertices.reserve((size_t)vertexCapacity);
    if (polygonCapacity > 0)
    {
        m_Polygons.reserve((size_t)polygonCapacity);
        m_Data.reserve((size_t)polygonCapacity);
    }
}

// Appends without welding, so on a fresh mesh the vertices keep the order they were added in and
// polygons can name them by their source indices.
int DynamicMesh::AddVertex(const Vector3f& position)
{
    return m_Welder.Push(position);
}

bool DynamicMesh::AddPolygon(const uint16_t* vertexIDs, int data, int count)
{
    if (vertexIDs == nullptr || count < 1 || count > kMaxPolygonVertices || m_Polygons.size() >= kMaxIndex)
        return false;
    // Zeroed neighbours mean no neighbour, which ConnectPolygons depends on because it writes only
    // the links it finds.
    Poly poly = {};
    for (int k = 0; k < count; ++k)
    {
        if (vertexIDs[k] >= m_Vertices.size())
            return false;
        poly.m_VertexIDs[k] = vertexIDs[k];
    }
    poly.m_VertexCount = (uint8_t)count;
    m_Polygons.push_back(poly);
    m_Data.push_back(data);
    return true;
}

bool DynamicMesh::CreatePolygon(Poly& poly, const Polygon& positions, int status)
{
    poly = Poly();
    if (positions.size() > (size_t)kMaxPolygonVertices)
        return false;
    for (size_t k = 0; k < positions.size(); ++k)
    {
        // Welding may give two corners the same index. The repeat stays in the polygon until
        // RemoveDegenerateEdges takes it out.
        const int index = m_Welder.AddUnique(positions[k]);
        if (index > kMaxIndex)
        {
            // Vertices appended before the failure stay in the array without a user;
            // RemoveUnusedVertices drops them.
            m_Overflowed = true;
            return false;
        }
        poly.m_VertexIDs[k] = (uint16_t)index;
    }
    poly.m_VertexCount = (uint8_t)positions.size();
    poly.m_Status = (uint8_t)status;
    return true;
}

bool DynamicMesh::AddPolygon(const Polygon& positions, int data, int status)
{
    if (m_Polygons.size() >= kMaxIndex)
    {
        m_Overflowed = true;
        return false;
    }
    Poly poly;
    if (!CreatePolygon(poly, positions, status))
        return false;
    m_Polygons.push_back(poly);
    m_Data.push_back(data);
    return true;
}

void DynamicMesh::FromPoly(Polygon& positions, const Poly& poly) const
{
    positions.clear();
    for (int k = 0; k < poly.m_VertexCount; ++k)
        positions.push_back(m_Vertices[poly.m_VertexIDs[k]]);
}

// The last polygon moves into the freed slot, so a loop that removes must test the same index
// again before going on. Neighbour links are not renumbered, which is why removal has to come
// before ConnectPolygons.
void DynamicMesh::RemovePolygonUnordered(size_t index)
{
    if (index >= m_Polygons.size())
        return;
    const size_t last = m_Polygons.size() - 1;
    m_Polygons[index] = m_Polygons[last];
    m_Data[index] = m_Data[last];
    m_Polygons.pop_back();
    m_Data.pop_back();
}

void DynamicMesh::CollapseEdge(uint16_t from, uint16_t to)
{
    for (Poly& poly : m_Polygons)
        for (int k = 0; k < poly.m_VertexCount; ++k)
            if (poly.m_VertexIDs[k] == from)
                poly.m_VertexIDs[k] = to;
}

// Removes a sliver without opening a crack. Edges no longer than the tolerance are collapsed
// across the whole mesh, shortest first, so that the polygons on both sides come to share
// vertices. For a triangle with edges 0.05, 1 and 1.02 and tolerance 0.1, the short edge collapses
// and the two long ones become the same edge. If no edge is short enough, the polygon is just
// removed.
void DynamicMesh::CollapsePolygonUnordered(size_t index)
{
    if (index >= m_Polygons.size())
        return;
    const Poly& poly = m_Polygons[index];
    // The indices are copied because CollapseEdge rewrites the polygon itself while this loop is
    // still working through its corners.
    uint16_t ids[kMaxPolygonVertices];
    float lengths[kMaxPolygonVertices];
    int count = poly.m_VertexCount;
    for (int k = 0; k < count; ++k)
        ids[k] = poly.m_VertexIDs[k];
    for (int k = 0; k < count; ++k)
        lengths[k] = SqrMagnitude(m_Vertices[ids[(k + 1) % count]] - m_Vertices[ids[k]]);
    const float toleranceSquared = m_Tolerance * m_Tolerance;
    while (count > 2)
    {
        int shortest = 0;
        for (int k = 1; k < count; ++k)
            if (lengths[k] < lengths[shortest])
                shortest = k;
        if (lengths[shortest] > toleranceSquared)
            break;
        const uint16_t from = ids[shortest];
        const uint16_t to = ids[(shortest + 1) % count];
        if (from != to)
            CollapseEdge(from, to);
        for (int k = shortest; k + 1 < count; ++k)
        {
            ids[k] = ids[k + 1];
            lengths[k] = lengths[k + 1];
        }
        --count;
    }
    RemovePolygonUnordered(index);
}

// Clips the polygon to the hull, one plane at a time, and labels each result vertex with the
// origin of the edge that arrives at it: an outer edge index, or 128 plus a plane index. Subtract
// needs these labels to know which sides border the remainder. A polygon that merely touches the
// hull can come out as one or two vertices rather than empty.
void DynamicMesh::Intersection(Polygon& polygon, const Hull& hull, Polygon& scratch, dynamic_array<uint8_t>& labels) const
{
    labels.resize_uninitialized(polygon.size());
    for (size_t k = 0; k < polygon.size(); ++k)
        labels[k] = (uint8_t)k;
    // Each plane adds at most one vertex: room for all of them.
    dynamic_array<float> distances(kMemTempAlloc);
    dynamic_array<uint8_t> emitted(kMemTempAlloc);
    distances.reserve(polygon.size() + hull.size());
    emitted.reserve(polygon.size() + hull.size());
    for (size_t p = 0; p < hull.size() && !polygon.empty(); ++p)
    {
        const size_t count = polygon.size();
        distances.resize_uninitialized(count);
        float smallest = FLT_MAX, largest = -FLT_MAX;
        for (size_t k = 0; k < count; ++k)
        {
            float distance = SignedDistance(hull[p], polygon[k]);
            // Snapping near distances to zero keeps a vertex that lies almost on the plane as it
            // is, instead of splitting an edge right beside it and making a sliver.
            if (std::fabs(distance) < m_Tolerance)
                distance = 0.0F;
            distances[k] = distance;
            smallest = std::min(smallest, distance);
            largest = std::max(largest, distance);
        }
        if (largest < 0.0F)
            continue;
        if (smallest > 0.0F)
        {
            polygon.clear();
            labels.clear();
            return;
        }
        if (count == 1)
            continue;
        const uint8_t planeLabel = (uint8_t)(kPlaneLabel + p);
        scratch.clear();
        emitted.clear();
        size_t previous = count - 1;
        for (size_t current = 0; current < count; ++current)
        {
            const float t = distances[previous];
            const float w = distances[current];
            if (t > 0.0F && w < 0.0F)
            {
                // Both crossing cases interpolate from the inside vertex towards the outside one.
                // Two polygons that walk a shared edge in opposite directions therefore compute
                // the same point. With t = 3 and w = -1, s is 1 / 4, a quarter of the way from
                // current to previous.
                const float s = -w / (t - w);
                scratch.push_back(polygon[current] + (polygon[previous] - polygon[current]) * s);
                emitted.push_back(planeLabel);
            }
            else if (t < 0.0F && w > 0.0F)
            {
                const float s = -t / (w - t);
                scratch.push_back(polygon[previous] + (polygon[current] - polygon[previous]) * s);
                // This point ends the inside part of the original edge, so it keeps that edge's
                // label. The entering point above ends an edge that runs along the plane, hence
                // the plane label there.
                emitted.push_back(labels[current]);
            }
            if (w <= 0.0F)
            {
                scratch.push_back(polygon[current]);
                // Arriving from outside at a vertex exactly on the plane means the clipped edge
                // before it runs along the plane, not along the original edge.
                emitted.push_back(t > 0.0F && w == 0.0F ? planeLabel : labels[current]);
            }
            previous = current;
        }
        polygon = scratch;
        labels = emitted;
    }
}

// Covers outer minus inner with triangles. Each inner edge on a hull plane gets a triangle to the
// outer vertex farthest beyond that plane, then fans around the inner vertices fill the gaps. Take
// the square (0,0), (0,4), (4,4), (4,0) clipped to x <= 1: the plane edge gives (1,0), (1,4),
// (4,4), and the fan at (1,0) adds (4,4), (4,0). Together they have area 12, the whole remainder.
void DynamicMesh::Subtract(PolygonList& result, const Polygon& outer, const Polygon& inner, Polygon& scratch,
                           const dynamic_array<uint8_t>& innerLabels, const Hull& hull) const
{
    result.clear();
    const int outerCount = (int)outer.size();
    const int innerCount = (int)inner.size();
    if (outerCount < 3 || innerCount < 1 || innerLabels.size() < inner.size())
        return;
    // Marks outer edges that need no fan triangle, at first those the inner polygon runs along.
    // The array is of fixed size, so outer may have at most six vertices.
    bool covered[kMaxPolygonVertices] = {};
    for (int i = 0; i < innerCount; ++i)
        if (innerLabels[(size_t)i] < kPlaneLabel && innerLabels[(size_t)i] < outerCount)
            covered[innerLabels[(size_t)i]] = true;

    // Outer edge e runs from vertex e - 1 to vertex e.
    if (innerCount == 1)
    {
        // The inner part is a single point, so a fan from it to the uncovered outer edges rebuilds
        // the polygon. Edges that meet at that point give zero area and are skipped by
        // AppendTriangle.
        for (int e = 0; e < outerCount; ++e)
            if (!covered[e])
                AppendTriangle(result, scratch, inner[0], outer[(size_t)Wrap(e - 1, outerCount)], outer[(size_t)e]);
        return;
    }

    // For each inner vertex, the outer vertex chosen for the plane edge arriving at it and for the
    // one leaving it; -1 means that edge has no such triangle.
    dynamic_array<int> apexIn(kMemTempAlloc), apexOut(kMemTempAlloc);
    apexIn.resize_initialized((size_t)innerCount, -1);
    apexOut.resize_initialized((size_t)innerCount, -1);
    for (int i = 0; i < innerCount; ++i)
    {
        const uint8_t label = innerLabels[(size_t)i];
        if (label < kPlaneLabel || (size_t)(label - kPlaneLabel) >= hull.size())
            continue;
        const Plane& plane = hull[label - kPlaneLabel];
        int apex = -1;
        float farthest = m_Tolerance;
        for (int v = 0; v < outerCount; ++v)
        {
            const float distance = SignedDistance(plane, outer[(size_t)v]);
            if (distance > m_Tolerance && (apex == -1 || distance > farthest))
            {
                apex = v;
                farthest = distance;
            }
        }
        if (apex == -1)
            continue;
        const int before = Wrap(i - 1, innerCount);
        apexIn[(size_t)i] = apex;
        apexOut[(size_t)before] = apex;
        AppendTriangle(result, scratch, inner[(size_t)i], inner[(size_t)before], outer[(size_t)apex]);
    }

    for (int j = 0; j < innerCount; ++j)
    {
        const int in = apexIn[(size_t)j];
        const int out = apexOut[(size_t)j];
        // When both apexes are the same vertex, the two plane triangles already share a side and
        // there is no gap to fill. Otherwise this walks forward along the outer edges from the
        // arriving apex, and the block below walks backward from the leaving one. Both stop at
        // covered edges, so no outer edge gets two fan triangles.
        if (in != -1 && in != out)
        {
            int n = in;
            for (int guard = 0; guard < outerCount; ++guard)
            {
                const int q = Wrap(n + 1, outerCount);
                if (covered[q] || IsDegenerateTriangle(inner[(size_t)j], outer[(size_t)n], outer[(size_t)q]))
                    break;
                AppendTriangle(result, scratch, inner[(size_t)j], outer[(size_t)n], outer[(size_t)q]);
                covered[q] = true;
                if (q == out)
                    break;
                n = q;
            }
        }
        if (out != -1 && out != in)
        {
            int q = out;
            for (int guard = 0; guard < outerCount; ++guard)
            {
                if (covered[q])
                    break;
                const int n = Wrap(q - 1, outerCount);
                if (IsDegenerateTriangle(inner[(size_t)j], outer[(size_t)n], outer[(size_t)q]))
                    break;
                AppendTriangle(result, scratch, inner[(size_t)j], outer[(size_t)n], outer[(size_t)q]);
                covered[q] = true;
                if (n == in)
                    break;
                q = n;
            }
        }
    }
}

// Joins two polygons over one shared edge if the result is convex and has at most six vertices.
// Positions must match exactly, which works for pieces that copied the same points. Since both
// wind the same way, the edge runs in opposite directions in them.
bool DynamicMesh::MergePolygons(Polygon& merged, const Polygon& a, const Polygon& b)
{
    merged.clear();
    const int na = (int)a.size();
    const int nb = (int)b.size();
    if (na < 3 || nb < 3 || na + nb - 2 > kMaxPolygonVertices)
        return false;
    int sharedA = -1, sharedB = -1;
    for (int i = 0; i < na && sharedA == -1; ++i)
        for (int j = 1; j <= nb; ++j)
            if (ExactlyEqual(a[(size_t)i], b[(size_t)(j % nb)]) && ExactlyEqual(a[(size_t)((i + 1) % na)], b[(size_t)(j - 1)]))
            {
                sharedA = i;
                sharedB = j % nb;
                break;
            }
    if (sharedA == -1)
        return false;
    const int i = sharedA, j = sharedB;
    const auto A = [&](int k) -> const Vector3f& { return a[(size_t)Wrap(k, na)]; };
    const auto B = [&](int k) -> const Vector3f& { return b[(size_t)Wrap(k, nb)]; };
    // Only the two corners at the ends of the shared edge change, so testing them first rejects
    // most of the concave results before anything is built.
    if (!(CrossXZ(A(i - 1), A(i), B(j + 1)) > 0.0F) || !(CrossXZ(B(j - 2), A(i + 1), A(i + 2)) > 0.0F))
        return false;
    // Takes a from the end of the shared edge round to just before its start, then b from that
    // start onward, so each shared vertex appears once: two triangles give 3 + 3 - 2 = 4 vertices.
    for (int k = i + 1; k < i + na; ++k)
        merged.push_back(A(k));
    for (int k = j; k < j + nb - 1; ++k)
        merged.push_back(B(k));
    const int count = (int)merged.size();
    for (int k = 0; k < count; ++k)
        if (!(CrossXZ(merged[(size_t)Wrap(k - 1, count)], merged[(size_t)k], merged[(size_t)Wrap(k + 1, count)]) > 0.01F))
        {
            merged.clear();
            return false;
        }
    return true;
}

void DynamicMesh::MergePolygons(PolygonList& polygons)
{
    Polygon current(kMemTempAlloc), merged(kMemTempAlloc);
    for (size_t d = 0; d < polygons.size(); ++d)
    {
        current = polygons[d];
        // Going downward means an erase shifts only entries already tried. Those are not tried
        // again after the current polygon grows, so the result depends on the order of the list.
        for (size_t other = polygons.size() - 1; other > d; --other)
        {
            if (!MergePolygons(merged, current, polygons[other]))
                continue;
            current = merged;
            polygons.erase(polygons.begin() + (std::ptrdiff_t)other);
        }
        polygons[d] = current;
    }
}

void DynamicMesh::MergePolygons()
{
    Polygon current(kMemTempAlloc), candidate(kMemTempAlloc), merged(kMemTempAlloc);
    for (size_t d = 0; d < m_Polygons.size(); ++d)
    {
        FromPoly(current, m_Polygons[d]);
        for (size_t other = m_Polygons.size() - 1; other > d && current.size() < (size_t)kMaxPolygonVertices; --other)
        {
            // Polygons with different data values must stay apart, since a merged polygon can
            // carry only one value.
            if (m_Data[other] != m_Data[d])
                continue;
            FromPoly(candidate, m_Polygons[other]);
            if (!MergePolygons(merged, current, candidate))
                continue;
            current = merged;
            m_Polygons.erase(m_Polygons.begin() + (std::ptrdiff_t)other);
            m_Data.erase(m_Data.begin() + (std::ptrdiff_t)other);
        }
        Poly rewritten;
        // Status 1 is given to each polygon this pass rewrites, including those that found no
        // partner.
        if (CreatePolygon(rewritten, current, 1))
            m_Polygons[d] = rewritten;
    }
}

template<class Accepts>
bool DynamicMesh::ClipByHull(const Hull& hull, Accepts accepts)
{
    if (hull.empty() || hull.size() > kMaxLabelledPlanes)
        return false;
    PolygonList pieces;
    pieces.reserve(12);
    Polygon working(kMemTempAlloc), scratch(kMemTempAlloc), outer(kMemTempAlloc);
    working.reserve(32);
    scratch.reserve(32);
    outer.reserve(kMaxPolygonVertices);
    dynamic_array<uint8_t> labels(kMemTempAlloc);
    labels.reserve(32);

    // The count is taken before any piece is appended, so this hull does not cut its own pieces
    // again. The next hull in the list does see them.
    const size_t count = m_Polygons.size();
    size_t removed = 0;
    for (size_t index = 0; index < count; ++index)
    {
        if (!accepts(m_Data[index]))
            continue;
        FromPoly(outer, m_Polygons[index]);
        working = outer;
        Intersection(working, hull, scratch, labels);
        // Only a polygon wholly outside is left alone. One wholly inside goes on, yields no pieces
        // and so disappears.
        if (working.empty())
            continue;
        Subtract(pieces, outer, working, scratch, labels, hull);
        MergePolygons(pieces);
        const int data = m_Data[index];
        for (const Polygon& piece : pieces)
            AddPolygon(piece, data, 1);
        // Slots below removed are dead, so the first live polygon moves into the freed slot and
        // one erase at the end clears the front. With polygons 0 to 3 and cuts at 1 and 3, polygon
        // 0 moves to slot 1 and then to slot 3; erasing two slots leaves 2 and 0, followed by the
        // pieces.
        m_Polygons[index] = m_Polygons[removed];
        m_Data[index] = m_Data[removed];
        ++removed;
    }
    if (removed > 0)
    {
        m_Polygons.erase(m_Polygons.begin(), m_Polygons.begin() + (std::ptrdiff_t)removed);
        m_Data.erase(m_Data.begin(), m_Data.begin() + (std::ptrdiff_t)removed);
    }
    return removed > 0;
}

bool DynamicMesh::ClipPolys(const HullList& hulls)
{
    ProfilerAutoObject marker(&gClipMarker, nullptr);
    bool cut = false;
    for (const Hull& hull : hulls)
        cut |= ClipByHull(hull, [](int) { return true; });
    return cut;
}

bool DynamicMesh::ClipPolys(const DetailHullList& hulls)
{
    ProfilerAutoObject marker(&gClipMarker, nullptr);
    bool cut = false;
    for (const DetailHull& hull : hulls)
    {
        const dynamic_array<int>& values = hull.m_DataValues;
        // Pieces inherit the data value of the polygon they came from, so later hulls that list it
        // still cut them.
        cut |= ClipByHull(hull.m_Planes,
                          [&values](int data) { return std::find(values.begin(), values.end(), data) != values.end(); });
    }
    return cut;
}

void DynamicMesh::RemoveDegeneratePolygons()
{
    const float limit = 0.01F * m_Tolerance;
    for (size_t index = 0; index < m_Polygons.size();)
    {
        const Poly& poly = m_Polygons[index];
        const int count = poly.m_VertexCount;
        bool degenerate = count < 3;
        if (!degenerate)
        {
            const Vector3f& origin = m_Vertices[poly.m_VertexIDs[0]];
            float area = 0.0F;
            float extent = 0.0F;
            for (int k = 1; k < count; ++k)
                extent = std::max(extent, SqrMagnitude(m_Vertices[poly.m_VertexIDs[k]] - origin));
            for (int k = 2; k < count; ++k)
            {
                const Vector3f u = m_Vertices[poly.m_VertexIDs[k - 1]] - origin;
                const Vector3f w = m_Vertices[poly.m_VertexIDs[k]] - origin;
                area += u.z * w.x - u.x * w.z;
            }
            // The area sum is twice the signed x-z area, so flipped and NaN polygons fail the
            // first test. The second compares area over the longest distance from vertex 0 with
            // limit, avoiding a square root. With tolerance 0.1, limit is 0.001: a doubled area of
            // 0.005 over a length of 10 gives 0.0005, and the polygon goes.
            degenerate = !(area > 0.0F) || limit * limit * extent >= area * area;
        }
        if (degenerate)
            CollapsePolygonUnordered(index);
        else
            ++index;
    }
}

void DynamicMesh::RemoveDegenerateEdges()
{
    for (size_t index = 0; index < m_Polygons.size();)
    {
        Poly& poly = m_Polygons[index];
        int k = 0;
        while (k < poly.m_VertexCount && poly.m_VertexCount > 0)
        {
            // The first vertex is compared with the last, so a repeat across the end is found too.
            // After a removal k stays, because the next index has moved into its place: 4, 4, 7, 9
            // becomes 4, 7, 9.
            const int previous = Wrap(k - 1, poly.m_VertexCount);
            if (poly.m_VertexCount > 1 && poly.m_VertexIDs[k] == poly.m_VertexIDs[previous])
            {
                for (int m = k; m + 1 < poly.m_VertexCount; ++m)
                    poly.m_VertexIDs[m] = poly.m_VertexIDs[m + 1];
                --poly.m_VertexCount;
            }
            else
                ++k;
        }
        if (poly.m_VertexCount <= 2)
            RemovePolygonUnordered(index);
        else
            ++index;
    }
}

void DynamicMesh::RemoveUnusedVertices()
{
    dynamic_array<int> remap(kMemTempAlloc);
    remap.resize_initialized(m_Vertices.size(), -1);
    dynamic_array<Vector3f> compacted(kMemTempAlloc);
    compacted.reserve(m_Vertices.size());
    for (Poly& poly : m_Polygons)
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            int& slot = remap[poly.m_VertexIDs[k]];
            if (slot == -1)
            {
                // Vertices are renumbered in order of first use, and remap makes polygons that
                // shared an old index share the new one.
                slot = (int)compacted.size();
                compacted.push_back(m_Vertices[poly.m_VertexIDs[k]]);
            }
            poly.m_VertexIDs[k] = (uint16_t)slot;
        }
    // The contents are assigned into the same array object, because the welder holds a reference
    // to it.
    m_Vertices = compacted;
}

// Finds shared edges in two passes. Neighbours with the same winding walk a common edge in
// opposite directions, so the first pass records it where the indices ascend and the second
// matches it where they descend. Polygon 0 with 3 to 7 and polygon 1 with 7 to 3 give one record.
// Records are chained by their lower vertex, with next running parallel to edges.
void DynamicMesh::BuildEdgeConnections(dynamic_array<Edge>& edges) const
{
    edges.clear();
    dynamic_array<int> first(kMemTempAlloc), next(kMemTempAlloc);
    first.resize_initialized(m_Vertices.size(), -1);
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        const Poly& poly = m_Polygons[p];
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            const uint16_t a = poly.m_VertexIDs[k];
            // Edge k runs from vertex k to vertex k + 1 here, unlike in Subtract, where edge e
            // ends at vertex e.
            const uint16_t b = poly.m_VertexIDs[(k + 1) % poly.m_VertexCount];
            if (a >= b)
                continue;
            Edge edge = {{a, b}, {(uint16_t)p, kNone}, {(uint16_t)k, kNone}};
            next.push_back(first[a]);
            first[a] = (int)edges.size();
            edges.push_back(edge);
        }
    }
    for (size_t p = 0; p < m_Polygons.size(); ++p)
    {
        const Poly& poly = m_Polygons[p];
        for (int k = 0; k < poly.m_VertexCount; ++k)
        {
            const uint16_t a = poly.m_VertexIDs[k];
            const uint16_t b = poly.m_VertexIDs[(k + 1) % poly.m_VertexCount];
            if (a <= b)
                continue;
            for (int e = first[b]; e != -1; e = next[(size_t)e])
            {
                Edge& edge = edges[(size_t)e];
                if (edge.m_Vert[1] == a)
                {
                    edge.m_Poly[1] = (uint16_t)p;
                    edge.m_PolyEdge[1] = (uint16_t)k;
                    break;
                }
            }
        }
    }
}

void DynamicMesh::ConnectPolygons()
{
    dynamic_array<Edge> edges(kMemTempAlloc);
    BuildEdgeConnections(edges);
    for (const Edge& edge : edges)
    {
        if (edge.m_Poly[1] == kNone)
            continue;
        // Links are stored as index plus one, since zero means no neighbour: polygon 0 is written
        // as 1. The polygon limit of 0xFFFE keeps the sum inside 16 bits.
        m_Polygons[edge.m_Poly[0]].m_Neighbours[edge.m_PolyEdge[0]] = (uint16_t)(edge.m_Poly[1] + 1);
        m_Polygons[edge.m_Poly[1]].m_Neighbours[edge.m_PolyEdge[1]] = (uint16_t)(edge.m_Poly[0] + 1);
    }
}

void DynamicMesh::FindNeighbors()
{
    ProfilerAutoObject marker(&gNeighborsMarker, nullptr);
    // The order matters. Collapsing slivers can leave repeated indices in other polygons, which
    // the edge step removes; both steps can orphan vertices, which are then compacted; and links
    // are made last, when polygon and vertex indices no longer change.
    RemoveDegeneratePolygons();
    RemoveDegenerateEdges();
    RemoveUnusedVertices();
    ConnectPolygons();
}
