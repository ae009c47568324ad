/*
 * Turns the channel layout of a mesh into the vertex declarations that the device draws with. The
 * manager keeps one format for each distinct layout, and a format caches a declaration for each
 * pair of channel mask and extra format. On a miss it merges its own channels, those of the extra
 * format and device defaults into one layout and asks the device for the declaration. The stream
 * numbers in that layout must match the order in which the streams are bound.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <algorithm>

namespace
{
    RuntimeStatic<MeshVertexFormatManager> gMeshVertexFormatManager(kMemDefault, 16, "Managers", "MeshVertexFormatManager");

    const uint32_t kNormalTangentMask = (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent);

    DefaultVertexStreamKind KindOf(int channel)
    {
        return (kNormalTangentMask & (1u << channel)) ? kDefaultVertexStreamNormalTangent : kDefaultVertexStreamColorTexCoord;
    }

    // Each default stream holds two 4-byte values: normal then tangent, or color then texture
    // coordinate. All texture sets share the value at offset 4.
    uint8_t DefaultStreamOffset(int channel)
    {
        return channel == kShaderChannelNormal || channel == kShaderChannelColor ? 0 : 4;
    }

    // 1 + the highest stream of the present channels; 1 with none.
    int UsedStreamCount(const VertexChannelsInfo& channels, uint32_t available)
    {
        int highest = 0;
        // Stops once a channel's bit exceeds the whole mask, as no higher channel can be present.
        for (int c = 0; c < kShaderChannelCount && (1u << c) <= available; ++c)
            if (channels.channels[c].dimension != 0)
                highest = std::max<int>(highest, channels.channels[c].stream);
        return highest + 1;
    }

    uint32_t AvailableChannelsOf(const VertexChannelsInfo& channels)
    {
        uint32_t mask = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (channels.channels[c].dimension != 0)
                mask |= 1u << c;
        return mask;
    }

    uint32_t DefaultChannelsOfCaps()
    {
        return uint32_t(GetGraphicsCaps().defaultStreamChannelMask);
    }
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    return *gMeshVertexFormatManager;
}

MeshVertexFormat::MeshVertexFormat(uint32_t identifier, const VertexChannelsInfo& channels, bool useRealDevice)
    : m_Identifier(identifier), m_AvailableChannels(AvailableChannelsOf(channels)), m_Channels(channels),
      m_DeclarationCache(kMemVertexData), m_UseRealDevice(useRealDevice)
{
}

int MeshVertexFormat::GetUsedStreamCount() const
{
    return UsedStreamCount(m_Channels, m_AvailableChannels);
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t channelMask, const MeshVertexFormat* extraFormat)
{
    // Channels that neither this format nor the device defaults supply are dropped, so masks that
    // differ only in them share an entry. Texture sets stay in, since a missing one can borrow
    // from a lower set.
    const uint32_t mask = channelMask & (m_AvailableChannels | DefaultChannelsOfCaps() | kTexCoordShaderChannelsMask);
    // The extra format's identifier fills the upper half and the mask the lower: identifier 5 with
    // mask 3 gives 0x0000000500000003. An upper half of 0 stands for no extra format.
    const uint64_t key = (uint64_t(extraFormat != nullptr ? extraFormat->m_Identifier : 0) << 32) | mask;
    auto byKey = [](const CacheEntry& entry, uint64_t value) { return entry.first < value; };

    // The cache is a flat array sorted by key, which this search relies on.
    auto found = std::lower_bound(m_DeclarationCache.begin(), m_DeclarationCache.end(), key, byKey);
    if (found != m_DeclarationCache.end() && found->first == key)
        return found->second;

    VertexDeclaration* declaration = CreateVertexDeclaration(mask, extraFormat);
    // Looks up the place anew after the device call; inserting at the lower bound keeps the array
    // sorted.
    found = std::lower_bound(m_DeclarationCache.begin(), m_DeclarationCache.end(), key, byKey);
    if (found == m_DeclarationCache.end() || found->first != key)
        m_DeclarationCache.insert(found, CacheEntry(key, declaration));
    return declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(uint32_t channelMask, const MeshVertexFormat* extraFormat) const
{
    GfxDevice* device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    if (device == nullptr)
        return nullptr;
    const VertexChannelsInfo layout = BuildDeclarationLayout(channelMask, extraFormat, DefaultChannelsOfCaps());
    return device->GetVertexDeclaration(layout);
}

VertexChannelsInfo MeshVertexFormat::BuildDeclarationLayout(uint32_t channelMask, const MeshVertexFormat* extraFormat,
                                                            uint32_t defaultChannels) const
{
    // Default streams are numbered from here on, behind those of the extra format if there is one.
    int nextFreeStream = GetUsedStreamCount();
    VertexChannelsInfo extra = {};
    uint32_t extraAvailable = 0;
    if (extraFormat != nullptr)
    {
        // The extra format's streams follow ours; any past the fourth is dropped.
        const int shift = nextFreeStream;
        // A copy, so that renumbering its streams leaves the cached format untouched.
        extra = extraFormat->m_Channels;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            ChannelInfo& channel = extra.channels[c];
            if (channel.dimension == 0)
                continue;
            // With one stream of our own, the extra format's stream 0 becomes stream 1 and its
            // stream 3 would become 4, which does not fit. A dropped channel is not marked as
            // available, so our own channel or a default can still fill it.
            if (channel.stream + shift >= kMaxVertexStreams)
            {
                channel = ChannelInfo();
                continue;
            }
            channel.stream = uint8_t(channel.stream + shift);
            extraAvailable |= 1u << c;
        }
        // Counts dropped streams too. Two of ours and three extra give 5, and the limit check
        // below then hands out no default stream.
        nextFreeStream = shift + UsedStreamCount(extraFormat->m_Channels, extraFormat->m_AvailableChannels);
    }

    VertexChannelsInfo output = {};
    int defaultStreams[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= channelMask; ++c)
    {
        const uint32_t bit = 1u << c;
        // Where both formats have a channel, the extra format wins.
        const ChannelInfo& source = (extraAvailable & bit) ? extra.channels[c] : m_Channels.channels[c];
        const bool isTexCoord = (kTexCoordShaderChannelsMask & bit) != 0;
        if ((channelMask & bit) != 0)
        {
            if (source.dimension != 0)
            {
                output.channels[c] = source;
            }
            else if (isTexCoord && lastTexCoord != nullptr)
            {
                // A missing texture set reads the nearest lower one: with only TexCoord0 present,
                // TexCoord1 gets the same stream and offset.
                output.channels[c] = *lastTexCoord;
            }
            else if (defaultChannels & bit)
            {
                // The first missing channel of a kind takes a free stream and the next one of that
                // kind joins it. With none free, the channel keeps dimension 0.
                int& stream = defaultStreams[KindOf(c)];
                if (stream < 0 && nextFreeStream < kMaxVertexStreams)
                    stream = nextFreeStream++;
                if (stream >= 0)
                {
                    ChannelInfo& channel = output.channels[c];
                    channel.stream = uint8_t(stream);
                    channel.offset = DefaultStreamOffset(c);
                    channel.format = kChannelFormatColor;
                    channel.dimension = 4;
                }
            }
        }
        // Remembered even if this set was not asked for, so a request for TexCoord1 alone can
        // still fall back to TexCoord0.
        if (isTexCoord && source.dimension != 0)
            lastTexCoord = &source;
    }
    return output;
}

int GetDefaultVertexStreamKinds(uint32_t required, uint32_t available, uint32_t defaultChannels,
                                DefaultVertexStreamKind kinds[2])
{
    // Only channels that are wanted, absent from the mesh and offered as defaults need a stream.
    const uint32_t missing = required & ~available & defaultChannels;
    bool added[2] = {false, false};
    int count = 0;
    for (int c = 0; c < kShaderChannelCount && (1u << c) <= missing; ++c)
    {
        if ((missing & (1u << c)) == 0)
            continue;
        const DefaultVertexStreamKind kind = KindOf(c);
        // Missing Normal and Tangent together need one stream; a missing Color as well makes it
        // two. The result therefore never exceeds the two entries of kinds.
        if (added[kind])
            continue;
        added[kind] = true;
        kinds[count++] = kind;
    }
    return count;
}

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelsInfo& channels)
{
    auto found = m_Formats.find(channels);
    // Meshes with equal layouts get the same format, and with it the same cached declarations.
    if (found == m_Formats.end())
        found = m_Formats.emplace(channels, MeshVertexFormat(++m_IdentifierCounter, channels, false)).first;
    return &found->second;
}

MeshVertexFormat* MeshVertexFormatManager::GetDefault(uint32_t channelMask)
{
    VertexChannelsInfo channels = {};
    BuildSingleStreamChannelInfo(channelMask, VertexLayouts::kVertexChannelsDefault, channels.channels);
    return GetMeshVertexFormat(channels);
}

// Empties the declaration caches but keeps the formats, because rendering records hold pointers to
// them. Call it before the device goes, as the declarations belong to the device.
void MeshVertexFormatManager::ReleaseAll()
{
    for (auto& entry : m_Formats)
        entry.second.ClearDeclarationCache();
}
