#pragma once
// What a tree renderer keeps for its LOD-group trees: per prototype the
// mesh renderers of the group with the levels that list them, the wind and
// billboard assets; per tree with wind its wind state and sheets; the scene
// nodes of their per-tree renderers. Included by the renderer's sources.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

class BillboardAsset;
class ShaderPropertySheet;
struct SpeedTreeLocalWind;

struct TreeRendererLODInfo
{
    // Instance ID of a mesh renderer of the group.
    int renderer = 0;
    Matrix4x4f localMatrix;
    // Bit j: listed in level j.
    uint32_t mask = 0;
};

struct TreePrototypeLODInfo
{
    TreePrototypeLODInfo() : renderers(kMemTerrain) {}
    dynamic_array<TreeRendererLODInfo> renderers;
    PPtr<SpeedTreeWindAsset> windAssetReference;
    SpeedTreeWindAsset* windAsset = nullptr;
    PPtr<BillboardAsset> billboardAssetReference;
    BillboardAsset* billboardAsset = nullptr;
};

struct LODTreeInstanceData
{
    enum
    {
        kWindTicked = 1,
        kHadWind = 2,
    };

    // Full layout for the mesh sheet, reduced for the billboard's; only
    // sheets still empty are laid out.
    void PrepareWindProperties();
    void ReleaseWindProperties();

    uint16_t flags = 0;
    // A terrain may hold more than 65,535 prototypes.
    uint32_t prototypeIndex = 0;
    // World bounds, where the tree takes its wind.
    AABB bounds;
    SpeedTreeWindAsset* windAsset = nullptr;
    SpeedTreeLocalWind* localWind = nullptr;
    SpeedTreeWindTimes times;
    // Reference counted; shared by every renderer of the tree.
    ShaderPropertySheet* meshWindSheet = nullptr;
    ShaderPropertySheet* billboardWindSheet = nullptr;
};

struct TreeLODTrees
{
    TreeLODTrees() : data(kMemTerrain), nodes(kMemTerrain), bounds(kMemTerrain), disabled(kMemTerrain) {}

    std::vector<TreePrototypeLODInfo> prototypes;
    dynamic_array<LODTreeInstanceData> data;
    // A tree's nodes are consecutive, from its first-node entry on.
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
    dynamic_array<bool> disabled;
};
