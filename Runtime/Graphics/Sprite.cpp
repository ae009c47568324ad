/*
 * Keeps a sprite's rectangle in its texture with its pivot, border and scale, and builds or
 * accepts the mesh for it. Initialize stores these and generates a tight mesh or a quad;
 * OverrideGeometry replaces the mesh with the caller's. m_RD holds the mesh and textureRect, the
 * covered part of the texture, which the padding and UV getters read. Sizes are kept in pixels,
 * and m_PixelsToUnits converts them for bounds and traced outlines. Geometry from callers and from
 * storage passes the same count and index check.
 */
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
    const float kSpriteDepthExtent = 0.1F;
    const float kSmallestTightSide = 32.0F;

    int CountForMessage(size_t count)
    {
        return int(std::min<size_t>(count, INT_MAX));
    }

    bool HasTextureData(const Texture2D* texture)
    {
        return texture != nullptr && texture->IsReadable() && texture->GetTexData() != nullptr;
    }

    // One axis of the bounds: the union of both corner values, so that a
    // negative size still gives a non-negative extent.
    void AxisRange(float center, float size, float& outCenter, float& outExtent)
    {
        // A size of -4 around 0 gives a = 2 and b = -2, hence low -2, high 2 and extent 2.
        const float a = center - size * 0.5F, b = center + size * 0.5F;
        const float low = std::min(a, b), high = std::max(a, b);
        outCenter = (low + high) * 0.5F;
        outExtent = (high - low) * 0.5F;
    }
}

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PixelsToUnits(100.0F), m_Extrude(0), m_IsPolygon(false)
{
}

void Sprite::RegisterClass()
{
    RegisterObjectClass<Sprite>(kClassConcrete);
}

void Sprite::InitializeClass()
{
    gSpriteReloadHook.Install(&Sprite::ReloadAll);
}

void Sprite::CleanupClass()
{
    // Removes the hook so that a later reload cannot call into a class already cleaned up.
    gSpriteReloadHook.Install(nullptr);
}

void Sprite::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_RD.CalculateUVsIfNeeded(false, GetSourcePivot(), m_Rect);
}

// The pivot's distance in pixels from the rectangle's centre; rect.x and rect.y cancel out. Width
// 100 with pivot.x 0.25 gives 25 - 50 = -25, and 0.5 gives 0.
Vector2f Sprite::PivotToOffset(const Rectf& rect, const Vector2f& pivot)
{
    return Vector2f(pivot.x * rect.width + rect.x - (rect.width * 0.5F + rect.x), pivot.y * rect.height + rect.y - (rect.height * 0.5F + rect.y));
}

void Sprite::Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, unsigned extrude,
                        SpriteMeshType meshType, const Vector4f& border, bool isPolygon, const OutlinePathList* outlines)
{
    m_Rect = rect;
    m_Offset = PivotToOffset(rect, pivot);
    m_PixelsToUnits = pixelsToUnits;
    m_Extrude = extrude;
    m_Border = border;
    m_IsPolygon = isPolygon;
    m_RD.texture = texture;

    // Polygon sprites are tight whatever their size or mesh type. Others need both sides at least
    // 32 pixels, the tight type and readable pixels, so a 31 x 200 rectangle gets a quad.
    const bool tight = isPolygon || (rect.width >= kSmallestTightSide && rect.height >= kSmallestTightSide &&
                                     meshType == kSpriteMeshTypeTight && HasTextureData(texture));
    if (tight)
    {
        // This area is relative to the rectangle and starts as all of it. GenerateFullMesh gets
        // its address and can change it; adding the rectangle's corner afterwards moves it to
        // texture coordinates.
        Rectf covered(0.0F, 0.0F, rect.width, rect.height);
        m_RD.GenerateFullMesh(m_Rect, m_Offset, pixelsToUnits, extrude, &covered, isPolygon, isPolygon ? outlines : nullptr);
        m_RD.textureRect = Rectf(covered.x + m_Rect.x, covered.y + m_Rect.y, covered.width, covered.height);
        m_RD.settingsRaw |= kSpriteSettingMeshTight;
    }
    else
    {
        m_RD.GenerateQuadMesh(m_Rect, m_Offset, pixelsToUnits);
        m_RD.textureRect = m_Rect;
        m_RD.settingsRaw = (m_RD.settingsRaw & ~uint32_t(kSpriteSettingMeshTight)) | ((uint32_t(meshType) & 1u) << 6);
    }
    // How far the covered area starts inside the rectangle. GetPadding and GetInnerUVs use it to
    // get back to the full rectangle, so it must be set after textureRect.
    m_RD.textureRectOffset = Vector2f(m_RD.textureRect.x - rect.x, m_RD.textureRect.y - rect.y);
    m_RD.SetDirty();
}

Vector2f Sprite::GetPivot() const
{
    return Vector2f(m_Rect.width * 0.5F + m_Offset.x, m_Rect.height * 0.5F + m_Offset.y);
}

Vector2f Sprite::GetSourcePivot() const
{
    const Rectf& covered = m_RD.textureRect;
    return Vector2f((covered.width * 0.5F + covered.x + m_Offset.x - covered.x) / covered.width,
                    (covered.height * 0.5F + covered.y + m_Offset.y - covered.y) / covered.height);
}

Vector4f Sprite::GetPadding(bool) const
{
    const Rectf& covered = m_RD.textureRect;
    const Vector2f& trimmed = m_RD.textureRectOffset;
    // The gaps at low x, low y, high x and high y between rectangle and covered area: with width
    // 100, trimmed.x 10 and covered.width 70, the high x gap is 100 - 80 = 20.
    return Vector4f(trimmed.x, trimmed.y, m_Rect.width - (trimmed.x + covered.width), m_Rect.height - (trimmed.y + covered.height));
}

Vector4f Sprite::GetOuterUVs(bool) const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0F, 0.0F, 1.0F, 1.0F);
    const float width = float(texture->GetGLWidth()), height = float(texture->GetGLHeight());
    const Rectf& covered = m_RD.textureRect;
    // Low corner, then high corner, as fractions of the texture: x 64 and width 128 in a 256-pixel
    // texture give 0.25 and 0.75.
    return Vector4f(covered.x / width, covered.y / height, (covered.x + covered.width) / width, (covered.y + covered.height) / height);
}

Vector4f Sprite::GetInnerUVs(bool) const
{
    const Texture2D* texture = m_RD.texture;
    if (texture == nullptr)
        return Vector4f(0.0F, 0.0F, 1.0F, 1.0F);
    const float width = float(texture->GetGLWidth()), height = float(texture->GetGLHeight());
    // Subtracting the trim gives the full rectangle's corner again, since the borders are measured
    // from its edges and not from the covered area.
    const float originX = m_RD.textureRect.x - m_RD.textureRectOffset.x;
    const float originY = m_RD.textureRect.y - m_RD.textureRectOffset.y;
    return Vector4f((originX + m_Border.x) / width, (originY + m_Border.y) / height, (originX + m_Rect.width - m_Border.z) / width,
                    (originY + m_Rect.height - m_Border.w) / height);
}

AABB Sprite::GetBounds(const Vector2f& offset) const
{
    // No scale, or none that is a number, would give infinite bounds to
    // culling: count one pixel per unit instead.
    const float pixelsToUnits = m_PixelsToUnits != 0.0F && std::isfinite(m_PixelsToUnits) ? m_PixelsToUnits : 1.0F;
    Vector3f center(0.0F, 0.0F, 0.0F), extent(0.0F, 0.0F, kSpriteDepthExtent);
    // The centre moves against the pivot offset, because the pivot sits at the given point: width
    // 200, offset -50 and 100 pixels per unit give centre offset.x + 0.5 and extent 1.
    AxisRange(offset.x - m_Offset.x / pixelsToUnits, m_Rect.width / pixelsToUnits, center.x, extent.x);
    AxisRange(offset.y - m_Offset.y / pixelsToUnits, m_Rect.height / pixelsToUnits, center.y, extent.y);
    return AABB(center, extent);
}

bool Sprite::CheckGeometryCounts(size_t vertexCount, const uint16_t* indices, size_t indexCount) const
{
    if (vertexCount > size_t(kMaxVertexCount))
    {
        ErrorStringObject(Format("Vertex array is too large. A sprite mesh may not have more than %d vertices.", kMaxVertexCount), this);
        return false;
    }
    if (indexCount % 3 != 0)
    {
        ErrorStringObject("Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3.", this);
        return false;
    }
    // An empty index list passes without indices being read. With no vertices, any index at all is
    // refused.
    for (size_t i = 0; i < indexCount; ++i)
    {
        if (indices[i] >= vertexCount)
        {
            ErrorStringObject(Format("Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: %d, "
                                     "VertexCount: %d.",
                                     CountForMessage(indexCount), CountForMessage(vertexCount)),
                              this);
            return false;
        }
    }
    return true;
}

bool Sprite::OverrideGeometry(const Vector2f* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount)
{
    // Both this check and the position check run before the first write, so a refusal leaves the
    // old mesh in place.
    if (!CheckGeometryCounts(vertexCount, indices, indexCount))
        return false;
    for (size_t i = 0; i < vertexCount; ++i)
    {
        // Written so that NaN fails too.
        const Vector2f& vertex = vertices[i];
        if (!(vertex.x >= 0.0F && vertex.x <= m_Rect.width && vertex.y >= 0.0F && vertex.y <= m_Rect.height))
        {
            ErrorStringObject(Format("Invalid vertex array. Some vertices are outside of the Sprite rectangle: (%f, %f).", m_Rect.width,
                                     m_Rect.height),
                              this);
            return false;
        }
    }
    m_RD.SetVerticesFromPixels(vertices, vertexCount, m_Rect, m_Offset, m_PixelsToUnits);
    m_RD.CalculateUVsIfNeeded(true, GetSourcePivot(), m_Rect);
    m_RD.SetIndices(indices, indexCount);
    return true;
}

void Sprite::RefuseInconsistentStoredGeometry()
{
    const SharedSpriteRenderData& data = *m_RD.GetSharedData();
    // Stored data can hold an index past its vertices; such a mesh is dropped whole after the
    // error is logged, so later users do not index outside the vertex array.
    if (!CheckGeometryCounts(data.vertices.size(), data.indices.data(), data.indices.size()))
        m_RD.ClearGeometry();
}

void Sprite::GenerateOutline(float detail, uint8_t alphaTolerance, bool holeDetection, OutlinePathList& paths, int extrude)
{
    // A polygon sprite's outline comes from its mesh as one path, so detail, tolerance, hole
    // detection and extrude have no effect here.
    if (m_IsPolygon)
    {
        paths.resize(1, OutlinePath(kMemDynamicArray));
        SharedSpriteRenderData* data = m_RD.AcquireSharedData();
        GenerateOutlineFromMeshData(data->indices, data->vertices, paths[0]);
        data->Release();
        return;
    }

    SpriteOutlineSettings settings;
    settings.pixelsToUnits = m_PixelsToUnits;
    settings.rect = m_Rect;
    settings.offset = m_Offset;
    settings.detail = detail;
    settings.alphaTolerance = alphaTolerance;
    settings.holeDetection = holeDetection;
    // A negative extrude means the sprite's own value.
    settings.extrude = extrude < 0 ? m_Extrude : unsigned(extrude);
    SpriteOutlineOutputs outputs;
    outputs.outlines = &paths;
    GenerateSpriteOutline(m_RD.texture, settings, outputs);
    // The traced points are in pixels: at 100 pixels per unit, 50 becomes 0.5.
    const float scale = 1.0F / m_PixelsToUnits;
    for (OutlinePath& path : paths)
    {
        for (Vector2f& point : path)
            point *= scale;
    }
}

void Sprite::ReloadAll()
{
    dynamic_array<Object*> sprites(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, sprites);
    // This just marks the render data dirty; nothing is rebuilt in the loop.
    for (Object* object : sprites)
        static_cast<Sprite*>(object)->m_RD.SetDirty();
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    SpriteStoredRect rect(m_Rect);
    transfer.Transfer(rect, "m_Rect");
    TRANSFER(m_Offset);
    TRANSFER(m_Border);
    TRANSFER(m_PixelsToUnits);
    TRANSFER(m_Extrude);
    TRANSFER(m_IsPolygon);
    transfer.Align();
    TRANSFER(m_RD);
    transfer.Align();
    // Has to wait until m_RD is read, as it checks the loaded indices against the loaded vertices.
    // Writing skips it, so saving does not drop a mesh.
    if (transfer.IsReading())
        RefuseInconsistentStoredGeometry();
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Sprite)
