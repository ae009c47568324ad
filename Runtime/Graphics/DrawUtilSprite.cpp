#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstring>

namespace
{
    void DrawSpriteGeometry(const ChannelAssigns& channels, const SharedSpriteRenderData& geometry, const ColorRGBAf& color)
    {
        const dynamic_array<SpriteVertex>& vertices = geometry.GetVertices();
        const dynamic_array<uint16_t>& indices = geometry.GetIndices();
        if (indices.empty() || vertices.size() > UINT32_MAX || indices.size() > UINT32_MAX)
            return;
        const uint32_t vertexCount = uint32_t(vertices.size()), indexCount = uint32_t(indices.size());
        const uint32_t channelMask = CalculateSpriteChannelMask(channels);
        const uint32_t vertexSize = CalculateVertexSize(channelMask, VertexLayouts::kVertexChannelsDefault, nullptr);

        DynamicVBO& vbo = GetGfxDevice()->GetDynamicVBO();
        DynamicVBOChunkHandle chunk;
        if (!vbo.GetChunk(vertexSize, vertexCount, indexCount, kPrimitiveTriangles, &chunk))
            return;
        if (chunk.ibPtr == nullptr || (vertexCount != 0 && chunk.vbPtr == nullptr))
        {
            vbo.ReleaseChunk(chunk, 0, 0);
            return;
        }
        const uint32_t packed = DrawUtil::PackVertexColor(color, GetGraphicsCaps().swizzleVertexColors);
        // The packed bytes in memory order, whatever the device's order is.
        uint8_t bytes[4];
        memcpy(bytes, &packed, sizeof(bytes));
        const ColorRGBA32 deviceColor(bytes[0], bytes[1], bytes[2], bytes[3]);
        uint8_t* vertexOut = static_cast<uint8_t*>(chunk.vbPtr);
        uint16_t* indexOut = static_cast<uint16_t*>(chunk.ibPtr);
        TransformSprite(vertexOut, indexOut, channelMask, nullptr, vertexCount != 0 ? vertices.data() : nullptr, vertexCount, indices.data(),
                        indexCount, deviceColor, 0);
        vbo.ReleaseChunk(chunk, vertexCount, indexCount);
        MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(channelMask);
        vbo.DrawChunk(chunk, channels, channelMask, format != nullptr ? format->GetVertexDeclaration(channelMask, nullptr) : nullptr,
                      nullptr);
    }
}

namespace DrawUtil
{
    void DrawSpriteRaw(const ChannelAssigns& channels, SpriteRenderData& sprite, const ColorRGBAf& color)
    {
        // Held while drawing: the sprite may replace its arrays meanwhile.
        SharedSpriteRenderData* geometry = sprite.AcquireSharedData();
        DrawSpriteGeometry(channels, *geometry, color);
        geometry->Release();
    }
}
