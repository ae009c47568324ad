#pragma once
// Immediate-mode drawing (begin, vertices one by one, end) turned into
// buffered draws of up to 768 vertices of one fixed 88-byte layout. Every
// device owns one and forwards its Immediate* operations to it.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Mesh/DynamicVBO.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;
class VertexDeclaration;

class DrawImmediate
{
public:
    struct ImmediateVert
    {
        Vector3f vertex;
        Vector3f normal;
        ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
        Vector3f texCoords[4];
    };
    static_assert(sizeof(ImmediateVert) == 88, "immediate vertices are 88 bytes");

    enum
    {
        kMaxVertices = 768,
        kVertexBufferBytes = kMaxVertices * sizeof(ImmediateVert),
        kQuadIndexCount = kMaxVertices / 4 * 6,
    };

    explicit DrawImmediate(GfxDevice& device);
    ~DrawImmediate();
    DrawImmediate(const DrawImmediate&) = delete;
    DrawImmediate& operator=(const DrawImmediate&) = delete;

    void Begin(GfxPrimitiveType primitive, const ChannelAssigns* assigns);
    void Vertex(float x, float y, float z);
    void Normal(float x, float y, float z);
    void Color(float r, float g, float b, float a);
    void TexCoordAll(float x, float y, float z);
    void TexCoord(int unit, float x, float y, float z);
    void End();

    // Draws what was written and closes the write position.
    void FlushBuffer();
    // Opens a new write position; false when none could be had.
    bool BeginBufferWrite();
    void Invalidate();

    bool IsOpen() const { return m_WritePosition != nullptr; }
    const ChannelAssigns& GetDefaultChannels() const { return m_DefaultChannels; }
    // The layout's channel bits: vertex, normal, colour, four coordinates.
    static uint32_t GetFormatChannelMask();

private:
    void CreateVertexBuffer();
    void BuildQuadBuffer();
    void WriteVertex(const ImmediateVert& vertex);
    VertexDeclaration* GetVertexDeclaration() const;

    GfxDevice& m_Device;
    ChannelAssigns m_Channels;
    ChannelAssigns m_DefaultChannels;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_QuadIndexBuffer = nullptr;
    uint8_t* m_WritePosition = nullptr;
    DynamicVBOChunkHandle m_ChunkHandle;
    ImmediateVert m_Current;
    ImmediateVert m_StripCarry;
    GfxPrimitiveType m_Primitive = kPrimitiveTriangles;
    uint32_t m_VertexCount = 0;
    bool m_UseDynamicVBO;
};
