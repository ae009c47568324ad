#pragma once
// The surface layers of one terrain asset and how strongly each covers each
// point: alpha maps (four layers per texture, one per channel R, G, B, A),
// the base map that shows all layers blended at a coarse scale, and the
// specular-metallic map built with it. Main thread, except the build of the
// base map that loading runs on its own thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class TerrainData;
class Texture2D;

struct SplatPrototype
{
    DECLARE_SERIALIZE(SplatPrototype)

    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);
    // x, y, z: specular colour; w: metallic value.
    Vector4f specularMetallic = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float smoothness = 0.0f;
};

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner);
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    DECLARE_SERIALIZE(SplatDatabase)

    // Life cycle, called by the asset.
    void AwakeFromLoadThreaded();
    void AwakeFromLoad(int mode);
    void CheckConsistency();
    bool DidCreateOnLoadingThread() const;
    void MainThreadCleanup();

    // Settings.
    void Init(int alphamapResolution, int baseMapResolution);
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    int GetColorSpace() const { return m_ColorSpace; }
    void SetMaterialRequiresMetallic(bool value);
    void SetMaterialRequiresSmoothness(bool value);
    bool GetMaterialRequiresMetallic() const { return m_MaterialRequiresMetallic; }
    bool GetMaterialRequiresSmoothness() const { return m_MaterialRequiresSmoothness; }
    bool IsBasemapDirty() const { return m_BaseMapDirty; }
    // The flag alone; the next RecalculateBasemapIfDirty acts on it.
    void SetBasemapDirty(bool dirty) { m_BaseMapDirty = dirty; }

    void SetSplatPrototypes(const dynamic_array<SplatPrototype>& layers);
    const dynamic_array<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    int GetDepth() const { return int(m_Splats.size()); }
    const dynamic_array<PPtr<Texture2D> >& GetAlphaTextures() const { return m_AlphaTextures; }
    int GetAlphaTextureCount() const { return int(m_AlphaTextures.size()); }

    // Weights: n values per texel, n the layer count, row-major with rows
    // along terrain Z. Negative or empty rectangles do nothing.
    void GetAlphamaps(int x, int y, int width, int height, float* out);
    void SetAlphamaps(int x, int y, int width, int height, const float* in);
    // All weights as bytes, A x A x n (A the alpha-map resolution, which a
    // first alpha map of another width corrects).
    void GetAlphamaps(dynamic_array<uint8_t>& out, bool onMainThread);
    // Null for a null reference and for an index outside the array.
    Texture2D* GetAlphaTexture(int index);
    bool CheckAlphamaps(bool onMainThread);

    // Base map.
    void RecalculateBasemap(bool onLoadingThread);
    void RecalculateBasemapIfDirty();
    bool CheckResourcesAvailable();
    void UploadBasemap();
    Texture2D* GetBasemap();
    Texture2D* GetSpecularMetallicMap();

    Texture2D* AllocateAlphamap(const ColorRGBAf& fill);

private:
    int OwnerInstanceID() const;
    // The alpha map of an entry for a rectangle of weights, or null (logged
    // when it does not resolve).
    Texture2D* AlphamapForRectangle(int index, int width, int height, bool writing);
    // The texture at that side, made or resized; null when that fails.
    Texture2D* CreateOrResize(TerrainTextures::BuiltTexture& texture, int size, bool onLoadingThread);

    dynamic_array<SplatPrototype> m_Splats;
    dynamic_array<PPtr<Texture2D> > m_AlphaTextures;
    TerrainTextures::BuiltTexture m_BaseMap;
    TerrainTextures::BuiltTexture m_SpecularMetallicMap;
    TerrainData* m_Owner;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    int m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;
    bool m_BaseMapDirty = true;
};
