#pragma once
// The ground surface of one source tile as carving uses it: the tile's
// detail triangles per polygon (relative to the tile origin), trees over the
// polygons with many triangles, and the three uses: heights for new
// vertices, the detail hulls where obstacles meet the ground, and new
// detail triangles for cut polygons. Used inside one carve job.
#include "Runtime/AI/Internal/Obstacles/DynamicMesh.h"

#include <memory>

struct dtTileHeader;
struct dtPoly;
struct dtDetailMesh;
struct dtDetailTriangle;

// The sections of a validated tile blob, read in place.
struct CarveSourceTile
{
    const dtTileHeader* header = nullptr;
    const float* verts = nullptr;
    const dtPoly* polys = nullptr;
    const dtDetailMesh* detailMeshes = nullptr;
    const float* detailVerts = nullptr;
    const dtDetailTriangle* detailTris = nullptr;
};

// False for a blob the mesh would refuse.
bool ReadCarveSourceTile(CarveSourceTile& tile, const unsigned char* data, size_t size);

struct DetailMeshPoly
{
    int firstVertex;
    int vertCount; // polygon vertices, then detail vertices
    int firstTriangle;
    int triCount;
    int firstNode;
    int nodeCount; // 0: no tree
};

struct DetailMeshBVNode
{
    float bmin[3];
    float bmax[3];
    int index; // leaf: triangle within the polygon; inner: minus the nodes below
};

struct DetailMesh
{
    dynamic_array<Vector3f> m_Verts{kMemTempAlloc};
    dynamic_array<uint16_t> m_Tris{kMemTempAlloc}; // four per triangle
    dynamic_array<DetailMeshPoly> m_Polys{kMemTempAlloc};
    dynamic_array<DetailMeshBVNode> m_Nodes{kMemTempAlloc};
};

void BuildDetailMesh(DetailMesh& detail, const CarveSourceTile& tile, const Vector3f& origin);
// One tree over items[first .. end - 1] (sorted in place), depth first.
void Subdivide(dynamic_array<DetailMeshBVNode>& items, dynamic_array<DetailMeshBVNode>& nodes, int first, int end);

class QueryDetailBVTreeCallback
{
public:
    // Triangle numbers index DetailMesh::m_Tris (by four).
    virtual void process(const DetailMesh& detail, const DetailMeshPoly& poly, const int* triangles, int count) = 0;

protected:
    ~QueryDetailBVTreeCallback() = default;
};

// The polygon's triangles near the box (x and z), in batches of up to 32.
void QueryDetailBVTree(const DetailMesh& detail, const DetailMeshPoly& poly, const Vector3f& boxMin,
                       const Vector3f& boxMax, QueryDetailBVTreeCallback& callback);
// The ground height under the point on the polygon, or along its nearest
// edge; the point's own height with no triangle.
float PickDetailPolyHeight(const DetailMesh& detail, int polygon, const Vector3f& point);
// Re-heights the vertices of the cut polygons onto their source polygons.
void ProjectVertices(DynamicMesh& mesh, const DetailMesh& detail);
// The detail hulls of one obstacle's hull and query box, appended.
void BuildDetailHulls(DynamicMesh::DetailHullList& hulls, const dynamic_array<Plane>& hull, const Vector3f& boxMin,
                      const Vector3f& boxMax, const DetailMesh& detail, const CarveSourceTile& tile);

struct ClippedDetailMesh
{
    int polyIndex = -1;
    dynamic_array<Vector3f> m_Verts{kMemTempAlloc};
    dynamic_array<uint16_t> m_Indices{kMemTempAlloc};
};
typedef std::vector<std::unique_ptr<ClippedDetailMesh>> ClippedDetailMeshes;

// One slot per mesh polygon; filled for the cut polygons whose vertex count
// changed, in tile coordinates.
void ClipDetailMeshes(ClippedDetailMeshes& clipped, const DynamicMesh& mesh, const DetailMesh& detail,
                      const CarveSourceTile& tile, const Vector3f& origin, float tolerance);
