#include "Runtime/Graphics/Mesh/ScriptingMeshTypes.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const ChannelFormatDimension kNativeOfScriptingType[kScriptingVertexDataTypeCount] = {
        {kChannelFormatFloat, 0}, {kChannelFormatFloat, 1}, {kChannelFormatFloat, 2}, {kChannelFormatFloat, 3},
        {kChannelFormatFloat, 4}, {kChannelFormatFloat16, 2}, {kChannelFormatFloat16, 4}, {kChannelFormatColor, 4},
    };
}

ChannelFormatDimension ScriptingToNativeVertexDataType(int32_t type)
{
    if (type < 0 || type >= kScriptingVertexDataTypeCount)
    {
        ErrorString("Unknown VertexDataType");
        return ChannelFormatDimension();
    }
    return kNativeOfScriptingType[type];
}

int32_t NativeToScriptingVertexDataType(ChannelFormatDimension formatDimension)
{
    const int dimension = formatDimension.dimension;
    switch (formatDimension.format)
    {
        case kChannelFormatColor:
            return kScriptingVertexDataColor32;
        case kChannelFormatFloat16:
            if (dimension == 2)
                return kScriptingVertexDataHalf2;
            if (dimension == 4)
                return kScriptingVertexDataHalf4;
            break;
        case kChannelFormatFloat:
            if (dimension <= 4)
                return dimension;
            break;
        default:
            break;
    }
    ErrorString("Format does not match a VertexDataType");
    return kScriptingVertexDataNone;
}

bool ScriptingToNativeVertexLayout(const ScriptingVertexDataLayout* layouts, int streamCount, VertexStreamsLayout& streams,
                                   VertexChannelsLayout& channels)
{
    if (streamCount < 1 || streamCount > kMaxVertexStreams)
    {
        ErrorString("Invalid number of vertex streams");
        return false;
    }
    for (int i = 0; i < streamCount; ++i)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const int32_t type = layouts[i].channels[c];
            if (type == kScriptingVertexDataNone)
                continue;
            if (channels.channels[c].dimension != 0)
            {
                ErrorString(Format("Channel was already defined in another vertex stream: %s", kShaderChannelNames[c]).c_str());
                return false;
            }
            streams.channelMasks[i] |= 1u << c;
            channels.channels[c] = ScriptingToNativeVertexDataType(type);
        }
    }
    const ChannelFormatDimension& position = channels.channels[kShaderChannelVertex];
    if (position.format != kChannelFormatFloat || position.dimension <= 2)
    {
        ErrorString("Vertex layout requires Float3 or Float4 positions");
        return false;
    }
    return true;
}

int NativeToScriptingVertexLayout(const VertexChannelsInfo& channels, ScriptingVertexDataLayout* layouts, int& streamCount)
{
    streamCount = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = channels.channels[c];
        if (channel.dimension == 0 || channel.stream >= kMaxVertexStreams)
            continue;
        ChannelFormatDimension formatDimension;
        formatDimension.format = channel.format;
        formatDimension.dimension = channel.dimension;
        layouts[channel.stream].channels[c] = NativeToScriptingVertexDataType(formatDimension);
        if (channel.stream + 1 > streamCount)
            streamCount = channel.stream + 1;
    }
    return streamCount;
}
