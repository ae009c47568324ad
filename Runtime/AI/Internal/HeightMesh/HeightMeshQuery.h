#pragma once
// Snaps heights to the walkable surface: the highest baked height-mesh
// triangle or registered terrain a little above and below a position.
// Queries are const and may run on workers (terrain data is looked up under
// the object-creation lock); registering data must not overlap them.
#include "Runtime/AI/Internal/HeightMesh/HeightMeshData.h"

#include <map>
#include <vector>

class HeightMeshQuery
{
public:
    // A registered data set: the height meshes that passed the checks and
    // the set's terrains, both pointing into the loaded data.
    struct HeightData
    {
        std::vector<const HeightMeshData*> meshes;
        const HeightmapData* heightmaps = nullptr;
        size_t heightmapCount = 0;
    };

    HeightMeshQuery();
    virtual ~HeightMeshQuery();

    void Init(float probeOffset, float queryHalfSize);
    // A mesh with an index past its vertices or a node reaching outside its
    // nodes or triangles is left out; the rest are registered.
    void AddHeightData(int key, const dynamic_array<HeightMeshData>* heightMeshes,
                       const dynamic_array<HeightmapData>* heightmaps);
    void RemoveHeightData(int key);
    bool HasHeightData() const { return !m_dataSets.empty(); }

    bool SetPositionHeight(float* position) const;
    bool GetGeometryHeight(const float* probe, float* height) const;
    bool GetTerrainHeight(const float* probe, float* height) const;

    float GetProbeOffset() const { return m_probeOffset; }
    float GetQueryHalfSize() const { return m_queryHalfSize; }
    static bool IsHeightMeshUsable(const HeightMeshData& mesh);

private:
    float MeshHeight(const HeightMeshData& mesh, const float* probe, float best) const;

    std::map<int, HeightData> m_dataSets;
    float m_probeOffset;
    float m_queryHalfSize;
};

// The part of a convex polygon where normal . (x, z) + offset >= 0 (normal
// given in x and z); returns the vertices written.
int ClipPoly(const float* polygon, int count, float* out, const float* normal, float offset);
// The highest point of triangle abc over the square of half side r around
// the point in x and z; false when the triangle misses the square.
bool ClosestHeightPointTriangle(const float* point, float r, const float* a, const float* b, const float* c, float& height);
