/*
 * Implements the vertex side of Mesh: resizing the buffer, replacing or reading single channels,
 * and spreading channels over streams. The array setters share one path, in which
 * SetChannelFromArray checks the count, ResizeInPlace gives the channel its format, and the
 * elements are copied at the stream's stride. Reads go through CopyChannelOut, except four-byte
 * colours, which may be stored with red and blue exchanged. The bit kColorsSwizzled in m_StateBits
 * records that exchange, so code that writes or converts colour bytes must keep bit and bytes in
 * step.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    const uint32_t kPositionMask = 1u << kShaderChannelVertex;
    const uint32_t kColorMask = 1u << kShaderChannelColor;

    // Indexed by UV set from zero, while the names count from one: set 2 is reported as uv3.
    const char* const kUvNames[4] = {"uv", "uv2", "uv3", "uv4"};

    bool IsValidChannel(int channel)
    {
        return channel >= 0 && channel < kShaderChannelCount;
    }

    VertexChannelsLayout LayoutWith(int channel, uint8_t format, uint8_t dimension)
    {
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        layout.channels[channel].format = format;
        layout.channels[channel].dimension = dimension;
        return layout;
    }

    uint8_t* ChannelBase(const VertexData& data, int channel, size_t& stride)
    {
        const ChannelInfo& info = data.GetChannel(ShaderChannel(channel));
        stride = data.GetStream(info.stream).stride;
        return data.GetChannelPointer(ShaderChannel(channel));
    }
}

// Picks the stream masks for the next resize. Skin weights or blend shapes force the hot/cold
// split; otherwise the present arrangement is kept.
VertexStreamsLayout Mesh::CalculateStreamsLayout() const
{
    if (!m_SharedMeshData->m_Skinning.skin.empty() || !m_Shapes.channels.empty())
        return VertexLayouts::kVertexStreamsSkinnedHotColdSplit;
    VertexStreamsLayout layout = m_SharedMeshData->m_VertexData.GetStreamsLayout();
    // A mesh that lost its weights and shapes leaves the split again.
    const uint32_t channels = GetAvailableChannels();
    const VertexStreamsLayout& split = VertexLayouts::kVertexStreamsSkinnedHotColdSplit;
    // The split is recognised by its masks, cut down to the channels present. With channels 0x8B
    // in streams of 0x83 and 0x08 both comparisons hold, so the default layout is returned.
    if (channels != 0 && layout.channelMasks[1] != 0 && layout.channelMasks[0] == (split.channelMasks[0] & channels) &&
        layout.channelMasks[1] == (split.channelMasks[1] & channels))
        return VertexLayouts::kVertexStreamsDefault;
    // Stream 0 takes what the others leave, so a channel added later has a stream: with 0x08 in
    // stream 1 and nothing in 2 and 3, it becomes 0xF7.
    layout.channelMasks[0] = kAllShaderChannelsMask & ~(layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3]);
    return layout;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t shaderChannels)
{
    ResizeVertices(count, shaderChannels, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
}

void Mesh::ResizeVertices(uint32_t count, uint32_t shaderChannels, uint32_t formatChannels, const VertexChannelsLayout& channelsLayout)
{
    ResizeVertices(count, shaderChannels, formatChannels, channelsLayout, CalculateStreamsLayout());
}

// shaderChannels is the full set the mesh should end with, not a list of additions: present
// channels missing from it are dropped. formatChannels names those to bring to the format in
// channelsLayout, even if they exist already; 0 leaves existing formats alone.
void Mesh::ResizeVertices(uint32_t count, uint32_t shaderChannels, uint32_t formatChannels, const VertexChannelsLayout& channelsLayout,
                          const VertexStreamsLayout& streamsLayout)
{
    // Eight channels exist; higher bits would name none.
    shaderChannels &= kAllShaderChannelsMask;
    formatChannels &= kAllShaderChannelsMask;
    const uint32_t current = GetAvailableChannels();
    // Returns before Writable() and the changed bit, so a call that asks for nothing new has no
    // effect. A different streamsLayout on its own does not count as a change here.
    if (count == GetVertexCount() && formatChannels == 0 && shaderChannels == current)
        return;

    SharedMeshData& data = Writable();
    // The swizzle bit describes four-byte colours. Red and blue go back to their places before the
    // bytes are converted to another format, since nothing would undo the exchange afterwards.
    if ((current & formatChannels & kColorMask) && channelsLayout.channels[kShaderChannelColor].format != kChannelFormatColor)
        UnswizzleVertexColors(true);

    // Turns the wanted set into additions and removals. With current 0x0B, wanted 0x07 and no
    // formats, 0x04 is added and 0x08 removed.
    data.m_VertexData.Resize(count, formatChannels | (shaderChannels & ~current), current & ~shaderChannels, streamsLayout,
                             channelsLayout);
    // Skin weights run parallel to the vertices, so they follow the new count; added entries start
    // zeroed.
    if (!data.m_Skinning.skin.empty())
    {
        BoneInfluence none = {};
        data.m_Skinning.skin.resize_initialized(count, none);
    }
    m_StateBits |= kVerticesChanged;
}

void Mesh::ResizeInPlace(uint32_t formatChannels, const VertexChannelsLayout& layout, uint32_t removeChannels)
{
    SharedMeshData& data = Writable();
    data.m_VertexData.Resize(data.m_VertexData.GetVertexCount(), formatChannels, removeChannels, CalculateStreamsLayout(), layout);
}

void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", this);
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // A shrinking count can leave an index without its vertex; a growing one cannot, so the
    // triangles are not checked then.
    if (count < oldCount && !ValidateVertexCount(uint32_t(count), nullptr, 0))
    {
        ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.",
                          this);
        return;
    }

    SharedMeshData& data = Writable();
    const bool countChanged = count != oldCount;
    if (countChanged)
    {
        // The other channels are resized too, and their new vertices get default values. Going
        // from 4 to 6 clears two vertices from index 4; positions are left out because the copy
        // below fills them.
        ResizeVertices(uint32_t(count), GetAvailableChannels() | kPositionMask);
        const uint32_t others = GetAvailableChannels() & ~kPositionMask;
        if (oldCount != 0 && oldCount < count && others != 0)
            ClearVertexDataChannels(oldCount, uint32_t(count - oldCount), others, data.m_VertexData);
    }
    const ChannelInfo& position = data.m_VertexData.GetChannel(kShaderChannelVertex);
    // The copy below writes raw Vector3f values, so positions in another format or dimension are
    // brought to the default layout first.
    if (position.format != kChannelFormatFloat || position.dimension != 3)
        ResizeInPlace(kPositionMask, VertexLayouts::kVertexChannelsDefault);

    size_t stride = 0;
    if (uint8_t* dst = ChannelBase(data.m_VertexData, kShaderChannelVertex, stride))
        for (size_t i = 0; i < count; ++i)
            memcpy(dst + i * stride, &positions[i], sizeof(Vector3f));

    m_StateBits |= kVerticesChanged;
    // Collision data and the cached bone bounds depend on positions, so both are invalidated
    // before users are told of the change.
    m_CollisionMesh.VertexDataHasChanged();
    m_CachedBonesAABB.clear_and_free();
    NotifyObjectUsers(kDidModifyMesh);
    // With an unchanged count the old bounds stay, and a caller who moved vertices has to
    // recalculate them.
    if (countChanged)
        RecalculateBounds();
}

void Mesh::RemoveChannelForSetter(int channel)
{
    ResizeInPlace(0, VertexLayouts::kVertexChannelsDefault, 1u << channel);
    if (channel == kShaderChannelColor)
        m_StateBits &= ~kColorsSwizzled;
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kDidModifyMesh);
}

// Common path of the normal, tangent, colour and UV setters. A null or empty array removes the
// channel; a wrong count logs an error and keeps the old data. The name lookup takes whatever is
// not normal, tangent or colour for a UV set, so channel must not be the positions.
void Mesh::SetChannelFromArray(int channel, const void* source, ChannelFormatDimension format, size_t count)
{
    UnshareMeshData();
    if (source == nullptr || count == 0)
    {
        RemoveChannelForSetter(channel);
        return;
    }
    if (count != GetVertexCount())
    {
        const char* name = channel == kShaderChannelNormal    ? "normals"
                           : channel == kShaderChannelTangent ? "tangents"
                           : channel == kShaderChannelColor   ? "colors"
                                                              : kUvNames[channel - kShaderChannelTexCoord0];
        ErrorStringObject(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name).c_str(),
                          this);
        return;
    }
    ResizeInPlace(1u << channel, LayoutWith(channel, format.format, format.dimension));

    const size_t elementSize = size_t(GetChannelFormatSize(format.format)) * format.dimension;
    size_t stride = 0;
    if (uint8_t* dst = ChannelBase(m_SharedMeshData->m_VertexData, channel, stride))
        for (size_t i = 0; i < count; ++i)
            memcpy(dst + i * stride, static_cast<const uint8_t*>(source) + i * elementSize, elementSize);
    m_StateBits |= kVerticesChanged;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    SetChannelFromArray(kShaderChannelNormal, normals, {kChannelFormatFloat, 3}, count);
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    SetChannelFromArray(kShaderChannelTangent, tangents, {kChannelFormatFloat, 4}, count);
}

void Mesh::SetUv(int uvIndex, const Vector2f* uvs, size_t count)
{
    SetUv(uvIndex, reinterpret_cast<const float*>(uvs), 2, count);
}

void Mesh::SetUv(int uvIndex, const float* uvs, int dimension, size_t count)
{
    if (uvIndex < 0 || uvIndex > 3 || dimension < 1 || dimension > 4)
        return;
    SetChannelFromArray(kShaderChannelTexCoord0 + uvIndex, uvs, {kChannelFormatFloat, uint8_t(dimension)}, count);
}

void Mesh::SetColors(const ColorRGBA32* colors, size_t count)
{
    SetChannelFromArray(kShaderChannelColor, colors, {kChannelFormatColor, 4}, count);
    // SetChannelFromArray returns nothing, so its removal and refusal cases are tested again.
    // Otherwise a refused array would still change the old colours.
    if (colors == nullptr || count == 0 || count != GetVertexCount())
        return;
    // The new bytes are in the caller's order whatever the bit said, so it is cleared before the
    // device's wish is applied. The colour 10, 20, 30, 40 is then stored as 30, 20, 10, 40.
    m_StateBits &= ~kColorsSwizzled;
    if (GetGraphicsCaps().swizzleVertexColors)
    {
        SwapRedAndBlue();
        m_StateBits |= kColorsSwizzled;
    }
}

void Mesh::SetColors(const ColorRGBAf* colors, size_t count)
{
    SetChannelFromArray(kShaderChannelColor, colors, {kChannelFormatFloat, 4}, count);
    // Float colours are stored in plain order, so a bit left by earlier byte colours must go.
    // After a refusal it stays, because the old bytes are still there.
    if (colors != nullptr && count == GetVertexCount())
        m_StateBits &= ~kColorsSwizzled;
}

// Reads one channel into a packed array, which must hold GetVertexCount() elements of the given
// format. The swizzle bit is not consulted here, which is why byte colours take their own route in
// ExtractColorArray.
void Mesh::CopyChannelOut(int channel, void* out, ChannelFormatDimension format) const
{
    const VertexData& data = m_SharedMeshData->m_VertexData;
    const uint32_t count = data.GetVertexCount();
    // Zeroing comes first so that a channel the mesh lacks reads as zeros, not as the caller's old
    // memory.
    memset(out, 0, size_t(count) * GetChannelFormatSize(format.format) * format.dimension);
    if (!data.HasChannel(ShaderChannel(channel)))
        return;
    VertexDataInfo destination;
    destination.SetAsSingleChannel(out, count, ShaderChannel(channel), format);
    CopyVertexDataChannels(count, 1u << channel, data, destination);
}

void Mesh::ExtractVertexArray(Vector3f* out) const
{
    CopyChannelOut(kShaderChannelVertex, out, {kChannelFormatFloat, 3});
}

void Mesh::ExtractNormalArray(Vector3f* out) const
{
    CopyChannelOut(kShaderChannelNormal, out, {kChannelFormatFloat, 3});
}

void Mesh::ExtractTangentArray(Vector4f* out) const
{
    CopyChannelOut(kShaderChannelTangent, out, {kChannelFormatFloat, 4});
}

void Mesh::ExtractUvArray(int uvIndex, float* out, int dimension) const
{
    if (uvIndex < 0 || uvIndex > 3 || dimension < 1 || dimension > 4)
        return;
    CopyChannelOut(kShaderChannelTexCoord0 + uvIndex, out, {kChannelFormatFloat, uint8_t(dimension)});
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    const VertexData& data = m_SharedMeshData->m_VertexData;
    const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
    if (color.format != kChannelFormatColor || color.dimension != 4 || data.GetDataPtr() == nullptr)
    {
        CopyChannelOut(kShaderChannelColor, out, {kChannelFormatColor, 4});
        return;
    }
    size_t stride = 0;
    const uint8_t* src = ChannelBase(data, kShaderChannelColor, stride);
    const bool swizzled = (m_StateBits & kColorsSwizzled) != 0;
    for (uint32_t i = 0; i < data.GetVertexCount(); ++i)
    {
        ColorRGBA32 value;
        memcpy(&value, src + i * stride, sizeof(value));
        if (swizzled)
            std::swap(value.r, value.b);
        out[i] = value;
    }
}

void Mesh::ExtractColorArray(ColorRGBAf* out) const
{
    const VertexData& data = m_SharedMeshData->m_VertexData;
    const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
    if (color.format != kChannelFormatColor || color.dimension != 4 || data.GetDataPtr() == nullptr)
    {
        CopyChannelOut(kShaderChannelColor, out, {kChannelFormatFloat, 4});
        return;
    }
    // Goes through the byte overload so that the exchange is undone in one place, then maps 0..255
    // to 0..1: a stored 10 becomes about 0.039.
    dynamic_array<ColorRGBA32> bytes(data.GetVertexCount(), kMemTempAlloc);
    ExtractColorArray(bytes.data());
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = ColorRGBAf(bytes[i].r / 255.0F, bytes[i].g / 255.0F, bytes[i].b / 255.0F, bytes[i].a / 255.0F);
}

// Overwrites whole vertices of one stream without conversion; count and destOffset are in
// vertices. Because elementSize must equal the stride, source has to interleave the stream's
// channels just as they are stored.
void Mesh::SetVertexData(const void* source, size_t elementSize, size_t count, size_t destOffset, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
    {
        ErrorStringObject("Invalid stream index in SetVertexData", this);
        return;
    }
    const StreamInfo& info = GetVertexData().GetStream(stream);
    if (elementSize != info.stride)
    {
        ErrorStringObject(Format("Array in SetVertexData() has wrong element size. Got %zu but expected %d.", elementSize, int(info.stride)).c_str(),
                          this);
        return;
    }
    const size_t vertexCount = GetVertexCount();
    // Must precede the next test, where the unsigned vertexCount - destOffset would wrap for a
    // larger offset. An offset equal to the vertex count passes but leaves room for zero elements.
    if (destOffset > vertexCount)
    {
        ErrorStringObject("Invalid destOffset in SetVertexDataRange()", this);
        return;
    }
    // Subtracting avoids the overflow destOffset + count could have. With 12 vertices and offset
    // 10, two remain and a count of 5 is refused.
    if (count > vertexCount - destOffset)
    {
        ErrorStringObject("Invalid count in SetVertexDataRange()", this);
        return;
    }
    SharedMeshData& data = Writable();
    if (uint8_t* base = data.m_VertexData.GetDataPtr())
        memcpy(base + info.offset + destOffset * elementSize, source, elementSize * count);
    SetChannelsDirty(info.channelMask, false);
}

void Mesh::GetVertexData(void* out, size_t elementSize, size_t count, int stream)
{
    if (stream < 0 || stream >= kMaxVertexStreams)
    {
        ErrorStringObject("Invalid stream index in SetVertexData", this);
        return;
    }
    const StreamInfo& info = GetVertexData().GetStream(stream);
    if (elementSize != info.stride)
    {
        ErrorStringObject(Format("Array in GetVertexData() has wrong element size. Got %zu but expected %d.", elementSize, int(info.stride)).c_str(),
                          this);
        return;
    }
    if (count != GetVertexCount())
    {
        ErrorStringObject(Format("Array in GetVertexData() has wrong size. Got %zu but expected %zu.", count, size_t(GetVertexCount())).c_str(),
                          this);
        return;
    }
    if (const uint8_t* base = GetVertexData().GetDataPtr())
        memcpy(out, base + info.offset, elementSize * count);
    SetChannelsDirty(info.channelMask, false);
}

// Positions or indices also invalidate collision data and bone bounds, while a change to colours,
// say, keeps them. The message goes out even with no channel and no index change.
void Mesh::SetChannelsDirty(uint32_t channels, bool indices)
{
    channels &= kAllShaderChannelsMask;
    if (channels != 0)
        m_StateBits |= kVerticesChanged;
    if (indices)
        m_StateBits |= kIndicesChanged;
    if ((channels & kPositionMask) || indices)
    {
        m_CollisionMesh.VertexDataHasChanged();
        m_CachedBonesAABB.clear_and_free();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::CreateCustomFormatChannel(int channel, int format, int dimension)
{
    // Checked as int, before the casts to uint8_t below, where a dimension of 260 would turn into
    // 4.
    if (!IsValidChannel(channel) || format < 0 || format >= kChannelFormatCount || dimension < 1 || dimension > kMaxVertexChannelDimension)
    {
        ErrorStringObject(Format("Invalid vertex channel %d with format %d and dimension %d", channel, format, dimension).c_str(), this);
        return;
    }
    ResizeInPlace(1u << channel, LayoutWith(channel, uint8_t(format), uint8_t(dimension)));
}

void Mesh::RemoveChannel(int channel)
{
    if (!IsValidChannel(channel))
    {
        ErrorStringObject(Format("Invalid vertex channel %d", channel).c_str(), this);
        return;
    }
    ResizeInPlace(0, VertexLayouts::kVertexChannelsDefault, 1u << channel);
}

void Mesh::InitChannelsToDefaultValues(uint32_t firstVertex, uint32_t count, uint32_t channels)
{
    const uint32_t vertexCount = GetVertexCount();
    if (firstVertex >= vertexCount)
        return;
    // The return above keeps this unsigned subtraction from wrapping. For 4 vertices, first 2 and
    // count 1000 give a count of 2.
    count = std::min(count, vertexCount - firstVertex);
    SharedMeshData& data = Writable();
    ClearVertexDataChannels(firstVertex, count, channels & GetAvailableChannels(), data.m_VertexData);
}

// Brings the data to formats the device can read and to the stream layout the mesh now calls for.
// Changes are gathered in a copy of the layout and applied in one Resize, skipped if nothing
// differs.
void Mesh::UpdateVertexFormat()
{
    const VertexData& current = GetVertexData();
    VertexChannelsLayout layout = current.GetChannelsLayout();
    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t converted = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        ChannelFormatDimension& channel = layout.channels[c];
        if (!current.HasChannel(ShaderChannel(c)))
            continue;
        const bool halfToFloat = channel.format == kChannelFormatFloat16 && !caps.supportsHalfVertexFormat;
        const bool byteToFloat = channel.format == kChannelFormatByte && !caps.supportsByteVertexFormat;
        if (!halfToFloat && !byteToFloat)
            continue;
        channel.format = kChannelFormatFloat;
        // A normal stored with four components drops to three, the dimension SetNormals uses;
        // other channels keep theirs.
        if (c == kShaderChannelNormal)
            channel.dimension = 3;
        converted |= 1u << c;
    }
    const VertexStreamsLayout streams = CalculateStreamsLayout();
    const VertexStreamsLayout currentStreams = current.GetStreamsLayout();
    bool streamsDiffer = false;
    // The calculated masks can name channels the mesh lacks, so they are reduced to those present
    // before comparing.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        streamsDiffer |= (streams.channelMasks[s] & current.GetChannelMask()) != currentStreams.channelMasks[s];
    if (converted != 0 || streamsDiffer)
    {
        SharedMeshData& data = Writable();
        data.m_VertexData.Resize(data.m_VertexData.GetVertexCount(), converted, 0, streams, layout);
    }
    SwizzleVertexColorsIfNeeded(true);
}

// Exchanges bytes 0 and 2 of the stored colours, so a second call undoes the first. The swizzle
// bit is left to the callers.
void Mesh::SwapRedAndBlue()
{
    SharedMeshData& data = Writable();
    size_t stride = 0;
    uint8_t* color = ChannelBase(data.m_VertexData, kShaderChannelColor, stride);
    if (color == nullptr)
        return;
    for (uint32_t i = 0; i < data.m_VertexData.GetVertexCount(); ++i)
        std::swap(color[i * stride], color[i * stride + 2]);
}

// Bytes are swapped only when the bit and the device's wish disagree, so repeated calls are
// harmless. With convert false the bit is updated and the bytes stay as they are.
void Mesh::SwizzleVertexColorsIfNeeded(bool convert)
{
    const ChannelInfo& color = GetVertexData().GetChannel(kShaderChannelColor);
    if (color.dimension == 0 || color.format != kChannelFormatColor)
    {
        m_StateBits &= ~kColorsSwizzled;
        return;
    }
    const bool wish = GetGraphicsCaps().swizzleVertexColors;
    const bool swizzled = (m_StateBits & kColorsSwizzled) != 0;
    if (wish != swizzled && convert && color.dimension == 4)
        SwapRedAndBlue();
    if (wish)
        m_StateBits |= kColorsSwizzled;
    else
        m_StateBits &= ~kColorsSwizzled;
}

// Passing false clears the bit but leaves the bytes, for a caller about to write fresh colours in
// plain order.
void Mesh::UnswizzleVertexColors(bool convert)
{
    const ChannelInfo& color = GetVertexData().GetChannel(kShaderChannelColor);
    if ((m_StateBits & kColorsSwizzled) && convert && color.format == kChannelFormatColor && color.dimension == 4)
        SwapRedAndBlue();
    m_StateBits &= ~kColorsSwizzled;
}
