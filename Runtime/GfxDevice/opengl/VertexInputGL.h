#pragma once
// Vertex input of the legacy device: fixed-function client arrays for
// position, colour, normal and texture coordinates, numbered attributes for
// the rest, each sent only when it differs from what GL has.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"

class VertexDeclarationGL : public VertexDeclaration
{
public:
    explicit VertexDeclarationGL(const VertexChannelsInfo& layout) : channels(layout) {}
    VertexChannelsInfo channels;
};

// The GL calls of the vertex input; the real functions by default.
struct VertexInputCallsGL
{
    void (*bindBuffer)(unsigned target, unsigned buffer);
    void (*vertexPointer)(int size, unsigned type, int stride, const void* pointer);
    void (*colorPointer)(int size, unsigned type, int stride, const void* pointer);
    void (*normalPointer)(unsigned type, int stride, const void* pointer);
    void (*texCoordPointer)(int size, unsigned type, int stride, const void* pointer);
    void (*clientActiveTexture)(unsigned unit);
    void (*vertexAttribPointer)(unsigned index, int size, unsigned type, unsigned char normalized, int stride,
                                const void* pointer);
    void (*enableClientState)(unsigned array);
    void (*disableClientState)(unsigned array);
    void (*enableVertexAttribArray)(unsigned index);
    void (*disableVertexAttribArray)(unsigned index);
    void (*color4f)(float r, float g, float b, float a);
};
const VertexInputCallsGL& GetDefaultVertexInputCallsGL();

void BindDefaultVertexArray(DeviceStateGL* state, const ChannelAssigns& assigns, const VertexDeclarationGL* declaration,
                            const VertexStreamSource* streams, unsigned firstVertex, unsigned long streamCount,
                            const VertexInputCallsGL& calls = GetDefaultVertexInputCallsGL());
// Disables every enabled array whose input bit is not in keepMask.
void DisableVertexAttribs(DeviceStateGL* state, uint32_t keepMask,
                          const VertexInputCallsGL& calls = GetDefaultVertexInputCallsGL());
