#pragma once
// One shared description per vertex layout, handing out the device vertex
// declarations that shaders draw it with.
#include "Runtime/Graphics/Mesh/MeshBuffers.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <map>
#include <utility>

class VertexDeclaration;

enum DefaultVertexStreamKind
{
    // Colour and texture coordinates: FF FF FF FF, then four zero bytes.
    kDefaultVertexStreamColorTexCoord = 0,
    // Normal and tangent: 00 00 FF 00, then FF 00 00 00.
    kDefaultVertexStreamNormalTangent = 1,
};

class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t identifier, const VertexChannelsInfo& channels, bool useRealDevice);

    // Cached per (extra format, filtered channel set); may be null when the
    // device makes none.
    VertexDeclaration* GetVertexDeclaration(uint32_t channelMask, const MeshVertexFormat* extraFormat);
    VertexDeclaration* CreateVertexDeclaration(uint32_t channelMask, const MeshVertexFormat* extraFormat) const;
    // The complete layout the device is asked for, defaults as the caps give them.
    VertexChannelsInfo BuildDeclarationLayout(uint32_t channelMask, const MeshVertexFormat* extraFormat,
                                              uint32_t defaultChannels) const;
    int GetUsedStreamCount() const;

    uint32_t GetIdentifier() const { return m_Identifier; }
    uint32_t GetAvailableChannels() const { return m_AvailableChannels; }
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    size_t GetCachedDeclarationCount() const { return m_DeclarationCache.size(); }
    void ClearDeclarationCache() { m_DeclarationCache.clear(); }

private:
    typedef std::pair<uint64_t, VertexDeclaration*> CacheEntry;

    uint32_t m_Identifier;
    uint32_t m_AvailableChannels;
    VertexChannelsInfo m_Channels;
    dynamic_array<CacheEntry> m_DeclarationCache;
    bool m_UseRealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    // Formats live as long as the manager; their addresses never change.
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsInfo& channels);
    MeshVertexFormat* GetDefault(uint32_t channelMask);
    // Forgets every cached declaration; the device still owns them.
    void ReleaseAll();
    size_t GetFormatCount() const { return m_Formats.size(); }

private:
    std::map<VertexChannelsInfo, MeshVertexFormat> m_Formats;
    uint32_t m_IdentifierCounter = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();

// The default streams that required & ~available & defaultChannels needs,
// in the order they are bound; returns how many (0..2).
int GetDefaultVertexStreamKinds(uint32_t required, uint32_t available, uint32_t defaultChannels,
                                DefaultVertexStreamKind kinds[2]);

// Appends the device's default streams for the required channels the mesh
// lacks; streams that would pass the fourth are left out.
template<class Device>
void AddDefaultStreamsToMeshBuffers(Device& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t requiredChannels,
                                    uint32_t availableChannels)
{
    DefaultVertexStreamKind kinds[2];
    const int count = GetDefaultVertexStreamKinds(requiredChannels, availableChannels,
                                                  uint32_t(GetGraphicsCaps().defaultStreamChannelMask), kinds);
    for (int i = 0; i < count && buffers.vertexStreamCount < MeshBuffers::kMaxStreams; ++i)
    {
        const auto source = device.GetDefaultVertexBuffer(kinds[i], vertexCount);
        VertexStreamSource& stream = buffers.vertexStreams[buffers.vertexStreamCount++];
        stream.buffer = source.buffer;
        stream.stride = source.stride;
    }
}

template<class Device>
void AddDefaultStreamsToMeshBuffers(Device& device, MeshBuffers& buffers, const DrawBuffersRange& range,
                                    uint32_t requiredChannels, uint32_t availableChannels)
{
    AddDefaultStreamsToMeshBuffers(device, buffers, range.baseVertex + range.firstVertex + range.vertexCount,
                                   requiredChannels, availableChannels);
}
