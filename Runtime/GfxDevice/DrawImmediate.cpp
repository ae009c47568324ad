/*
 * Collects the vertices given between Begin and End in a buffer open for writing, and draws them
 * when it is full or when End is called. The constructor chooses once between chunks of the
 * device's dynamic vertex buffer and a buffer owned here; opening and flushing must follow the
 * same choice. A non-null m_WritePosition means a buffer is open, and Begin, Vertex, FlushBuffer
 * and End go by it. Normal, Color and the coordinate calls only change m_Current, which each
 * accepted Vertex call writes out whole.
 */
#include "Runtime/GfxDevice/DrawImmediate.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstring>

namespace
{
    const uint32_t kStride = sizeof(DrawImmediate::ImmediateVert);

    // Channel, byte offset and float count of the fixed layout.
    struct ImmediateChannel
    {
        ShaderChannel channel;
        uint8_t offset;
        uint8_t dimension;
    };
    // The offsets follow the member order of ImmediateVert and must change with it: two 12-byte
    // vectors put the colour at 24, its 16 bytes put the coordinates at 40, and the last set ends
    // at 88.
    const ImmediateChannel kLayout[] = {
        {kShaderChannelVertex, 0, 3},     {kShaderChannelNormal, 12, 3},    {kShaderChannelColor, 24, 4},
        {kShaderChannelTexCoord0, 40, 3}, {kShaderChannelTexCoord1, 52, 3}, {kShaderChannelTexCoord2, 64, 3},
        {kShaderChannelTexCoord3, 76, 3},
    };

    // Incomplete primitives are not counted: 7 vertices make 2 triangles, 1 quad or 3 lines. The
    // strip cases test first because the subtraction is unsigned and would wrap around for too few
    // vertices.
    uint32_t PrimitiveCount(uint32_t vertices, GfxPrimitiveType primitive)
    {
        switch (primitive)
        {
            case kPrimitiveTriangles: return vertices / 3;
            case kPrimitiveTriangleStrip: return vertices >= 2 ? vertices - 2 : 0;
            case kPrimitiveQuads: return vertices / 4;
            case kPrimitiveLines: return vertices / 2;
            case kPrimitiveLineStrip: return vertices >= 1 ? vertices - 1 : 0;
            case kPrimitivePoints: return vertices;
            default: return 0;
        }
    }

    // Strips lose no segment across a flush: the new buffer starts with the
    // vertices the next primitive shares with the last one.
    bool IsStrip(GfxPrimitiveType primitive)
    {
        return primitive == kPrimitiveTriangleStrip || primitive == kPrimitiveLineStrip;
    }
}

DrawImmediate::DrawImmediate(GfxDevice& device)
    : m_Device(device), m_UseDynamicVBO(GetGraphicsCaps().drawImmediateUsesDynamicVBO)
{
    // Numbered devices take the channels as attributes 0 to 6 in layout order: position, normal,
    // colour, then the four coordinate sets.
    const bool numbered = GetGraphicsCaps().usesHighVertexComponents;
    m_DefaultChannels.Bind(kShaderChannelVertex, numbered ? VertexComponent(kVertexCompAttrib0) : kVertexCompVertex);
    m_DefaultChannels.Bind(kShaderChannelNormal, numbered ? VertexComponent(kVertexCompAttrib0 + 1) : kVertexCompNormal);
    m_DefaultChannels.Bind(kShaderChannelColor, numbered ? VertexComponent(kVertexCompAttrib0 + 2) : kVertexCompColor);
    for (int unit = 0; unit < 4; ++unit)
        m_DefaultChannels.Bind(ShaderChannel(kShaderChannelTexCoord0 + unit),
                               VertexComponent((numbered ? kVertexCompAttrib0 + 3 : kVertexCompTexCoord0) + unit));
    m_Channels = m_DefaultChannels;
}

DrawImmediate::~DrawImmediate()
{
    // The buffers go back through m_Device, so the device must still be usable when this object is
    // destroyed.
    if (m_VertexBuffer != nullptr)
        m_Device.DeleteBuffer(m_VertexBuffer);
    if (m_QuadIndexBuffer != nullptr)
        m_Device.DeleteBuffer(m_QuadIndexBuffer);
}

uint32_t DrawImmediate::GetFormatChannelMask()
{
    uint32_t mask = 0;
    for (const ImmediateChannel& channel : kLayout)
        mask |= 1u << channel.channel;
    return mask;
}

void DrawImmediate::CreateVertexBuffer()
{
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = m_Device.CreateVertexBuffer();
    if (m_VertexBuffer != nullptr)
        m_Device.UpdateBuffer(m_VertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelInternal, kVertexBufferBytes, nullptr, 0);
}

void DrawImmediate::BuildQuadBuffer()
{
    m_QuadIndexBuffer = m_Device.CreateIndexBuffer();
    if (m_QuadIndexBuffer == nullptr)
        return;
    uint16_t* indices = static_cast<uint16_t*>(NORVO_MALLOC(kMemTempAlloc, kQuadIndexCount * sizeof(uint16_t)));
    // 192 quads fill all 1152 indices, and the highest, 767, fits 16 bits. Quad 1 has c = 4 and
    // gives 5, 6, 4 and 6, 7, 4: two triangles of the same winding that share the edge from 4 to
    // 6.
    for (int quad = 0; quad < kMaxVertices / 4; ++quad)
    {
        const uint16_t c = uint16_t(quad * 4);
        uint16_t* out = indices + quad * 6;
        out[0] = c + 1; out[1] = c + 2; out[2] = c;
        out[3] = c + 2; out[4] = c + 3; out[5] = c;
    }
    m_Device.UpdateBuffer(m_QuadIndexBuffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal,
                          kQuadIndexCount * sizeof(uint16_t), indices, 0);
    NORVO_FREE(kMemTempAlloc, indices);
}

bool DrawImmediate::BeginBufferWrite()
{
    if (m_UseDynamicVBO)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        m_ChunkHandle = vbo.AllocateHandle();
        if (vbo.GetChunk(kStride, kMaxVertices, 0, m_Primitive, &m_ChunkHandle))
            m_WritePosition = static_cast<uint8_t*>(m_ChunkHandle.vbPtr);
        else
            m_WritePosition = nullptr;
    }
    else
    {
        m_WritePosition = static_cast<uint8_t*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, 0));
    }
    return m_WritePosition != nullptr;
}

void DrawImmediate::Begin(GfxPrimitiveType primitive, const ChannelAssigns* assigns)
{
    // A Begin inside an open batch changes nothing; the batch keeps its primitive type, channels
    // and vertices.
    if (m_WritePosition != nullptr)
        return;
    if (!m_UseDynamicVBO && m_VertexBuffer == nullptr)
        CreateVertexBuffer();
    m_Channels = assigns != nullptr ? *assigns : m_DefaultChannels;
    // Has to be set before BeginBufferWrite, which passes it on when it asks for a chunk.
    m_Primitive = primitive;
    m_VertexCount = 0;
    BeginBufferWrite();
    // Attributes set before Begin do not carry over; the colour, for one, is white again.
    m_Current = ImmediateVert();
}

void DrawImmediate::Normal(float x, float y, float z) { m_Current.normal = Vector3f(x, y, z); }
void DrawImmediate::Color(float r, float g, float b, float a) { m_Current.color = ColorRGBAf(r, g, b, a); }

void DrawImmediate::TexCoordAll(float x, float y, float z)
{
    for (Vector3f& coordinate : m_Current.texCoords)
        coordinate = Vector3f(x, y, z);
}

void DrawImmediate::TexCoord(int unit, float x, float y, float z)
{
    if (unit >= 0 && unit < 4)
        m_Current.texCoords[unit] = Vector3f(x, y, z);
}

void DrawImmediate::WriteVertex(const ImmediateVert& vertex)
{
    memcpy(m_WritePosition, &vertex, kStride);
    m_WritePosition += kStride;
    ++m_VertexCount;
}

void DrawImmediate::Vertex(float x, float y, float z)
{
    if (m_WritePosition == nullptr)
        return;
    m_Current.vertex = Vector3f(x, y, z);
    WriteVertex(m_Current);
    // The count already includes this vertex, so the one kept is number 767, the last but one of a
    // full buffer. Number 768 is still in m_Current after the flush, and a triangle strip needs
    // both to go on.
    if (m_VertexCount == kMaxVertices - 1 && m_Primitive == kPrimitiveTriangleStrip)
        m_StripCarry = m_Current;
    if (m_VertexCount < kMaxVertices)
        return;
    FlushBuffer();
    // If no buffer can be opened, the write position stays null and further vertices are dropped
    // until a Begin succeeds. Lists carry nothing over, since 768 divides by 2, 3 and 4 and the
    // full buffer ended on a whole primitive.
    if (!BeginBufferWrite() || !IsStrip(m_Primitive))
        return;
    // The older vertex goes first to keep the strip's order. It stood at the even position 766 and
    // now stands at 0, so the alternating winding of the triangles continues unchanged.
    if (m_Primitive == kPrimitiveTriangleStrip)
        WriteVertex(m_StripCarry);
    WriteVertex(m_Current);
}

VertexDeclaration* DrawImmediate::GetVertexDeclaration() const
{
    VertexChannelsInfo layout;
    // Leaving out an unused channel does not move the others: vertices are written in full, so
    // offsets and stride stay fixed.
    const uint32_t used = m_Channels.GetSourceMap() & GetFormatChannelMask();
    for (const ImmediateChannel& channel : kLayout)
    {
        if ((used & (1u << channel.channel)) == 0)
            continue;
        ChannelInfo& info = layout.channels[channel.channel];
        info.stream = 0;
        info.offset = channel.offset;
        info.format = kChannelFormatFloat;
        info.dimension = channel.dimension;
    }
    return m_Device.GetVertexDeclaration(layout);
}

void DrawImmediate::FlushBuffer()
{
    if (m_WritePosition == nullptr)
        return;
    const uint32_t primitives = PrimitiveCount(m_VertexCount, m_Primitive);
    VertexDeclaration* declaration = GetVertexDeclaration();
    if (m_UseDynamicVBO)
    {
        DynamicVBO& vbo = m_Device.GetDynamicVBO();
        // Done even when no whole primitive came together, as the chunk was opened for writing and
        // must be given back either way.
        vbo.ReleaseChunk(m_ChunkHandle, m_VertexCount, 0);
        if (primitives > 0)
            vbo.DrawChunk(m_ChunkHandle, m_Channels, GetFormatChannelMask(), declaration, nullptr);
        m_ChunkHandle = DynamicVBOChunkHandle();
    }
    else
    {
        m_Device.EndBufferWrite(m_VertexBuffer, size_t(m_VertexCount) * kStride);
        if (primitives > 0)
        {
            DrawBuffersRange range;
            range.topology = m_Primitive;
            range.vertexCount = m_VertexCount;
            GfxBuffer* indexBuffer = nullptr;
            if (m_Primitive == kPrimitiveQuads && !GetGraphicsCaps().supportsNativeQuads)
            {
                if (m_QuadIndexBuffer == nullptr)
                    BuildQuadBuffer();
                indexBuffer = m_QuadIndexBuffer;
                range.topology = kPrimitiveTriangles;
                // 10 vertices give 10 / 4 * 6 = 12 indices, two quads; the two vertices left over
                // are not drawn.
                range.indexCount = m_VertexCount / 4 * 6;
            }
            VertexStreamSource stream;
            stream.buffer = m_VertexBuffer;
            stream.stride = kStride;
            m_Device.DrawBuffers(indexBuffer, &stream, 1, &range, 1, declaration, m_Channels);
        }
    }
    // Closing makes a second flush do nothing. The count must be cleared here because
    // BeginBufferWrite does not reset it.
    m_WritePosition = nullptr;
    m_VertexCount = 0;
}

void DrawImmediate::End()
{
    if (m_WritePosition != nullptr)
        FlushBuffer();
}

void DrawImmediate::Invalidate()
{
    // Only the pending attributes are reset; an open buffer and the vertices already in it stay.
    m_Current = ImmediateVert();
}
