#pragma once
// What one draw binds: the index buffer, up to four vertex streams and the
// vertex declaration that reads them.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include <cstdint>

class VertexDeclaration;

struct MeshBuffers
{
    enum { kMaxStreams = 4 };

    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexStreamCount = 0;
    VertexStreamSource vertexStreams[kMaxStreams];
    VertexDeclaration* vertexDecl = nullptr;
};
