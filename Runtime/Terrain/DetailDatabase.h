#pragma once
// The detail objects of one terrain asset (grass and small meshes): their
// prototypes and the coverage map, m_PatchCount x m_PatchCount patches of
// m_PatchSamples x m_PatchSamples cells, each patch listing the prototypes
// present and, per layer, one instance count per cell. Main thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Mesh;
class TerrainData;
class Texture2D;
class TreeDatabase;
namespace Norvo
{
    class GameObject;
}

enum DetailRenderMode
{
    kDetailBillboard = 0,
    kDetailMeshLit = 1,
    kDetailMeshGrass = 2,
};

// A stored random rotation: a vector element that marks its own node as
// stored vectors are marked, which a plain Vector3f element cannot.
struct DetailRandomRotation
{
    static const char* GetTypeString() { return "Vector3f"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    Vector3f value;
};

struct DetailPatch
{
    DECLARE_SERIALIZE_NO_PPTR(DetailPatch)

    AABB bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    bool dirty = false;
    dynamic_array<uint8_t> layerIndices;
    // layerIndices.size() x S^2 bytes: layer k, cell (cx, cy) at
    // k * S^2 + cy * S + cx.
    dynamic_array<uint8_t> numberOfObjects;
};

struct DetailPrototype
{
    DECLARE_SERIALIZE(DetailPrototype)

    PPtr<Norvo::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor = ColorRGBAf(67.0f / 255.0f, 249.0f / 255.0f, 42.0f / 255.0f, 1.0f);
    ColorRGBAf dryColor = ColorRGBAf(205.0f / 255.0f, 188.0f / 255.0f, 26.0f / 255.0f, 1.0f);
    float lightmapFactor = 1.0f;
    int renderMode = kDetailMeshGrass;
    int usePrototypeMesh = 0;

    // Prepared for mesh generation; never stored.
    dynamic_array<Vector3f> vertices;
    dynamic_array<Vector3f> normals;
    dynamic_array<Vector2f> uvs;
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<uint16_t> triangles;
};

class DetailDatabase
{
public:
    enum
    {
        kMaxPatchCount = 10000,
        kMinPatchSamples = 8,
        kMaxPatchSamples = 1000,
    };
    // The most patches one map may hold (1024 per side): the per-side limit
    // alone would allow 10^8 patch records, gigabytes before any coverage.
    static const int64_t kMaxTotalPatches = int64_t(1) << 20;

    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    DECLARE_SERIALIZE(DetailDatabase)

    // Life cycle, called by the asset. The loading-thread half may pack the
    // atlas image from the stored source textures; the main-thread half
    // prepares the prototypes and completes or builds the atlas.
    void AwakeFromLoadThreaded();
    void AwakeFromLoad(int mode);
    void MainThreadCleanup();
    // Removes layers that name no prototype, logging each index once.
    void ValidateDetails();

    // Resolution and patches; all coverage is lost, nothing is notified.
    // A resolution per patch of 0 or less gives no patches; so does one
    // needing more than kMaxTotalPatches (logged).
    void SetDetailResolution(int detailResolution, int resolutionPerPatch);
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    int GetWidth() const { return m_PatchCount * m_PatchSamples; }
    int GetHeight() const { return m_PatchCount * m_PatchSamples; }
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;
    void ResetDirtyDetails();
    void SetDirty() {}
    const dynamic_array<DetailPatch>& GetPatches() const { return m_Patches; }

    // Coverage over rectangles in detail coordinates; buffers hold
    // width x height values, (i, j) at i + j * width.
    int GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const;
    void GetLayer(int xBase, int yBase, int width, int height, int detailIndex, int* out) const;
    void SetLayer(int xBase, int yBase, int width, int height, int detailIndex, const int* values);
    int AddLayerIndex(int detailIndex, DetailPatch& patch);
    void RemoveLocalLayerIndex(int position, DetailPatch& patch);

    // Prototypes. Setting them prepares them and tells the users (8);
    // coverage naming removed prototypes stays.
    const dynamic_array<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    void SetDetailPrototypes(const dynamic_array<DetailPrototype>& prototypes);
    void RemoveDetailPrototype(int index);
    bool NeedsPrototypeRefresh() const { return m_NeedsPrototypeRefresh; }
    void SetDetailPrototypesDirty() { m_NeedsPrototypeRefresh = true; }
    void UpdateDetailPrototypesIfDirty();
    // Rebuilds every prototype's prepared mesh (a grass quad for a texture,
    // the prefab's mesh otherwise; emptied when neither can be had) and
    // packs their textures into the atlas, remapping their uvs into it.
    void RefreshPrototypes();
    Texture2D* GetDetailAtlas() const { return m_DetailAtlas.Get(); }
    // The atlas was packed on the loading thread and is not registered yet.
    bool DidThreadedLoadCreateTextureAtlas() const;

    // Patch meshes: one mesh of every instance of one render mode in patch
    // (patchX, patchY), terrain-local, at most kMaxPatchVertices vertices so
    // that 16-bit indices hold. Null when the patch has none; the caller
    // owns the mesh. The same inputs always give the same mesh.
    enum { kMaxPatchVertices = 65000 };
    Mesh* BuildMesh(int patchX, int patchY, const Vector3f& size, int mode, float density);
    // The totals a build of the patch may produce; warns once for each layer
    // that exceeds the room left and counts only what fits.
    void ComputeVertexAndTriangleCount(const DetailPatch& patch, int mode, float density, int& vertexCount,
                                       int& indexCount) const;
    // Fills the mesh, never past the given totals.
    void GenerateMesh(Mesh& mesh, int patchX, int patchY, const Vector3f& size, int mode, float density, int vertexCount,
                      int indexCount);

    // Waving grass.
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    void SetWavingGrassTint(const ColorRGBAf& tint) { m_WavingGrassTint = tint; }
    void SetWavingGrassStrength(float value) { m_WavingGrassStrength = value; }
    void SetWavingGrassAmount(float value) { m_WavingGrassAmount = value; }
    void SetWavingGrassSpeed(float value) { m_WavingGrassSpeed = value; }
    const dynamic_array<PPtr<Texture2D> >& GetPreloadTextureAtlasData() const { return m_PreloadTextureAtlasData; }
    dynamic_array<PPtr<Texture2D> >& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }

    // After a read: patches that do not agree with the patch count and
    // samples lose their layers (logged).
    void ValidateAfterRead();

private:
    struct PatchRange;
    // textures[i]: what prototype i draws with, or null.
    void RefreshPrototypesStep1(Texture2D** textures);
    void CreateTextureAtlas(Texture2D** textures, Rectf* rects, int count, bool upload);
    void RelocateProtoUVFromRects(const Rectf* rects, size_t rectCount);
    void GenerateTextureAtlasThreaded();
    bool PatchRangeFor(int xBase, int yBase, int width, int height, int px, int py, PatchRange& range) const;
    // visit(range, patch index) for each patch the rectangle touches.
    template<class Visit>
    void ForEachTouchedPatch(int xBase, int yBase, int width, int height, Visit visit) const;
    int OwnerInstanceID() const;

    bool m_NeedsPrototypeRefresh = true;
    dynamic_array<DetailPatch> m_Patches;
    dynamic_array<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    dynamic_array<DetailRandomRotation> m_RandomRotations;
    TerrainTextures::BuiltTexture m_DetailAtlas;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0.0f);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    dynamic_array<PPtr<Texture2D> > m_PreloadTextureAtlasData;
    // One rectangle per preload entry from the loading-thread atlas build,
    // consumed by the next refresh; empty otherwise.
    dynamic_array<Rectf> m_AtlasRectsFromLoad;
    // Re-seeded for every cell by mesh generation.
    Rand m_PlacementRandom;
};
