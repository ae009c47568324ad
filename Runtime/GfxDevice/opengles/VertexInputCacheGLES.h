#pragma once
// What the last draw bound as vertex input: a draw with the same layout,
// channels, streams (and their GL buffers) while GL's attribute state has
// not changed since needs no vertex set-up at all.
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include <cstdint>

class VertexDeclaration;

class VertexInputCacheGLES
{
public:
    enum { kMaxStreams = 4 };

    bool Matches(const ApiGLES& api, const VertexDeclaration* declaration, const ChannelAssigns& channels,
                 const VertexStreamSource* streams, unsigned long streamCount, unsigned firstVertex,
                 unsigned long vertexCount) const
    {
        if (!m_Valid || !api.IsCaching() || api.GetVertexInputSerial() != m_Serial || declaration != m_Declaration ||
            streamCount != m_StreamCount || firstVertex != m_FirstVertex || vertexCount != m_VertexCount ||
            channels != m_Channels)
            return false;
        for (unsigned long i = 0; i < streamCount; ++i)
            if (streams[i].buffer != m_Streams[i].buffer || streams[i].stride != m_Streams[i].stride ||
                GLName(streams[i].buffer) != m_Names[i])
                return false;
        return true;
    }

    // After the set-up: streams beyond the cache's room are never matched.
    void Remember(const ApiGLES& api, const VertexDeclaration* declaration, const ChannelAssigns& channels,
                  const VertexStreamSource* streams, unsigned long streamCount, unsigned firstVertex,
                  unsigned long vertexCount)
    {
        m_Valid = streamCount <= kMaxStreams && (streamCount == 0 || streams != nullptr);
        if (!m_Valid)
            return;
        m_Serial = api.GetVertexInputSerial();
        m_Declaration = declaration;
        m_Channels = channels;
        m_StreamCount = streamCount;
        m_FirstVertex = firstVertex;
        m_VertexCount = vertexCount;
        for (unsigned long i = 0; i < streamCount; ++i)
        {
            m_Streams[i] = streams[i];
            m_Names[i] = GLName(streams[i].buffer);
        }
    }

    void Forget() { m_Valid = false; }

private:
    // The device draws only buffers it made.
    static uint32_t GLName(const GfxBuffer* buffer)
    {
        return buffer != nullptr ? static_cast<const BufferGLES*>(buffer)->GetGLName() : 0;
    }

    bool m_Valid = false;
    uint32_t m_Serial = 0;
    const VertexDeclaration* m_Declaration = nullptr;
    ChannelAssigns m_Channels;
    unsigned long m_StreamCount = 0;
    unsigned m_FirstVertex = 0;
    unsigned long m_VertexCount = 0;
    VertexStreamSource m_Streams[kMaxStreams];
    uint32_t m_Names[kMaxStreams] = {};
};
