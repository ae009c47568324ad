/*
 * Copies sprite geometry into a chunk of the dynamic geometry buffer and draws it. DrawSpriteRaw
 * packs the colour and holds the mesh block while DrawSpriteGeometry reserves, fills, releases and
 * draws the chunk, in that order. Vertex size, written layout and vertex declaration all derive
 * from one channel mask and must keep doing so, or the device would read the vertices wrongly.
 */
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstring>

namespace DrawUtil
{
    ColorRGBA32 DeviceVertexColor(const ColorRGBAf& color)
    {
        const uint32_t packed = PackVertexColor(color, GetGraphicsCaps().swizzleVertexColors);
        uint8_t bytes[4];
        // Copying the bytes keeps their memory order on any platform. With swizzling, (1, 0, 0.5,
        // 1) becomes 128, 0, 255, 255, so r then holds blue.
        memcpy(bytes, &packed, sizeof(bytes));
        return ColorRGBA32(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    void DrawSpriteGeometry(const ChannelAssigns& channels, const SharedSpriteRenderData& geometry, ColorRGBA32 deviceColor,
                            const Matrix4x4f* matrix, const ShaderPropertySheet* sharedProperties)
    {
        const dynamic_array<SpriteVertex>& vertices = geometry.GetVertices();
        const dynamic_array<uint16_t>& indices = geometry.GetIndices();
        // The counts are narrowed to 32 bits below.
        if (indices.empty() || vertices.size() > UINT32_MAX || indices.size() > UINT32_MAX)
            return;
        const uint32_t vertexCount = uint32_t(vertices.size()), indexCount = uint32_t(indices.size());
        const uint32_t channelMask = CalculateSpriteChannelMask(channels);
        const uint32_t vertexSize = CalculateVertexSize(channelMask, VertexLayouts::kVertexChannelsDefault, nullptr);

        GfxDevice& device = *GetGfxDevice();
        DynamicVBO& vbo = device.GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(vertexSize, vertexCount, indexCount, kPrimitiveTriangles, &chunk))
            return;
        if (chunk.ibPtr == nullptr || (vertexCount != 0 && chunk.vbPtr == nullptr))
        {
            // A chunk that was granted is given back even when unused, with counts of zero.
            vbo.ReleaseChunk(chunk, 0, 0);
            return;
        }
        uint8_t* vertexOut = static_cast<uint8_t*>(chunk.vbPtr);
        uint16_t* indexOut = static_cast<uint16_t*>(chunk.ibPtr);
        // The final 0 is the index offset: the chunk holds this sprite alone, so its indices stay
        // as they are.
        TransformSprite(vertexOut, indexOut, channelMask, matrix, vertexCount != 0 ? vertices.data() : nullptr, vertexCount,
                        indices.data(), indexCount, deviceColor, 0);
        vbo.ReleaseChunk(chunk, vertexCount, indexCount);
        // Comes after the chunk is granted, so a refused one leaves the device's properties alone.
        if (sharedProperties != nullptr)
            device.SetShaderPropertiesShared(*sharedProperties);
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(channelMask);
        vbo.DrawChunk(chunk, channels, channelMask, format != nullptr ? format->GetVertexDeclaration(channelMask, nullptr) : nullptr,
                      nullptr);
    }

    void DrawSpriteRaw(const ChannelAssigns& channels, SpriteRenderData& sprite, const ColorRGBAf& color)
    {
        // Held while drawing: the sprite may replace its arrays meanwhile.
        SharedSpriteRenderData* geometry = sprite.AcquireSharedData();
        DrawSpriteGeometry(channels, *geometry, DeviceVertexColor(color), nullptr, nullptr);
        geometry->Release();
    }
}
