#pragma once
// What the navigation data, manager, query and scene suites share: data
// assets filled with tiles from the tile builder, and the bake parameters
// those tiles are made for.
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <vector>

namespace navtest
{
    typedef std::vector<unsigned char> Blob;

    // Tiles 10 units wide for agents of radius 0.5, height 2, climb 0.5.
    inline NavMeshParams Params(float tileSize = 10.0F, float walkableRadius = 0.5F)
    {
        return NavMeshParams{tileSize, 2.0F, walkableRadius, 0.5F, 0.2F};
    }

    // A flat tile of cells x cells squares at grid (x, y), portals on its
    // borders; in the other byte order when asked.
    inline Blob GridTile(int x, int y, int cells = 4, bool foreign = false, float tileSize = 10.0F)
    {
        NavTileBuilder builder(x, y, tileSize);
        builder.AddGrid(cells, false);
        builder.ConnectPolygons(true);
        return foreign ? builder.BuildForeign() : builder.Build();
    }

    inline void SetTiles(NavMeshData& data, const std::vector<Blob>& tiles)
    {
        NavMeshData::TileArray& stored = data.EditNavMeshTiles();
        stored.resize_initialized(tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i)
            stored[i].m_MeshData.assign(tiles[i].data(), tiles[i].data() + tiles[i].size());
    }

    inline std::vector<unsigned char> Bytes(const NavMeshTileData& tile)
    {
        return std::vector<unsigned char>(tile.m_MeshData.begin(), tile.m_MeshData.end());
    }

    inline NavMeshData* FillData(NavMeshData* data, const std::vector<Blob>& tiles, const NavMeshParams& params = Params(),
                                 const char* name = "Nav")
    {
        data->SetName(name);
        data->SetNavMeshParams(params);
        SetTiles(*data, tiles);
        return data;
    }

    struct NavDataFixture : TestFixtureBase
    {
        // Destroyed at tear-down.
        NavMeshData* MakeData(const std::vector<Blob>& tiles, const NavMeshParams& params = Params(),
                              const char* name = "Nav")
        {
            return FillData(NewTestObject<NavMeshData>(true), tiles, params, name);
        }
    };
}
