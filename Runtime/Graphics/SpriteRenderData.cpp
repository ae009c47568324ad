/*
 * Keeps a sprite's mesh in a reference-counted block that copies of the record share, and clones
 * the block before a write while someone else holds it. GenerateQuadMesh and GenerateFullMesh fill
 * the positions and set uvTransform, the scale and shift that lead from a position back to a
 * texture pixel. CalculateUVsIfNeeded later turns those pixels into UVs, once the texture and its
 * device size are known. Texture, rectangles, settings and the dirty flag belong to each record
 * and are not shared.
 */
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Graphics/Texture2D.h"

namespace
{
    // Vertex, colour and first texture coordinate; normal and tangent on request.
    const uint32_t kSpriteChannelsAlways = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const uint32_t kSpriteChannelsOnRequest = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

    // A rotation above the last value here makes RecalculateUVs leave the UVs as they are.
    enum PackingRotation
    {
        kRotationNone = 0,
        kRotationFlipHorizontal = 1,
        kRotationFlipVertical = 2,
        kRotation180 = 3,
        kRotation90 = 4,
    };
}

SpriteRenderData::SpriteRenderData() : m_Data(new SharedSpriteRenderData())
{
}

// Copies no geometry: both records use one block until either of them writes.
SpriteRenderData::SpriteRenderData(const SpriteRenderData& other)
    : texture(other.texture), alphaTexture(other.alphaTexture), textureRect(other.textureRect),
      textureRectOffset(other.textureRectOffset), settingsRaw(other.settingsRaw), uvTransform(other.uvTransform),
      m_UVDirty(other.m_UVDirty), m_Data(other.m_Data)
{
    m_Data->AddRef();
}

SpriteRenderData& SpriteRenderData::operator=(const SpriteRenderData& other)
{
    // Referenced before the old block goes, so self-assignment keeps it.
    other.m_Data->AddRef();
    m_Data->Release();
    m_Data = other.m_Data;
    texture = other.texture;
    alphaTexture = other.alphaTexture;
    textureRect = other.textureRect;
    textureRectOffset = other.textureRectOffset;
    settingsRaw = other.settingsRaw;
    uvTransform = other.uvTransform;
    m_UVDirty = other.m_UVDirty;
    return *this;
}

SpriteRenderData::~SpriteRenderData()
{
    m_Data->Release();
}

// The caller must Release the block. Until then the sprite's own writes go to a clone, so the
// holder keeps reading an unchanged mesh.
SharedSpriteRenderData* SpriteRenderData::AcquireSharedData()
{
    m_Data->AddRef();
    return m_Data;
}

// Must run before any write to the block. A sole holder writes in place; with two holders the
// record clones the block, drops its reference and leaves the old one to the other.
void SpriteRenderData::UnshareData()
{
    if (m_Data->GetRefCount() <= 1)
        return;
    SharedSpriteRenderData* copy = m_Data->Clone();
    m_Data->Release();
    m_Data = copy;
}

dynamic_array<SpriteVertex>& SpriteRenderData::WritableVertices()
{
    UnshareData();
    return m_Data->vertices;
}

dynamic_array<uint16_t>& SpriteRenderData::WritableIndices()
{
    UnshareData();
    return m_Data->indices;
}

void SpriteRenderData::SetVertices(const SpriteVertex* vertices, size_t count)
{
    WritableVertices().assign(vertices, vertices + count);
}

void SpriteRenderData::SetIndices(const uint16_t* indices, size_t count)
{
    WritableIndices().assign(indices, indices + count);
}

// Undoes the centre-based offset to find the pivot pixel: a 32 x 32 rectangle with offset 0 has it
// at (16, 16), so at 100 pixels per unit pixel (32, 32) lands at 0.16. The scale must not be zero.
// Neither uvTransform nor the dirty flag changes here.
void SpriteRenderData::SetVerticesFromPixels(const Vector2f* pixels, size_t count, const Rectf& rect, const Vector2f& offset,
                                             float pixelsToUnits)
{
    dynamic_array<SpriteVertex>& vertices = WritableVertices();
    vertices.resize_uninitialized(count);
    const float pivotX = rect.width * 0.5F + offset.x, pivotY = rect.height * 0.5F + offset.y;
    for (size_t i = 0; i < count; ++i)
    {
        vertices[i].pos = Vector3f((pixels[i].x - pivotX) / pixelsToUnits, (pixels[i].y - pivotY) / pixelsToUnits, 0.0F);
        // The resize left the memory uninitialized, so the UV needs a value until the real one is
        // computed.
        vertices[i].uv = Vector2f(0.0F, 0.0F);
    }
}

void SpriteRenderData::ClearGeometry()
{
    WritableVertices().clear();
    WritableIndices().clear();
}

// Without a usable texture the dirty flag stays up, so a later call tries again. Forcing skips the
// flag but not that condition.
void SpriteRenderData::CalculateUVsIfNeeded(bool force, const Vector2f& sourcePivot, const Rectf& rect)
{
    if (!m_UVDirty && !force)
        return;
    const Texture2D* resolved = texture;
    // A texture without a device size would divide by zero: wait for one too.
    if (resolved == nullptr || resolved->GetGLWidth() <= 0 || resolved->GetGLHeight() <= 0)
        return;
    // RecalculateUVs writes straight into the block, so it must be this record's own by then.
    UnshareData();
    RecalculateUVs(*resolved, sourcePivot, rect);
    m_UVDirty = false;
}

void SpriteRenderData::RecalculateUVs(const Texture2D& resolved, const Vector2f& sourcePivot, const Rectf& rect)
{
    const uint32_t rotation = GetPackingRotation();
    if (rotation > kRotation90)
        return;
    const float width = float(resolved.GetGLWidth()), height = float(resolved.GetGLHeight());
    const float a = uvTransform.x, b = uvTransform.y, c = uvTransform.z, d = uvTransform.w;
    // From the pivot's texture pixel back to the sprite rectangle's left edge, then on to the
    // covered rectangle's.
    const float left = b - rect.width * sourcePivot.x + textureRectOffset.x;
    const float bottom = d - rect.height * sourcePivot.y + textureRectOffset.y;
    // Twice the covered rectangle's centre, so subtracting a UV mirrors it within the rectangle.
    // With left 16, width 32 and a 64-pixel texture this is 1, and u = 0.25 becomes 0.75.
    const float mirrorU = (left + left + textureRect.width) / width;
    const float mirrorV = (bottom + bottom + textureRect.height) / height;
    for (SpriteVertex& vertex : m_Data->vertices)
    {
        const float x = vertex.pos.x, y = vertex.pos.y;
        const float u = (x * a + b) / width, v = (y * c + d) / height;
        switch (rotation)
        {
            case kRotationNone: vertex.uv = Vector2f(u, v); break;
            case kRotationFlipHorizontal: vertex.uv = Vector2f(mirrorU - u, v); break;
            case kRotationFlipVertical: vertex.uv = Vector2f(u, mirrorV - v); break;
            case kRotation180: vertex.uv = Vector2f(mirrorU - u, mirrorV - v); break;
            // Only the 90-degree rotation gets here, as larger values returned above. It swaps the
            // axes: y drives u and x drives v.
            default: vertex.uv = Vector2f((y * a + b) / width, (x * c + d) / height); break;
        }
    }
}

void SpriteRenderData::GenerateQuadMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits)
{
    const float hw = rect.width * 0.5F, hh = rect.height * 0.5F;
    // Scale and pivot pixel for each axis. For the rectangle (16, 8, 32, 16) with a centred pivot
    // at 100 pixels per unit this is (100, 32, 100, 16), and the left edge at -0.16 maps back to
    // pixel 16.
    uvTransform = Vector4f(pixelsToUnits, rect.x + hw + offset.x, pixelsToUnits, rect.y + hh + offset.y);
    const float left = (-hw - offset.x) / pixelsToUnits, right = (hw - offset.x) / pixelsToUnits;
    const float top = (hh - offset.y) / pixelsToUnits, bottom = (-hh - offset.y) / pixelsToUnits;
    SpriteVertex corners[4];
    corners[0].pos = Vector3f(left, top, 0.0F);
    corners[1].pos = Vector3f(right, top, 0.0F);
    corners[2].pos = Vector3f(left, bottom, 0.0F);
    corners[3].pos = Vector3f(right, bottom, 0.0F);
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
    SetVertices(corners, 4);
    SetIndices(triangles, 6);
}

// The generator writes through pointers into the block, which is why it is unshared first. The
// outlines are passed on by pointer and must outlive the call; outRect receives the covered
// rectangle.
void SpriteRenderData::GenerateFullMesh(const Rectf& rect, const Vector2f& offset, float pixelsToUnits, unsigned extrude, Rectf* outRect,
                                        bool isPolygon, const OutlinePathList* outlines)
{
    UnshareData();
    SpriteOutlineSettings settings;
    settings.pixelsToUnits = pixelsToUnits;
    settings.rect = rect;
    settings.offset = offset;
    settings.extrude = extrude;
    settings.useGivenOutlines = isPolygon;
    settings.givenOutlines = outlines;
    SpriteOutlineOutputs outputs;
    outputs.vertices = &m_Data->vertices;
    outputs.indices = &m_Data->indices;
    outputs.rect = outRect;
    outputs.uvTransform = &uvTransform;
    GenerateSpriteOutline(texture, settings, outputs);
}

// The three basic channels are in the mask even if the assigns do not name them; normal and
// tangent are added only when the source map has them.
uint32_t CalculateSpriteChannelMask(const ChannelAssigns& channels)
{
    return kSpriteChannelsAlways | (channels.GetSourceMap() & kSpriteChannelsOnRequest);
}
