#pragma once
// The height field of one terrain asset: a square grid of 16-bit samples
// (raw 0..32766), their scale into terrain-local space, a pyramid of
// 17 x 17-sample patches with a geometric error and a height range each, and
// the physics height field built from the samples. Sample (x, y) is
// m_Heights[y + x * m_Height]: y (local Z) is the fast index.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class TerrainData;

// What a terrain collider is to the height map: told to rebuild its shape
// whenever the physics height field changes. The collider owns its node.
class HeightmapCollider
{
public:
    virtual void RecreateShapeFromHeightmap() = 0;

protected:
    ~HeightmapCollider() = default;
};
typedef ListNode<HeightmapCollider> HeightmapColliderNode;

// The neighbour terrains' data, so that normals match across seams: left
// -X, right +X, bottom -Z, top +Z, and the four corners a sample beyond both
// edges lies in. Each entry is an instance ID of a TerrainData (0 for none).
struct HeightmapNeighbors
{
    int left = 0, right = 0, bottom = 0, top = 0;
    int leftBottom = 0, leftTop = 0, rightBottom = 0, rightTop = 0;
};

class Heightmap
{
public:
    enum
    {
        kPatchSamples = 17,
        kMaxResolution = 2048 * 17,
        kMaxLevels = 11,
        // A damaged map is reset flat at its own level count, up to this one
        // unless its stored heights fill a larger one.
        kResetLevels = 3,
        kMaxHeight = 32766,
    };

    explicit Heightmap(TerrainData* owner);
    virtual ~Heightmap();
    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    DECLARE_SERIALIZE(Heightmap)

    // Queries.
    float GetHeight(int x, int y) const;
    int16_t GetRawHeight(int x, int y) const;
    void GetHeights(int xBase, int yBase, int width, int height, float* out) const;
    float GetInterpolatedHeight(float u, float v) const;
    Vector3f GetInterpolatedNormal(float u, float v) const;
    float GetSteepness(float u, float v) const;
    Vector3f GetSize() const;
    const Vector3f& GetScale() const { return m_Scale; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    float GetThickness() const { return m_Thickness; }
    int GetTotalPatchCount() const;
    int GetPatchIndex(int px, int py, int level) const;
    float GetMaximumHeightError(int px, int py, int level) const;
    AABB GetBounds(int px, int py, int level) const;
    AABB GetBounds() const;
    void GetPatchRegion(int index, int& px, int& py, int& patchesPerSide) const;
    void GetPatchData(int px, int py, int level, float* out289) const;
    void ExtractRawHeightData(dynamic_array<int16_t>& out, int xBase, int yBase, int width, int height) const;
    Vector3f CalculateNormalSobel(int x, int y) const;
    static int GetAdjustedSize(int resolution);
    // What SetResolution makes of a request: samples per side and levels.
    static int ResolutionForRequest(int resolution, int& levels);
    // 17 x 17 vertices, (i, j) at i * 17 + j, each output advanced by its
    // stride in bytes; null outputs are skipped.
    void FillPatchVertices(Vector3f* positions, size_t positionStride, Vector3f* normals, size_t normalStride,
                           float* uvs, size_t uvStride, int px, int py, int level,
                           const HeightmapNeighbors& neighbors) const;
    float GetHeightRespectingNeighbors(int x, int y, const HeightmapNeighbors& neighbors) const;
    Vector3f CalculateNormalSobelRespectingNeighbors(int x, int y, const HeightmapNeighbors& neighbors) const;

    const dynamic_array<int16_t>& GetRawHeights() const { return m_Heights; }
    const dynamic_array<float>& GetPrecomputedErrors() const { return m_PrecomputedError; }
    const dynamic_array<float>& GetMinMaxPatchHeights() const { return m_MinMaxPatchHeights; }

    // Changes; each tells the owner (flag 1, or 4 for delayed heights).
    void SetResolution(int resolution);
    void SetSize(const Vector3f& size);
    void SetThickness(float thickness);
    // width x height normalised values, in[j * width + i] to sample
    // (xBase + i, yBase + j).
    void SetHeights(int xBase, int yBase, int width, int height, const float* heights, bool delay);
    void PrecomputeError(int xBase, int yBase, int width, int height, bool delay);
    void RecomputeInvalidPatches(dynamic_array<int>& recomputed);
    void RecalculateMinMaxHeight(int px, int py, int level);
    float ComputeMaximumHeightError(int px, int py, int level) const;

    // Physics side: the field goes through the physics module, when one is
    // installed. After loading, the owner builds it and the colliders follow.
    void AwakeFromLoad();
    void CreatePhysics();
    void UpdatePhysics();
    void RecreateShapes();
    void CleanupPhysics();
    void* GetPxHeightField();
    bool HasPxHeightField() const { return m_PhysicsHeightField != nullptr; }

    // The colliders that use this map; each is told to rebuild its shape.
    void AddCollider(HeightmapColliderNode& node) { m_Colliders.push_back(node); }
    size_t GetColliderCount() const { return m_Colliders.size_slow(); }

    // After a read: sizes that do not agree give an empty map (logged).
    void ValidateAfterRead();

private:
    void Reallocate();
    // Samples of the square map of `levels` levels.
    static int64_t SquareSamples(int levels);
    int PatchOffset(int level) const;
    void NotifyOwner(int flags);
    void* BuildPhysicsHeightField();
    void ReleasePhysicsHeightField();
    int StorageIndexClamped(int64_t index) const;

    TerrainData* m_Owner;
    dynamic_array<int16_t> m_Heights;
    dynamic_array<float> m_PrecomputedError;
    dynamic_array<float> m_MinMaxPatchHeights;
    List<HeightmapColliderNode> m_Colliders;
    int m_Width = 0;
    int m_Height = 0;
    int m_Levels = 0;
    float m_Thickness = 1.0f;
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    void* m_PhysicsHeightField = nullptr;
};
