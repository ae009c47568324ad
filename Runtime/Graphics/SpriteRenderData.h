#pragma once
// What drawing needs of a sprite: its textures, the pixels it covers in
// them, packing settings, the transform from mesh positions back to texture
// pixels, and the counted vertex and index block. Draw code reads it without
// the sprite asset itself.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/SharedSpriteRenderData.h"
#include "Runtime/Graphics/SpriteStoredRect.h"
#include "Runtime/Geometry/SpriteOutlineSource.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector4.h"
#include <cstdint>

class ChannelAssigns;
class Texture2D;

enum SpriteMeshType
{
    kSpriteMeshTypeFullRect = 0,
    kSpriteMeshTypeTight = 1,
};

// Bits of SpriteRenderData::settingsRaw.
enum
{
    kSpriteSettingPacked = 1u << 0,
    kSpriteSettingPackingMode = 1u << 1,
    kSpriteSettingRotationShift = 2,
    kSpriteSettingRotationMask = 0xFu << kSpriteSettingRotationShift,
    kSpriteSettingMeshTight = 1u << 6,
};

class SpriteRenderData
{
public:
    SpriteRenderData();
    // Copies share the block.
    SpriteRenderData(const SpriteRenderData& other);
    SpriteRenderData& operator=(const SpriteRenderData& other);
    ~SpriteRenderData();

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The block with one more reference; the caller releases it.
    SharedSpriteRenderData* AcquireSharedData();
    // Read-only view; replacing goes through the setters.
    const SharedSpriteRenderData* GetSharedData() const { return m_Data; }
    // Makes the block private to this record when someone else holds it.
    void UnshareData();

    void SetVertices(const SpriteVertex* vertices, size_t count);
    void SetIndices(const uint16_t* indices, size_t count);
    // Pixel positions relative to rect's lower-left corner become units
    // relative to the pivot; texture coordinates are left to the caller.
    void SetVerticesFromPixels(const Vector2f* pixels, size_t count, const Rectf& rect, const Vector2f& offset,
                               float pixelsToUnits);
    void ClearGeometry();

    void SetDirty() { m_UVDirty = true; }
    bool IsUVDirty() const { return m_UVDirty; }
    // Nothing while the texture is missing: the flag stays set.
    void CalculateUVsIfNeeded(bool force, const Vector2f& sourcePivot, const Rectf& rect);

    void GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits);
    // Traced from the texture's alpha, or triangulated from outlines for a
    // polygon sprite; outRect is relative to rect.
    void GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits, unsigned extrude, Rectf* outRect,
                          bool isPolygon, const OutlinePathList* outlines);

    uint32_t GetPackingRotation() const { return (settingsRaw & kSpriteSettingRotationMask) >> kSpriteSettingRotationShift; }

    PPtr<Texture2D> texture;
    PPtr<Texture2D> alphaTexture;
    Rectf textureRect;
    Vector2f textureRectOffset;
    uint32_t settingsRaw = 0;
    Vector4f uvTransform = Vector4f(1.0F, 0.0F, 1.0F, 0.0F);

private:
    void RecalculateUVs(const Texture2D& texture, const Vector2f& sourcePivot, const Rectf& rect);
    dynamic_array<SpriteVertex>& WritableVertices();
    dynamic_array<uint16_t>& WritableIndices();

    bool m_UVDirty = true;
    SharedSpriteRenderData* m_Data;
};

// The vertex channels a sprite gives a shader: position, colour and first
// texture coordinate always, normal and tangent when the shader reads them.
uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels);

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    if (transfer.IsReading())
    {
        UnshareData();
        m_Data->vertices.clear();
        m_Data->indices.clear();
    }
    transfer.Transfer(m_Data->vertices, "vertices");
    transfer.Transfer(m_Data->indices, "indices");
    transfer.Align();
    SpriteStoredRect storedRect(textureRect);
    transfer.Transfer(storedRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}
