/*
 * Checks how a mesh's vertex layout becomes the complete layout a device declares, and how the
 * results are cached. A test takes a format from a manager, asks it for a declaration, and then
 * inspects what a recording device was handed or how often it was called. The hexadecimal
 * arguments are channel masks: 0x01 position, 0x02 normal, 0x04 colour, 0x08, 0x10 and 0x20 the
 * first three texture coordinates, 0x80 tangent. The mask of channels the back end can default
 * lives in the global graphics caps, so tests that change it must put it back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include <memory>
#include <vector>

using namespace VertexDataTesting;

namespace
{
    // The recording device, also keeping every layout it is asked to declare
    // and answering each with a declaration of its own.
    class LayoutRecordingDevice : public GfxDeviceRecording
    {
    public:
        // The base call is made for its log, which CountOf reads, and its result is dropped. A new
        // declaration per call means two equal pointers prove that the second request came from
        // the format's cache, not from the device.
        VertexDeclaration* GetVertexDeclaration(const VertexChannelsInfo& channels) override
        {
            GfxDeviceRecording::GetVertexDeclaration(channels);
            layouts.push_back(channels);
            declarations.emplace_back(new VertexDeclaration());
            return declarations.back().get();
        }

        // Grows by one per device request, so its size counts cache misses.
        std::vector<VertexChannelsInfo> layouts;
        // Owns the declarations through pointers, so the addresses handed out stay valid while the
        // vector grows.
        std::vector<std::unique_ptr<VertexDeclaration>> declarations;
    };

    // A device, the caps' default-channel mask of a back end, and a manager
    // of the test's own (the run-wide one must not keep this device's pointers).
    struct DeclarationFixture
    {
        // The old mask is saved in the initialiser list, before the body overwrites the global
        // one. Since the mask affects filtering and layout, it must be in place before the first
        // GetVertexDeclaration call.
        explicit DeclarationFixture(int defaultChannels = 0x04)
            : savedDefaultChannels(GetGraphicsCaps().defaultStreamChannelMask), scope(&device)
        {
            GetGraphicsCaps().defaultStreamChannelMask = defaultChannels;
        }
        ~DeclarationFixture() { GetGraphicsCaps().defaultStreamChannelMask = savedDefaultChannels; }

        MeshVertexFormat* Format(uint32_t channelMask)
        {
            return manager.GetDefault(channelMask);
        }

        // Takes the layout from real vertex data, for meshes spread over several streams. Only the
        // channel table is copied, so the vertex count plays no part in which format is found.
        MeshVertexFormat* Format(const VertexDataInfo& data)
        {
            VertexChannelsInfo channels;
            memcpy(channels.channels, data.m_Channels, sizeof(channels.channels));
            return manager.GetMeshVertexFormat(channels);
        }

        // Needs at least one recorded request. The reference points into a vector and dangles once
        // another layout is recorded, so fetch it again after each request that reaches the
        // device.
        const VertexChannelsInfo& LastLayout() const { return device.layouts.back(); }

        int savedDefaultChannels;
        LayoutRecordingDevice device;
        ScopedGfxDeviceForTests scope;
        // Declared last and so destroyed first, while the device whose declarations its formats
        // have cached still exists.
        MeshVertexFormatManager manager;
    };

    void CheckChannel(const ChannelInfo& actual, int stream, int offset, int format, int dimension)
    {
        CHECK_EQUAL(stream, int(actual.stream));
        CHECK_EQUAL(offset, int(actual.offset));
        CHECK_EQUAL(format, int(actual.format));
        CHECK_EQUAL(dimension, int(actual.dimension));
    }

    // A channel nobody serves has all four fields zero. Stream 0 at offset 0 is not enough to
    // tell, because a position sits there too, but with dimension 3.
    bool IsCleared(const ChannelInfo& channel)
    {
        return channel.stream == 0 && channel.offset == 0 && channel.format == 0 && channel.dimension == 0;
    }

    // Offers just the one call that the AddDefaultStreamsToMeshBuffers template makes on its
    // device. The kind indexes the buffers, so a test can tell by address which default stream was
    // bound where.
    struct DefaultBufferDevice
    {
        VertexStreamSource GetDefaultVertexBuffer(int kind, uint32_t vertexCount)
        {
            requests.push_back({kind, vertexCount});
            VertexStreamSource source;
            source.buffer = &buffers[kind];
            source.stride = 8;
            return source;
        }

        GfxBuffer buffers[2];
        std::vector<std::pair<int, uint32_t>> requests;
    };
}

SUITE(MeshVertexFormatTests)
{
    TEST(Manager_SharesOneFormatPerLayout_NumberedInCreationOrder)
    {
        MeshVertexFormatManager manager;
        MeshVertexFormat* first = manager.GetDefault(0x09);
        MeshVertexFormat* second = manager.GetDefault(0x0B);
        CHECK(first == manager.GetDefault(0x09));
        CHECK_EQUAL(1u, first->GetIdentifier());
        CHECK_EQUAL(2u, second->GetIdentifier());
        CHECK_EQUAL(0x0Bu, second->GetAvailableChannels());
        CHECK_EQUAL(2u, manager.GetFormatCount());
        // Position and normal take 12 bytes each, which puts the texture coordinate at 24 in the
        // single shared stream.
        CHECK_EQUAL(24, int(second->GetChannels().channels[kShaderChannelTexCoord0].offset));
        CHECK_EQUAL(1, second->GetUsedStreamCount());
        CHECK(GetMeshVertexFormatManager().GetDefault(0x01) == GetMeshVertexFormatManager().GetDefault(0x01));
    }

    TEST(Declaration_MissingTexCoordAliasesLowerOne_WithoutDefaultStream)
    {
        DeclarationFixture fixture;
        MeshVertexFormat* format = fixture.Format(0x09);
        // 0x19 asks for the second texture coordinate, which the 0x09 mesh lacks. It is served
        // from the first one at offset 12, right after the position.
        format->GetVertexDeclaration(0x19, nullptr);
        const VertexChannelsInfo& layout = fixture.LastLayout();
        CheckChannel(layout.channels[kShaderChannelTexCoord1], 0, 12, kChannelFormatFloat, 2);
        CHECK(memcmp(&layout.channels[kShaderChannelTexCoord1], &layout.channels[kShaderChannelTexCoord0], 4) == 0);

        // Without any texture coordinates nothing serves them.
        fixture.Format(0x01)->GetVertexDeclaration(0x09, nullptr);
        CHECK(IsCleared(fixture.LastLayout().channels[kShaderChannelTexCoord0]));
    }

    TEST(Declaration_DefaultStreamsFollowMeshStreams_ByBackEndMask)
    {
        struct Case
        {
            int defaultChannels;
            uint32_t wanted;
            // The stream each channel should land on, or -1 where it must stay cleared.
            int normalStream, tangentStream, colorStream;
        };
        const Case cases[] = {
            // GL: one normal/tangent stream after the mesh's stream 0.
            {0x82, 0x83, 1, 1, -1},
            // Metal: the normal is met first, so its kind takes stream 1.
            {0x86, 0x07, 1, -1, 2},
            // The base mask defaults colour only.
            {0x04, 0x87, -1, -1, 1},
        };
        for (const Case& c : cases)
        {
            // A fresh fixture per case brings its own manager and device, so no declaration cached
            // under the previous mask can answer this request.
            DeclarationFixture fixture(c.defaultChannels);
            fixture.Format(0x01)->GetVertexDeclaration(c.wanted, nullptr);
            const VertexChannelsInfo& layout = fixture.LastLayout();
            CheckChannel(layout.channels[kShaderChannelVertex], 0, 0, kChannelFormatFloat, 3);
            const int expected[3][2] = {{kShaderChannelNormal, c.normalStream},
                                        {kShaderChannelTangent, c.tangentStream},
                                        {kShaderChannelColor, c.colorStream}};
            for (const auto& entry : expected)
            {
                const ChannelInfo& channel = layout.channels[entry[0]];
                // Normal and tangent share one default stream, the normal in bytes 0 to 3 and the
                // tangent from byte 4. Colour starts its own stream at 0.
                if (entry[1] < 0)
                    CHECK(IsCleared(channel));
                else
                    CheckChannel(channel, entry[1], entry[0] == kShaderChannelTangent ? 4 : 0, kChannelFormatColor, 4);
            }
        }
    }

    TEST(Declaration_ExtraFormatStreamsFollowMesh_DefaultAfterThem)
    {
        DeclarationFixture fixture(0x82);
        VertexData mesh;
        // Position goes to stream 0 and the texture coordinate to stream 1, so the extra format's
        // stream 0 becomes 2 and the default stream 3.
        mesh.Resize(1, 0x09, 0, Streams(0x01, 0x08), VertexLayouts::kVertexChannelsDefault);
        MeshVertexFormat* format = fixture.Format(mesh);
        // 0x14 holds colour and the second texture coordinate. The colour's 4 bytes come first,
        // which is why that coordinate is expected at offset 4 although colour is not requested.
        MeshVertexFormat* extra = fixture.Format(0x14);
        CHECK_EQUAL(2, format->GetUsedStreamCount());
        format->GetVertexDeclaration(0x9B, extra);
        const VertexChannelsInfo& layout = fixture.LastLayout();
        CheckChannel(layout.channels[kShaderChannelTexCoord0], 1, 0, kChannelFormatFloat, 2);
        CheckChannel(layout.channels[kShaderChannelTexCoord1], 2, 4, kChannelFormatFloat, 2);
        CheckChannel(layout.channels[kShaderChannelNormal], 3, 0, kChannelFormatColor, 4);
        CheckChannel(layout.channels[kShaderChannelTangent], 3, 4, kChannelFormatColor, 4);

        // Colour only the extra format has is neither ours nor defaultable on
        // this back end: the request is filtered to the one above.
        format->GetVertexDeclaration(0x9F, extra);
        CHECK_EQUAL(1u, fixture.device.layouts.size());
    }

    TEST(Declaration_StreamsPastTheFourth_AreLeftOut)
    {
        DeclarationFixture fixture(0x82);
        VertexData mesh;
        // Three mesh streams leave room for one more. The extra format brings two, numbered 3 and
        // 4, so its second one and the normal/tangent default no longer fit.
        mesh.Resize(1, 0x0D, 0, Streams(0x01, 0x04, 0x08), VertexLayouts::kVertexChannelsDefault);
        VertexData extraData;
        extraData.Resize(1, 0x30, 0, Streams(0x10, 0x20), VertexLayouts::kVertexChannelsDefault);
        MeshVertexFormat* format = fixture.Format(mesh);
        MeshVertexFormat* extra = fixture.Format(extraData);
        format->GetVertexDeclaration(0xBF, extra);
        const VertexChannelsInfo& layout = fixture.LastLayout();
        CheckChannel(layout.channels[kShaderChannelTexCoord1], 3, 0, kChannelFormatFloat, 2);
        // texcoord2 would sit on stream 4: it falls back to aliasing texcoord1.
        CheckChannel(layout.channels[kShaderChannelTexCoord2], 3, 0, kChannelFormatFloat, 2);
        CHECK(IsCleared(layout.channels[kShaderChannelNormal]));
        CHECK(IsCleared(layout.channels[kShaderChannelTangent]));
        // Covers the channels that were not requested as well: no entry may name a stream past the
        // limit.
        for (const ChannelInfo& channel : layout.channels)
            CHECK(channel.stream < kMaxVertexStreams);

        MeshBuffers buffers;
        // With all four slots taken the loop ends before its first pass, so the device is not even
        // asked for a buffer.
        buffers.vertexStreamCount = 4;
        DefaultBufferDevice defaults;
        AddDefaultStreamsToMeshBuffers(defaults, buffers, 10, 0x82, 0x01);
        CHECK_EQUAL(4u, buffers.vertexStreamCount);
        CHECK(defaults.requests.empty());
    }

    TEST(DeclarationCache_OneEntryPerFilteredRequest)
    {
        DeclarationFixture fixture(0x04);
        MeshVertexFormat* format = fixture.Format(0x01);
        VertexDeclaration* declaration = format->GetVertexDeclaration(0x01, nullptr);
        // Normal and tangent are neither present nor defaultable: filtered away.
        CHECK(declaration == format->GetVertexDeclaration(0x83, nullptr));
        CHECK_EQUAL(1u, fixture.device.layouts.size());
        CHECK_EQUAL(1u, fixture.device.CountOf("GetVertexDeclaration"));

        VertexDeclaration* withColour = format->GetVertexDeclaration(0x05, nullptr);
        // The filtered channel set is again 0x01, but the extra format is part of the key, so this
        // makes a third entry.
        VertexDeclaration* withExtra = format->GetVertexDeclaration(0x01, fixture.Format(0x02));
        CHECK(withColour != declaration && withExtra != declaration && withExtra != withColour);
        CHECK_EQUAL(3u, format->GetCachedDeclarationCount());

        fixture.manager.ReleaseAll();
        // The format pointer is still good after ReleaseAll, which empties the caches and keeps
        // the formats. The next request therefore reaches the device as its fourth.
        CHECK_EQUAL(0u, format->GetCachedDeclarationCount());
        format->GetVertexDeclaration(0x01, nullptr);
        CHECK_EQUAL(4u, fixture.device.layouts.size());
    }

    TEST(AddDefaultStreamsToMeshBuffers_AppendsOneStreamPerKindInChannelOrder)
    {
        const int savedDefaults = GetGraphicsCaps().defaultStreamChannelMask;
        // There is no fixture here, so the mask is set by hand and restored before the first
        // check.
        GetGraphicsCaps().defaultStreamChannelMask = 0x86;
        MeshBuffers buffers;
        buffers.vertexStreamCount = 1;
        DefaultBufferDevice device;
        DrawBuffersRange range;
        range.baseVertex = 2;
        range.firstVertex = 3;
        range.vertexCount = 5;
        // 0x87 without the available 0x01 leaves normal, colour and tangent. The normal comes
        // first and brings in kind 1, colour adds kind 0, and the tangent is already covered by
        // kind 1.
        AddDefaultStreamsToMeshBuffers(device, buffers, range, 0x87, 0x01);
        GetGraphicsCaps().defaultStreamChannelMask = savedDefaults;

        CHECK_EQUAL(3u, buffers.vertexStreamCount);
        CHECK(buffers.vertexStreams[1].buffer == &device.buffers[1]);
        CHECK(buffers.vertexStreams[2].buffer == &device.buffers[0]);
        CHECK_EQUAL(8u, buffers.vertexStreams[2].stride);
        // Stops the test on a wrong count, since the next line indexes the requests.
        REQUIRE CHECK_EQUAL(2u, device.requests.size());
        // The buffer must reach the last vertex drawn, counted from its start: 2 + 3 + 5 = 10.
        CHECK_EQUAL(10u, device.requests[0].second);
    }
}
