/*
 * Works out how vertex channels are packed into streams within one memory block, and manages that
 * block. UpdateStreams is the centre: it recomputes channel offsets, strides, stream offsets and
 * the total size but never touches memory, so the VertexData methods pair it with allocating,
 * copying or freeing. Copies and resizes move the vertices from the old layout to the new one. For
 * stored data, SetLayoutFromStoredChannels rebuilds the layout first, and AllocateForLayout then
 * makes a block of the size it found. Failures are logged, and a failed allocation shows as a null
 * m_Data.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>
#include <utility>

const char* const kShaderChannelNames[kShaderChannelCount] = {
    "vertex", "normal", "color", "texcoord", "texcoord1", "texcoord2", "texcoord3", "tangent"};

namespace
{
    const int kChannelFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};
    const uint32_t kVertexDataAlignment = 32;
    const uint32_t kVertexDataPadding = 16;
    const uint32_t kStreamAlignment = 16;

    uint64_t AlignStreamOffset(uint64_t position)
    {
        // Rounds up to the next multiple of 16: 36 becomes 48, and 48 stays 48. The mask trick
        // needs a power of two.
        return (position + (kStreamAlignment - 1)) & ~uint64_t(kStreamAlignment - 1);
    }

    bool SameLayout(const ChannelInfo* channelsA, const StreamInfo* streamsA, const ChannelInfo* channelsB,
                    const StreamInfo* streamsB)
    {
        // A byte comparison works because UpdateStreams resets absent channels, so no leftovers
        // from an earlier layout make equal layouts differ.
        if (memcmp(channelsA, channelsB, sizeof(ChannelInfo) * kShaderChannelCount) != 0)
            return false;
        for (int i = 0; i < kMaxVertexStreams; ++i)
            if (streamsA[i] != streamsB[i])
                return false;
        return true;
    }

    template<int kBytes>
    void ReverseComponents(uint8_t* bytes, int count)
    {
        for (int i = 0; i < count; ++i, bytes += kBytes)
            std::reverse(bytes, bytes + kBytes);
    }
}

namespace VertexLayouts
{
    const VertexChannelsLayout kVertexChannelsDefault = {{
        {kChannelFormatFloat, 3},
        {kChannelFormatFloat, 3},
        {kChannelFormatColor, 4},
        {kChannelFormatFloat, 2},
        {kChannelFormatFloat, 2},
        {kChannelFormatFloat, 2},
        {kChannelFormatFloat, 2},
        {kChannelFormatFloat, 4},
    }};
    // All eight channels interleaved in stream 0.
    const VertexStreamsLayout kVertexStreamsDefault = {{0xFF, 0, 0, 0}};
    // 0x83 puts position, normal and tangent in stream 0; 0x7C puts colour and the four texcoords
    // in stream 1. The masks share no bit, so each channel has one home.
    const VertexStreamsLayout kVertexStreamsSkinnedHotColdSplit = {{0x83, 0x7C, 0, 0}};
}

int GetChannelFormatSize(uint32_t format)
{
    // The format may come from stored data, so an unknown value gives size 0 instead of indexing
    // past the table.
    return format < kChannelFormatCount ? kChannelFormatSizes[format] : 0;
}

uint32_t ConvertLegacyShaderChannelMask(uint32_t legacyMask)
{
    // The older mask had the tangent at bit 5, which now belongs to a texcoord. Bits 0 to 4 stay
    // and bit 5 moves to bit 7: 0x23 becomes 0x83.
    return (legacyMask & 0x1F) | ((legacyMask & 0x20) << 2);
}

VertexDataInfo::VertexDataInfo()
    : m_Channels(), m_Streams(), m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0)
{
}

// Returns false when the block would not fit in 32 bits; the layout is then still valid but for
// zero vertices. m_Data is left alone, so a caller that owns a block must resize or replace it
// afterwards.
bool VertexDataInfo::UpdateStreams(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                                   const VertexStreamsLayout& streams, const VertexChannelsLayout& channels)
{
    // A channel named in both masks stays, because additions are applied after removals.
    const uint32_t newChannels = addChannels | (m_CurrentChannels & ~removeChannels);
    m_VertexCount = vertexCount;
    m_CurrentChannels = 0;
    m_VertexSize = 0;

    for (int i = 0; i < kMaxVertexStreams; ++i)
    {
        StreamInfo& stream = m_Streams[i];
        stream = StreamInfo();
        stream.channelMask = newChannels & streams.channelMasks[i];
        if (stream.channelMask == 0)
            continue;
        // The current mask is rebuilt from what the streams accept, so a requested channel that no
        // stream mask lists is dropped.
        m_CurrentChannels |= stream.channelMask;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = uint8_t(i);
            // Channels are packed in index order without gaps. Float position, normal and one
            // two-component texcoord land at 0, 12 and 24, for a stride of 32.
            channel.offset = stream.stride;
            // Only added channels take their format from the given layout; kept ones retain the
            // format they had.
            if (addChannels & (1u << c))
            {
                channel.format = channels.channels[c].format;
                channel.dimension = channels.channels[c].dimension;
            }
            stream.stride = uint8_t(stream.stride + GetChannelSize(channel));
        }
        m_VertexSize += stream.stride;
    }

    // Clearing absent channels makes a dimension of 0 mean "not present", which
    // SetLayoutFromStoredChannels relies on.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();

    // Offsets in 64 bits: a vertex count read from a file can make the
    // block pass what the 32-bit sizes hold.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        uint64_t position = 0;
        for (int i = 0; i < kMaxVertexStreams; ++i)
        {
            StreamInfo& stream = m_Streams[i];
            if (stream.channelMask == 0)
                continue;
            // Each stream starts on a 16-byte boundary. For 3 vertices with strides 12 and 20,
            // stream 0 ends at 36, stream 1 starts at 48 and the size is 108.
            position = AlignStreamOffset(position);
            stream.offset = uint32_t(position);
            position += uint64_t(stream.stride) * m_VertexCount;
            if (position > 0xFFFFFFFFull)
                break;
        }
        if (position <= 0xFFFFFFFFull)
        {
            m_DataSize = uint32_t(position);
            return attempt == 0;
        }
        // The second pass runs with no vertices, so it always fits and rewrites every offset the
        // first pass left half done. At a stride of 76, 60,000,000 vertices need 4,560,000,000
        // bytes and end up here.
        m_VertexCount = 0;
    }
    return false;
}

VertexChannelsLayout VertexDataInfo::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        layout.channels[c].format = m_Channels[c].format;
        layout.channels[c].dimension = m_Channels[c].dimension;
    }
    return layout;
}

VertexStreamsLayout VertexDataInfo::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int i = 0; i < kMaxVertexStreams; ++i)
        layout.channelMasks[i] = m_Streams[i].channelMask;
    return layout;
}

// Describes the caller's array as a one-channel, tightly packed stream without copying it. The
// stream index, the offsets and the other streams are not set here, so the object should be
// freshly constructed, with those at zero.
void VertexDataInfo::SetAsSingleChannel(void* data, uint32_t vertexCount, ShaderChannel channel,
                                        ChannelFormatDimension formatDimension)
{
    ChannelInfo& info = m_Channels[channel];
    info.format = formatDimension.format;
    info.dimension = formatDimension.dimension;
    const uint32_t size = uint32_t(GetChannelSize(info));
    m_Data = static_cast<uint8_t*>(data);
    m_VertexCount = vertexCount;
    m_Streams[0].channelMask = 1u << channel;
    m_CurrentChannels = 1u << channel;
    m_Streams[0].stride = uint8_t(size);
    m_VertexSize = size;
    // The size saturates at the 32-bit maximum rather than wrapping to a small number.
    m_DataSize = uint32_t(std::min<uint64_t>(uint64_t(vertexCount) * size, 0xFFFFFFFFull));
}

int VertexDataInfo::GetActiveStreamCount() const
{
    int count = 0;
    for (int i = 0; i < kMaxVertexStreams; ++i)
        if (m_Streams[i].channelMask != 0)
            ++count;
    return count;
}

int VertexDataInfo::GetStreamIndex(ShaderChannel channel) const
{
    for (int i = 0; i < kMaxVertexStreams; ++i)
        if (m_Streams[i].channelMask & (1u << channel))
            return i;
    return -1;
}

// The caller must make sure that the channel is present and the vertex in range, as only missing
// data is checked. With stream offset 48, channel offset 12 and stride 20, vertex 2 is at 48 + 12
// + 40 = 100.
uint8_t* VertexDataInfo::GetChannelPointer(ShaderChannel channel, size_t vertex) const
{
    if (m_Data == nullptr)
        return nullptr;
    const ChannelInfo& info = m_Channels[channel];
    const StreamInfo& stream = m_Streams[info.stream];
    return m_Data + stream.offset + info.offset + vertex * stream.stride;
}

uint8_t* VertexData::AllocateMemory(size_t size)
{
    // The padding lies beyond m_DataSize and is zeroed with the rest, so even a size of 0 asks for
    // 16 bytes.
    const size_t total = size + kVertexDataPadding;
    void* block = malloc_internal(total, kVertexDataAlignment, kMemVertexData, kAllocateOptionReturnNullIfOutOfMemory,
                                  __FILE__, __LINE__);
    if (block != nullptr)
        memset(block, 0, total);
    return static_cast<uint8_t*>(block);
}

VertexData::VertexData(const VertexData& source, uint32_t channels, const VertexStreamsLayout& streams,
                       const VertexChannelsLayout& channelsLayout)
{
    UpdateStreams(source.m_VertexCount, channels, 0, streams, channelsLayout);
    CopyFromSource(source, channels, false);
}

// Keeps the source's stream split and formats but only the given channels, so the remaining ones
// close up within their streams.
VertexData::VertexData(const VertexData& source, uint32_t channels)
{
    UpdateStreams(source.m_VertexCount, channels, 0, source.GetStreamsLayout(), source.GetChannelsLayout());
    CopyFromSource(source, channels, true);
}

void VertexData::CopyFromSource(const VertexData& source, uint32_t channels, bool wholeBlockWhenSameSize)
{
    m_Data = AllocateMemory(m_DataSize);
    // After a failed allocation the layout and vertex count stay set while m_Data is null, so
    // users of the copy must test the pointer.
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    const bool sameLayout = m_DataSize == source.m_DataSize &&
        (wholeBlockWhenSameSize ||
         (source.m_CurrentChannels == channels && SameLayout(m_Channels, m_Streams, source.m_Channels, source.m_Streams)));
    if (sameLayout)
        memcpy(m_Data, source.m_Data, m_DataSize);
    else
        CopyChannels(source.m_VertexCount, channels, source.m_Streams, source.m_Channels, source.m_Data, m_Streams,
                     m_Channels, m_Data);
}

VertexData::~VertexData()
{
    Deallocate();
}

void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        free_alloc_internal(m_Data, kMemVertexData);
    m_Data = nullptr;
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamsLayout& streams, const VertexChannelsLayout& channelsLayout)
{
    // UpdateStreams overwrites the layout in place, and the old one is needed afterwards to find
    // the existing vertices. m_Data still points at the old block until it is replaced below.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* oldData = m_Data;
    const uint32_t oldChannelMask = m_CurrentChannels;
    const uint32_t oldVertexCount = m_VertexCount;
    const uint32_t oldDataSize = m_DataSize;

    if (!UpdateStreams(vertexCount, addChannels, removeChannels, streams, channelsLayout))
        ErrorString(Format("Vertex data of %u vertices does not fit in 4 GB", vertexCount).c_str());

    // Reached both for a requested count of zero and for a size that did not fit, since
    // UpdateStreams then sets the count to zero.
    if (m_VertexCount == 0)
    {
        Deallocate();
        return;
    }

    if (oldData != nullptr && SameLayout(oldChannels, oldStreams, m_Channels, m_Streams))
    {
        const size_t newEnd = size_t(m_DataSize) + kVertexDataPadding;
        void* block = realloc_internal(oldData, newEnd, kVertexDataAlignment, kMemVertexData,
                                       kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (block == nullptr)
        {
            // The old block is still ours; without room no data is kept.
            Deallocate();
            return;
        }
        m_Data = static_cast<uint8_t*>(block);
        // Clears the grown part and the new padding. Going from 2 to 4 vertices of 12 bytes gives
        // newEnd = 48 + 16 = 64, so bytes 24 to 63 are zeroed.
        if (oldDataSize < newEnd)
            memset(m_Data + oldDataSize, 0, newEnd - oldDataSize);
        return;
    }

    // The old block must outlive the copy, so it is freed last, even when the new allocation
    // failed. Channels that did not exist before keep the zeros from AllocateMemory.
    m_Data = AllocateMemory(m_DataSize);
    if (oldData != nullptr)
    {
        if (m_Data != nullptr)
            CopyChannels(std::min(oldVertexCount, m_VertexCount), oldChannelMask & m_CurrentChannels, oldStreams,
                         oldChannels, oldData, m_Streams, m_Channels, m_Data);
        free_alloc_internal(oldData, kMemVertexData);
    }
}

void VertexData::SwapEndianess()
{
    if (m_Data == nullptr)
        return;
    for (int i = 0; i < kMaxVertexStreams; ++i)
    {
        const StreamInfo& stream = m_Streams[i];
        if (stream.stride == 0 || m_VertexCount == 0)
            continue;
        uint8_t* vertex = m_Data + stream.offset;
        for (uint32_t v = 0; v < m_VertexCount; ++v, vertex += stream.stride)
        {
            // Counting up in channel order reproduces the offsets that UpdateStreams assigned.
            // Formats that are not reversed must still advance the position, or later channels
            // would be swapped at the wrong place.
            int position = 0;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& channel = m_Channels[c];
                if (channel.format == kChannelFormatFloat)
                    ReverseComponents<4>(vertex + position, channel.dimension);
                else if (channel.format == kChannelFormatFloat16)
                    ReverseComponents<2>(vertex + position, channel.dimension);
                position += GetChannelSize(channel);
            }
        }
    }
}

// Exchanges the base parts, so each pointer travels with its layout and no vertices are copied.
void VertexData::Swap(VertexData& other)
{
    VertexDataInfo& mine = *this;
    VertexDataInfo& theirs = other;
    std::swap(mine, theirs);
}

void swap(VertexData& a, VertexData& b)
{
    a.Swap(b);
}

void VertexData::ConvertLegacyShaderChannels(const ChannelInfo* legacyChannels, int legacyTangentIndex)
{
    // With a tangent index of 5, slots 0 to 4 are copied, slots 5 and 6 are cleared and stored
    // entry 5 goes to the last slot.
    for (int c = 0; c < kShaderChannelCount - 1; ++c)
        m_Channels[c] = c < legacyTangentIndex ? legacyChannels[c] : ChannelInfo();
    m_Channels[kShaderChannelTangent] = legacyChannels[legacyTangentIndex];
    if (m_Channels[kShaderChannelColor].format == kChannelFormatColor)
        m_Channels[kShaderChannelColor].dimension = 4;
}

// Takes only format, dimension and stream from the stored records; offsets and strides are
// computed afresh. m_VertexCount must be set beforehand, and so must m_CurrentChannels when no
// records are stored. No memory is allocated here.
bool VertexData::SetLayoutFromStoredChannels(const ChannelInfo* stored, size_t storedCount)
{
    if (storedCount == 0)
    {
        m_CurrentChannels = ConvertLegacyShaderChannelMask(m_CurrentChannels);
        for (ChannelInfo& channel : m_Channels)
            channel = ChannelInfo();
    }
    else if (storedCount == 6)
    {
        ConvertLegacyShaderChannels(stored, 5);
    }
    else if (storedCount == kShaderChannelCount)
    {
        memcpy(m_Channels, stored, sizeof(m_Channels));
    }
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
    }

    VertexStreamsLayout streams = {};
    uint32_t added = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        ChannelInfo& channel = m_Channels[c];
        if (channel.dimension == 0)
            continue;
        // These values index tables and streams below, so a record outside their ranges is dropped
        // on its own and the other channels are kept.
        if (channel.format >= kChannelFormatCount || channel.dimension > kMaxVertexChannelDimension ||
            channel.stream >= kMaxVertexStreams)
        {
            ErrorString(Format("Invalid stored vertex channel: %s", kShaderChannelNames[c]).c_str());
            channel = ChannelInfo();
            continue;
        }
        streams.channelMasks[channel.stream] |= 1u << c;
        added |= 1u << c;
    }

    // UpdateStreams zeroes the count on failure, so the requested one is saved for the message.
    const uint32_t requestedCount = m_VertexCount;
    bool fits;
    // Passing the complement as the removal mask leaves exactly the wanted channels.
    // GetChannelsLayout returns a copy, so UpdateStreams can rewrite m_Channels while reading the
    // formats.
    if (added == 0)
        fits = UpdateStreams(m_VertexCount, m_CurrentChannels, ~m_CurrentChannels, VertexLayouts::kVertexStreamsDefault,
                             VertexLayouts::kVertexChannelsDefault);
    else
        fits = UpdateStreams(m_VertexCount, added, ~added, streams, GetChannelsLayout());
    if (!fits)
    {
        ErrorString(Format("Vertex data of %u vertices does not fit in 4 GB", requestedCount).c_str());
        return false;
    }
    // Channels are read in place (floats as floats), and devices take vertex
    // attributes on 4-byte boundaries only. Packed channels of odd sizes (a
    // damaged file; the authoring tools never write them) would put a channel,
    // or one added later behind them, off such a boundary.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = m_Channels[c];
        if (channel.dimension == 0)
            continue;
        const StreamInfo& stream = m_Streams[channel.stream];
        // The offset covers the first vertex and the stride all later ones. Three half floats take
        // 6 bytes, so a stream holding only those fails on its stride.
        if ((stream.offset + channel.offset) % 4 != 0 || stream.stride % 4 != 0)
        {
            ErrorString(Format("Stored vertex channel %s is not 4-byte aligned", kShaderChannelNames[c]).c_str());
            return false;
        }
    }
    return true;
}

// The layout must be set first, as m_DataSize comes from it. The previous contents are lost, and
// the new block is zeroed, or null if memory ran out.
void VertexData::AllocateForLayout()
{
    Deallocate();
    m_Data = AllocateMemory(m_DataSize);
}

void VertexData::RefuseUnbackedLayout(uint32_t storedSize)
{
    // The message has to come first, because the swap resets the count and size it prints.
    ErrorString(Format("Vertex data of %u vertices needs %u bytes but only %u are stored", m_VertexCount, m_DataSize, storedSize).c_str());
    Deallocate();
    VertexData empty;
    // The refused layout moves into the local object, whose destructor finds a null pointer and
    // frees nothing.
    Swap(empty);
}

void VertexData::ReportStoredSize(uint32_t storedSize) const
{
    ErrorString(Format("Vertex data size %u does not match the %u bytes of its layout", storedSize, m_DataSize).c_str());
}
