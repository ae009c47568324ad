#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/ScriptingMeshTypes.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    ScriptingVertexDataLayout Layout(std::initializer_list<std::pair<int, int32_t>> channels)
    {
        ScriptingVertexDataLayout layout;
        for (const auto& entry : channels)
            layout.channels[entry.first] = entry.second;
        return layout;
    }
}

SUITE(ScriptingMeshTypesTests)
{
    TEST(VertexDataType_ConvertsBothWays)
    {
        for (int32_t type = 0; type < kScriptingVertexDataTypeCount; ++type)
        {
            const ChannelFormatDimension native = ScriptingToNativeVertexDataType(type);
            CHECK_EQUAL(type, NativeToScriptingVertexDataType(native));
        }
        CHECK_EQUAL(int(kScriptingVertexDataColor32), NativeToScriptingVertexDataType({kChannelFormatColor, 1}));

        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown VertexDataType");
        const ChannelFormatDimension unknown = ScriptingToNativeVertexDataType(8);
        CHECK_EQUAL(0, unknown.format + unknown.dimension);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Format does not match a VertexDataType");
        CHECK_EQUAL(0, NativeToScriptingVertexDataType({kChannelFormatFloat16, 3}));
    }

    TEST(ScriptingToNativeVertexLayout_BuildsStreamsAndFormats)
    {
        const ScriptingVertexDataLayout layouts[2] = {
            Layout({{kShaderChannelVertex, kScriptingVertexDataFloat3}, {kShaderChannelNormal, kScriptingVertexDataFloat3}}),
            Layout({{kShaderChannelColor, kScriptingVertexDataColor32}, {kShaderChannelTexCoord0, kScriptingVertexDataHalf2}}),
        };
        VertexStreamsLayout streams = {};
        VertexChannelsLayout channels = {};
        CHECK(ScriptingToNativeVertexLayout(layouts, 2, streams, channels));
        CHECK_EQUAL(0x03u, streams.channelMasks[0]);
        CHECK_EQUAL(0x0Cu, streams.channelMasks[1]);
        CHECK_EQUAL(int(kChannelFormatFloat16), int(channels.channels[kShaderChannelTexCoord0].format));
        CHECK_EQUAL(4, int(channels.channels[kShaderChannelColor].dimension));

        VertexChannelsInfo native = {};
        native.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        native.channels[kShaderChannelColor] = {2, 0, kChannelFormatColor, 4};
        ScriptingVertexDataLayout back[4];
        int streamCount = 9;
        CHECK_EQUAL(3, NativeToScriptingVertexLayout(native, back, streamCount));
        CHECK_EQUAL(3, streamCount);
        CHECK_EQUAL(int(kScriptingVertexDataFloat3), back[0].channels[kShaderChannelVertex]);
        CHECK_EQUAL(int(kScriptingVertexDataColor32), back[2].channels[kShaderChannelColor]);
    }

    TEST(ScriptingToNativeVertexLayout_RejectsBadLayoutsWithTheirMessage)
    {
        const ScriptingVertexDataLayout position3 = Layout({{kShaderChannelVertex, kScriptingVertexDataFloat3}});
        struct Case
        {
            ScriptingVertexDataLayout layouts[2];
            int streamCount;
            const char* message;
        };
        const Case cases[] = {
            {{position3, position3}, 0, "Invalid number of vertex streams"},
            {{position3, position3}, 5, "Invalid number of vertex streams"},
            {{Layout({{kShaderChannelVertex, kScriptingVertexDataFloat2}}), {}}, 1,
             "Vertex layout requires Float3 or Float4 positions"},
            {{Layout({{kShaderChannelVertex, kScriptingVertexDataHalf4}}), {}}, 1,
             "Vertex layout requires Float3 or Float4 positions"},
            {{Layout({{kShaderChannelVertex, kScriptingVertexDataFloat3}, {kShaderChannelNormal, kScriptingVertexDataFloat3}}),
              Layout({{kShaderChannelNormal, kScriptingVertexDataFloat3}})},
             2, "Channel was already defined in another vertex stream: normal"},
        };
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            VertexStreamsLayout streams = {};
            VertexChannelsLayout channels = {};
            // Five streams are refused before any is read.
            ScriptingVertexDataLayout layouts[5] = {c.layouts[0], c.layouts[1]};
            CHECK(!ScriptingToNativeVertexLayout(layouts, c.streamCount, streams, channels));
        }

        // An unknown type is logged and leaves the channel empty but in its stream.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown VertexDataType");
        const ScriptingVertexDataLayout unknown = Layout({{kShaderChannelVertex, kScriptingVertexDataFloat3},
                                                          {kShaderChannelTangent, 8}});
        VertexStreamsLayout streams = {};
        VertexChannelsLayout channels = {};
        CHECK(ScriptingToNativeVertexLayout(&unknown, 1, streams, channels));
        CHECK_EQUAL(0x81u, streams.channelMasks[0]);
        CHECK_EQUAL(0, int(channels.channels[kShaderChannelTangent].dimension));
    }
}
