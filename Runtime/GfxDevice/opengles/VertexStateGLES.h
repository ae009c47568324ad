#pragma once
// Vertex input of the core device: every input a shader reads becomes a
// numbered attribute location; the GL layer's attribute cache drops what
// did not change.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

class VertexDeclarationGLES : public VertexDeclaration
{
public:
    explicit VertexDeclarationGLES(const VertexChannelsInfo& layout) : channels(layout) {}
    VertexChannelsInfo channels;
};

// defaultVertexCount 0: a channel whose stream is not among the streams is
// left unset; otherwise a stream index equal to streamCount means the
// device's default vertex buffer of that many vertices.
void SetVertexStateGLES(const ChannelAssigns& assigns, const VertexDeclarationGLES* declaration,
                        const VertexStreamSource* streams, unsigned firstVertex, unsigned long streamCount,
                        unsigned long defaultVertexCount);
