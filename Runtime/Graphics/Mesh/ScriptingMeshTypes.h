#pragma once
// The script-side description of a vertex layout and its conversions to
// and from the native layouts.
#include "Runtime/Graphics/Mesh/VertexData.h"

enum ScriptingVertexDataType : int32_t
{
    kScriptingVertexDataNone = 0,
    kScriptingVertexDataFloat1 = 1,
    kScriptingVertexDataFloat2 = 2,
    kScriptingVertexDataFloat3 = 3,
    kScriptingVertexDataFloat4 = 4,
    kScriptingVertexDataHalf2 = 5,
    kScriptingVertexDataHalf4 = 6,
    kScriptingVertexDataColor32 = 7,
    kScriptingVertexDataTypeCount = 8,
};

// One stream: a type per channel, in channel order.
struct ScriptingVertexDataLayout
{
    int32_t channels[kShaderChannelCount] = {};
};

ChannelFormatDimension ScriptingToNativeVertexDataType(int32_t type);
int32_t NativeToScriptingVertexDataType(ChannelFormatDimension formatDimension);

// The caller passes both outputs cleared; false after a logged error.
bool ScriptingToNativeVertexLayout(const ScriptingVertexDataLayout* layouts, int streamCount, VertexStreamsLayout& streams,
                                   VertexChannelsLayout& channels);
// The caller passes four cleared layouts; returns the stream count.
int NativeToScriptingVertexLayout(const VertexChannelsInfo& channels, ScriptingVertexDataLayout* layouts, int& streamCount);
