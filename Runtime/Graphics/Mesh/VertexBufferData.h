#pragma once
// A raw description of a mesh's vertex memory for code that reads vertices
// directly (dynamic batching): copies of the layout, the bytes and the count.
#include "Runtime/Graphics/Mesh/VertexData.h"

struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
    uint32_t vertexCount = 0;
};
