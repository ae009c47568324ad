#pragma once
// The vertex layout of the player: up to eight channels in up to four
// interleaved streams, one after another in one block.
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

static_assert(sizeof(ChannelInfo) == 4, "a channel record is 4 bytes");

enum
{
    kMaxVertexStreams = 4,
    kMaxVertexChannelDimension = 4,
    kAllShaderChannelsMask = 0xFF,
    kTexCoordShaderChannelsMask = 0x78,
};

extern const char* const kShaderChannelNames[kShaderChannelCount];

// Bytes of one component; 0 for a value that is no format.
int GetChannelFormatSize(uint32_t format);
// Legacy bits 0..4 keep their place, legacy tangent 0x20 becomes 0x80.
uint32_t ConvertLegacyShaderChannelMask(uint32_t legacyMask);

struct ChannelFormatDimension
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};

struct VertexChannelsLayout
{
    ChannelFormatDimension channels[kShaderChannelCount];
};

struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;

    bool operator==(const StreamInfo& other) const
    {
        return channelMask == other.channelMask && offset == other.offset && stride == other.stride;
    }
    bool operator!=(const StreamInfo& other) const { return !(*this == other); }
};
static_assert(sizeof(StreamInfo) == 12, "a stream record is two words and a stride byte");

namespace VertexLayouts
{
    extern const VertexChannelsLayout kVertexChannelsDefault;
    extern const VertexStreamsLayout kVertexStreamsDefault;
    extern const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit;
}

inline int GetChannelSize(const ChannelInfo& channel)
{
    return GetChannelFormatSize(channel.format) * channel.dimension;
}

// A layout and a data pointer; owns nothing.
class VertexDataInfo
{
public:
    VertexDataInfo();

    // Lays out every stream anew for the count and channel set. Returns false
    // when the block would pass 4 GB: the layout is then that of 0 vertices.
    bool UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const VertexStreamsLayout& streams, const VertexChannelsLayout& channels);

    VertexChannelsLayout GetChannelsLayout() const;
    VertexStreamsLayout GetStreamsLayout() const;
    void SetAsSingleChannel(void* data, uint32_t vertexCount, ShaderChannel channel, ChannelFormatDimension formatDimension);
    int GetActiveStreamCount() const;
    int GetStreamIndex(ShaderChannel channel) const;

    bool HasChannel(ShaderChannel channel) const { return m_Channels[channel].dimension != 0; }
    const ChannelInfo& GetChannel(ShaderChannel channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    // The channel's bytes of one vertex; null without a block.
    uint8_t* GetChannelPointer(ShaderChannel channel, size_t vertex = 0) const;

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize;
    uint8_t* m_Data;
    uint32_t m_CurrentChannels;
    uint32_t m_VertexCount;
    uint32_t m_DataSize;
};

// A layout that owns its block: size + 16 zeroed bytes, 32-byte aligned.
class VertexData : public VertexDataInfo
{
public:
    VertexData() = default;
    VertexData(const VertexData& source, uint32_t channels, const VertexStreamsLayout& streams,
               const VertexChannelsLayout& channelsLayout);
    VertexData(const VertexData& source, uint32_t channels);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    static uint8_t* AllocateMemory(size_t size);
    void Deallocate();

    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const VertexStreamsLayout& streams, const VertexChannelsLayout& channelsLayout);
    void SwapEndianess();
    void Swap(VertexData& other);
    void ConvertLegacyShaderChannels(const ChannelInfo* legacyChannels, int legacyTangentIndex);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static const char* GetTypeString() { return "VertexData"; }
    static bool MightContainPPtr() { return false; }

private:
    // The reader's layout step: the stored channel records, any of the three forms.
    // Returns false when the layout did not fit and is left empty.
    bool SetLayoutFromStoredChannels(const ChannelInfo* stored, size_t storedCount);
    // Frees the block and allocates one for the computed layout.
    void AllocateForLayout();
    void CopyFromSource(const VertexData& source, uint32_t channels, bool wholeBlockWhenSameSize);
    void ReportStoredSize(uint32_t storedSize) const;
    // Small shortfalls are zero-filled; larger ones mean a damaged count.
    bool LayoutFitsStoredSize(uint32_t storedSize) const { return m_DataSize <= uint64_t(storedSize) + kMaxUnbackedVertexBytes; }
    void RefuseUnbackedLayout(uint32_t storedSize);
    enum { kMaxUnbackedVertexBytes = 64 * 1024 };

    friend void swap(VertexData& a, VertexData& b);
};

void swap(VertexData& a, VertexData& b);

template<>
class SerializeTraits<ChannelInfo> : public SerializeTraitsBase<ChannelInfo>
{
public:
    static const char* GetTypeString() { return "ChannelInfo"; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return false; }

    template<class TransferFunction>
    static void Transfer(ChannelInfo& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.stream, "stream");
        transfer.Transfer(data.offset, "offset");
        transfer.Transfer(data.format, "format");
        transfer.Transfer(data.dimension, "dimension");
    }
};

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    // Vertex data holds no object references.
    if (transfer.IsRemapPPtrTransfer())
        return;

    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaHidden);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaHidden);

    dynamic_array<ChannelInfo> channels(kMemDynamicArray);
    if (!transfer.IsReading())
        channels.assign(m_Channels, m_Channels + kShaderChannelCount);
    transfer.Transfer(channels, "m_Channels", kMetaHidden);

    if (transfer.IsReading())
    {
        const bool laidOut = SetLayoutFromStoredChannels(channels.data(), channels.size());
        // The reader bounds the stored size by the bytes it has left.
        unsigned storedSize = 0;
        transfer.TransferTypeless(&storedSize, "m_DataSize", kMetaHidden);
        // A vertex count far beyond the stored bytes would allocate memory no
        // input backs: such a layout is refused before anything is allocated.
        if (laidOut && !LayoutFitsStoredSize(storedSize))
        {
            RefuseUnbackedLayout(storedSize);
        }
        else
        {
            if (laidOut)
                AllocateForLayout();
            else
                Deallocate();
            if (storedSize != m_DataSize)
                ReportStoredSize(storedSize);
        }
        if (storedSize <= m_DataSize || m_Data == nullptr)
        {
            transfer.TransferTypelessData(storedSize, m_Data);
        }
        else
        {
            // Longer than the layout: keep what fits and step over the rest.
            // The reader bounds the stored size by the bytes it has left.
            dynamic_array<uint8_t> stored(kMemTempAlloc);
            stored.resize_uninitialized(storedSize);
            transfer.TransferTypelessData(storedSize, stored.data());
            memcpy(m_Data, stored.data(), m_DataSize);
        }
    }
    else
    {
        unsigned size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(&size, "m_DataSize", kMetaHidden);
        transfer.TransferTypelessData(size, m_Data);
    }
}
