#pragma once
// Test-only writer of navigation tile blobs: grids of squares or triangles
// over a height function, or hand-placed polygons; detail meshes as one fan
// per polygon or given triangles; an optional bounding-volume tree; portal
// codes on the tile border; native or foreign byte order.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class dtNavMesh;
struct dtNavMeshParams;

struct NavTilePolygon
{
    std::vector<uint16_t> vertices;
    // One code per edge; left empty, ConnectPolygons works them out.
    std::vector<uint16_t> neighbours;
    uint32_t flags = 1;
    uint8_t area = 0;
    // Extra detail vertices (x, y, z each) and triangles over polygon
    // vertices (below the polygon's count) and extra ones (above).
    std::vector<float> detailVertices;
    std::vector<std::array<uint16_t, 3>> detailTriangles;
};

typedef std::function<float(float x, float z)> NavHeightFunction;

class NavTileBuilder
{
public:
    NavTileBuilder(int tileX, int tileY, float tileSize);

    int AddVertex(float x, float y, float z);
    int AddPolygon(const std::vector<int>& vertices, uint32_t flags = 1, uint8_t area = 0);
    // A flat square polygon from (x0, z0) to (x1, z1) in the tile winding:
    // edges left, top, right, bottom.
    int AddSquare(float x0, float z0, float x1, float z1, float y = 0.0F);
    NavTilePolygon& Polygon(int index) { return m_polygons[(size_t)index]; }
    int PolygonCount() const { return (int)m_polygons.size(); }

    // cells x cells squares (two triangles each when asked) over the tile,
    // vertex heights from the function (flat at 0 when empty).
    void AddGrid(int cells, bool triangles, const NavHeightFunction& height = NavHeightFunction());
    // Neighbour codes for edges still without: the polygon across a shared
    // edge, a portal towards the side for an edge on the tile border (when
    // portals are wanted), else 0.
    void ConnectPolygons(bool portals = true);

    bool withTree = true;
    // Scale to tree coordinates; 0 picks one from the tile's extent.
    float treeQuantFactor = 0.0F;

    std::vector<unsigned char> Build() const;
    // The same blob in the other byte order.
    std::vector<unsigned char> BuildForeign() const;

    float MinX() const { return m_tileX * m_tileSize; }
    float MinZ() const { return m_tileY * m_tileSize; }

private:
    std::vector<unsigned char> Write(bool foreign) const;

    int m_tileX, m_tileY;
    float m_tileSize;
    std::vector<float> m_vertices;
    std::vector<NavTilePolygon> m_polygons;
};

// A copy in the navigation allocator's memory, for tiles the mesh frees.
unsigned char* NavBlobCopy(const std::vector<unsigned char>& blob);

// A mesh over hand-made tiles; keeps each blob alive while the mesh lives.
struct NavTestMesh
{
    explicit NavTestMesh(const dtNavMeshParams& params);
    ~NavTestMesh();
    NavTestMesh(const NavTestMesh&) = delete;
    NavTestMesh& operator=(const NavTestMesh&) = delete;

    // Adds the builder's blob (or the given one) on the layer; the mesh's status.
    uint32_t Add(const NavTileBuilder& builder, int layer = 0, uint64_t* ref = nullptr);
    uint32_t AddBlob(std::vector<unsigned char> blob, int layer = 0, uint64_t* ref = nullptr);

    dtNavMesh* mesh = nullptr;
    std::vector<std::vector<unsigned char>*> blobs;
};

// Mesh parameters with the given tile size and stitching height tolerance.
dtNavMeshParams NavTestParams(float tileSize, float cellSize = 0.2F, float walkableRadius = 0.5F, float walkableClimb = 0.5F);

// A tilesX x tilesY mesh of grid tiles; owns the blobs it hands to the mesh.
struct NavGridMesh
{
    int tilesX = 1, tilesY = 1;
    float tileSize = 10.0F;
    int cells = 4;
    bool triangles = false;
    NavHeightFunction height;
    float walkableRadius = 0.5F, walkableClimb = 0.5F, cellSize = 0.2F;

    std::vector<std::vector<unsigned char>> blobs;
    dtNavMesh* mesh = nullptr;

    NavGridMesh() = default;
    NavGridMesh(int tilesX, int tilesY, float tileSize, int cells);
    ~NavGridMesh();
    NavGridMesh(const NavGridMesh&) = delete;
    NavGridMesh& operator=(const NavGridMesh&) = delete;

    dtNavMeshParams Params() const;
    std::vector<unsigned char> BuildTile(int x, int y) const;
    // Creates the mesh and adds every tile; false when any step fails.
    bool Create();
};
