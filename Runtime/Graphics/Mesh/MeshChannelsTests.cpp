/*
 * Exercises the channel functions of Mesh on small meshes from the fixtures: count limits, channel
 * formats, colour byte order, stream layout and range checks. Tests of a refusal register the
 * expected log message before making the call. Two tests change the shared device capabilities and
 * rely on ScopedCaps to put them back.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

using messagetest::CallbacksOf;
using messagetest::Log;

namespace
{
    // Restores the device's capability bits a test changed.
    struct ScopedCaps
    {
        // GetGraphicsCaps returns shared state, so a change left behind would reach later tests.
        // The destructor puts the copy back when the test's scope ends.
        ScopedCaps() : saved(GetGraphicsCaps()) {}
        ~ScopedCaps() { GetGraphicsCaps() = saved; }
        GraphicsCaps saved;
    };
}

SUITE(MeshChannelsTests)
{
    // Tests both sides of the limit: 65535 is taken, and the refused 65536 leaves the earlier
    // count in place.
    TEST_FIXTURE(MeshFixture, SetVertices_AcceptsUpTo65535_AndRefusesMore)
    {
        std::vector<Vector3f> positions(65536, Vector3f(1, 2, 3));
        Mesh* mesh = NewMesh();
        mesh->SetVertices(positions.data(), 65535);
        CHECK_EQUAL(65535u, mesh->GetVertexCount());

        ExpectLogMessageTriggeredByTest(LogType_Error, "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        mesh->SetVertices(positions.data(), 65536);
        CHECK_EQUAL(65535u, mesh->GetVertexCount());
    }

    TEST_FIXTURE(MeshFixture, SetVertices_BelowAnIndexInUse_IsRefused)
    {
        Mesh* mesh = NewQuad();
        // The quad's triangles use its fourth vertex, so three positions would leave an index
        // without a vertex. The new values are zeros, so x = 1 at vertex 1 shows that nothing was
        // overwritten.
        const Vector3f three[3] = {};
        ExpectLogMessageTriggeredByTest(LogType_Error, "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.");
        mesh->SetVertices(three, 3);
        CHECK_EQUAL(4u, mesh->GetVertexCount());
        CHECK_EQUAL(1.0F, PositionsOf(*mesh)[1].x);
    }

    TEST_FIXTURE(MeshUserFixture, SetVertices_RecomputesBounds_OnlyWhenTheCountChanges)
    {
        Mesh* mesh = NewQuad();
        Mesh::ObjectUserNode node;
        User* user = NewUser(*mesh, node);

        // Moves the quad by 10 with the count unchanged. A recomputed centre would be 10.5; the
        // expected 0.5 is the old one.
        const Vector3f far[4] = {Vector3f(10, 0, 0), Vector3f(11, 0, 0), Vector3f(11, 1, 0), Vector3f(10, 1, 0)};
        mesh->SetVertices(far, 4);
        CHECK_EQUAL(0.5F, mesh->GetLocalAABB().GetCenter().x);
        // M stands for the modification message; the B expected further down comes with the
        // recomputed bounds.
        CHECK_EQUAL("M", CallbacksOf(*user));

        Log().clear();
        // The fifth vertex widens x to 10..12, so the recomputed centre is 11.
        const Vector3f five[5] = {Vector3f(10, 0, 0), Vector3f(11, 0, 0), Vector3f(11, 1, 0), Vector3f(10, 1, 0), Vector3f(12, 0, 0)};
        mesh->SetVertices(five, 5);
        CHECK_EQUAL(11.0F, mesh->GetLocalAABB().GetCenter().x);
        CHECK_EQUAL("MB", CallbacksOf(*user));
    }

    TEST_FIXTURE(MeshFixture, GrowingThePositions_GivesNewVerticesWhiteColoursAndZeroNormals)
    {
        Mesh* mesh = NewQuad();
        const ColorRGBA32 red[4] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255),
                                    ColorRGBA32(255, 0, 0, 255)};
        mesh->SetColors(red, 4);
        // Grows the mesh from 4 to 6: vertices 0 to 3 must keep their values, while 4 and 5 take
        // the defaults.
        std::vector<Vector3f> positions = PositionsOf(*mesh);
        positions.push_back(Vector3f(7, 7, 7));
        positions.push_back(Vector3f(8, 8, 8));
        mesh->SetVertices(positions.data(), positions.size());

        std::vector<ColorRGBA32> colors(6);
        std::vector<Vector3f> normals(6);
        std::vector<Vector2f> uvs(6);
        mesh->ExtractColorArray(colors.data());
        mesh->ExtractNormalArray(normals.data());
        mesh->ExtractUvArray(0, &uvs[0].x, 2);
        CHECK_EQUAL(red[0].GetPacked(), colors[3].GetPacked());
        CHECK_EQUAL(1.0F, normals[3].z);
        CHECK_EQUAL(1.0F, uvs[2].x);
        for (int i = 4; i < 6; ++i)
        {
            CHECK_EQUAL(0xFFFFFFFFu, colors[i].GetPacked());
            CHECK_EQUAL(0.0F, SqrMagnitude(normals[i]));
            CHECK_EQUAL(0.0F, uvs[i].x + uvs[i].y);
        }
        CHECK_EQUAL(8.0F, PositionsOf(*mesh)[5].x);
    }

    TEST_FIXTURE(MeshFixture, ChannelSetters_RefuseAWrongCount_WithTheChannelsName)
    {
        struct Case
        {
            const char* message;
            int which;
        };
        // The first case spells the message out; the others stop after the channel name, the part
        // that varies. The last one uses UV index 2, which is reported as uv3.
        const Case cases[] = {
            {"Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", 0},
            {"Mesh.tangents is out of bounds.", 1},
            {"Mesh.colors is out of bounds.", 2},
            {"Mesh.uv3 is out of bounds.", 3},
        };
        Mesh* mesh = NewQuad();
        // Three elements against the quad's four vertices. The count is refused before a value is
        // copied, so the casts below serve to pick an overload.
        const Vector4f values[3] = {};
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            const uint32_t before = mesh->GetAvailableChannels();
            switch (c.which)
            {
                case 0: mesh->SetNormals(reinterpret_cast<const Vector3f*>(values), 3); break;
                case 1: mesh->SetTangents(values, 3); break;
                case 2: mesh->SetColors(reinterpret_cast<const ColorRGBAf*>(values), 3); break;
                default: mesh->SetUv(2, reinterpret_cast<const float*>(values), 2, 3); break;
            }
            CHECK_EQUAL(before, mesh->GetAvailableChannels());
        }
        // Out-of-range sets and dimensions change nothing, silently.
        const uint32_t before = mesh->GetAvailableChannels();
        // The count of 4 fits the mesh, so set index 4 and dimensions 0 and 5 are what stop these
        // calls. They return before reading the array, which has room for three vectors.
        mesh->SetUv(4, reinterpret_cast<const float*>(values), 2, 4);
        mesh->SetUv(1, reinterpret_cast<const float*>(values), 0, 4);
        mesh->SetUv(1, reinterpret_cast<const float*>(values), 5, 4);
        CHECK_EQUAL(before, mesh->GetAvailableChannels());
    }

    TEST_FIXTURE(MeshFixture, NullArray_RemovesTheChannel_AndItExtractsAsZeros)
    {
        Mesh* mesh = NewQuad();
        mesh->SetNormals(nullptr, 0);
        CHECK(!mesh->GetVertexData().HasChannel(kShaderChannelNormal));
        // Prefilled with nines so that the zeros must come from the extraction.
        std::vector<Vector3f> normals(4, Vector3f(9, 9, 9));
        mesh->ExtractNormalArray(normals.data());
        CHECK_EQUAL(0.0F, SqrMagnitude(normals[2]));
        CHECK_EQUAL(1.0F, PositionsOf(*mesh)[1].x);
    }

    TEST_FIXTURE(MeshFixture, Colors_SwitchFormat_AndAreStoredInTheDevicesByteOrder)
    {
        ScopedCaps caps;
        Mesh* mesh = NewQuad();
        const ColorRGBAf floats[4] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1), ColorRGBAf(1, 1, 1, 1)};
        mesh->SetColors(floats, 4);
        CHECK_EQUAL(int(kChannelFormatFloat), int(mesh->GetVertexData().GetChannel(kShaderChannelColor).format));

        // Switched on after the float colours, so the byte colours are the first to be stored in
        // exchanged order: 10, 20, 30, 40 becomes 30, 20, 10, 40.
        GetGraphicsCaps().swizzleVertexColors = true;
        const ColorRGBA32 bytes[4] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 9, 9, 9)};
        mesh->SetColors(bytes, 4);
        const ChannelInfo& color = mesh->GetVertexData().GetChannel(kShaderChannelColor);
        CHECK_EQUAL(int(kChannelFormatColor), int(color.format));
        CHECK_EQUAL(int(Mesh::kColorsSwizzled), mesh->GetStateBits() & Mesh::kColorsSwizzled);
        const uint8_t* stored = mesh->GetVertexData().GetChannelPointer(kShaderChannelColor);
        CHECK_EQUAL(30, stored[0]);
        CHECK_EQUAL(10, stored[2]);

        // Reading gives the caller's order back, in both forms.
        ColorRGBA32 read[4];
        mesh->ExtractColorArray(read);
        CHECK_EQUAL(bytes[0].GetPacked(), read[0].GetPacked());
        ColorRGBAf readFloat[4];
        mesh->ExtractColorArray(readFloat);
        CHECK_CLOSE(10.0F / 255.0F, readFloat[0].r, 1e-6F);

        // A device without the wish: the next format update restores the order.
        GetGraphicsCaps().swizzleVertexColors = false;
        // The bit is set but the wish is gone, so SwizzleVertexColorsIfNeeded swaps the bytes back
        // and clears the bit.
        mesh->UpdateVertexFormat();
        CHECK_EQUAL(10, mesh->GetVertexData().GetChannelPointer(kShaderChannelColor)[0]);
        CHECK_EQUAL(0, mesh->GetStateBits() & Mesh::kColorsSwizzled);
    }

    TEST_FIXTURE(MeshFixture, SetVertexData_ChecksStreamSizeAndRange)
    {
        Mesh* mesh = NewLine(12);
        // Positions alone give a stride of 12 bytes. The wrong-size message below depends on that,
        // its 16 being 12 + 4.
        const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
        std::vector<uint8_t> bytes(stride * 12, 0);
        struct Case
        {
            size_t elementSize, count, destOffset;
            int stream;
            const char* message;
        };
        // Each row breaks one rule. From offset 10 of 12 vertices two are left, too few for a
        // count of 5; 13 lies past the end; stream 4 is one past the last.
        const Case cases[] = {
            {stride, 5, 10, 0, "Invalid count in SetVertexDataRange()"},
            {stride, 1, 13, 0, "Invalid destOffset in SetVertexDataRange()"},
            {stride + 4, 1, 0, 0, "Array in SetVertexData() has wrong element size. Got 16 but expected 12."},
            {stride, 1, 0, 4, "Invalid stream index in SetVertexData"},
        };
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            mesh->SetVertexData(bytes.data(), c.elementSize, c.count, c.destOffset, c.stream);
        }
        // A good range lands at its offset.
        const Vector3f two[2] = {Vector3f(-1, -1, -1), Vector3f(-2, -2, -2)};
        // Vertices 10 and 11 are written, so vertex 9 must keep its x of 9.
        mesh->SetVertexData(two, stride, 2, 10, 0);
        CHECK_EQUAL(-2.0F, PositionsOf(*mesh)[11].x);
        CHECK_EQUAL(9.0F, PositionsOf(*mesh)[9].x);
    }

    TEST_FIXTURE(MeshFixture, BoneWeights_MoveTheChannelsToTheHotColdSplit_AndBack)
    {
        Mesh* mesh = NewQuad();
        const Vector4f tangents[4] = {Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 1), Vector4f(1, 0, 0, 1)};
        mesh->SetTangents(tangents, 4);
        // Zeroed weights are enough, because the split depends on the skin array being non-empty,
        // not on its values.
        const BoneInfluence weights[4] = {};
        mesh->SetBoneWeights(weights, 4);
        // 0x83 holds positions, normals and tangents, bits 0, 1 and 7; 0x08 is the first UV set.
        CHECK_EQUAL(0x83u, mesh->GetVertexData().GetStream(0).channelMask);
        CHECK_EQUAL(0x08u, mesh->GetVertexData().GetStream(1).channelMask);
        CHECK_EQUAL(1.0F, PositionsOf(*mesh)[1].x);
        Vector2f uvs[4];
        mesh->ExtractUvArray(0, &uvs[0].x, 2);
        CHECK_EQUAL(1.0F, uvs[2].y);

        // Without weights the streams still match the split; CalculateStreamsLayout recognises
        // that and returns the default, so stream 0 holds the full mask again.
        mesh->SetBoneWeights(nullptr, 0);
        CHECK_EQUAL(mesh->GetAvailableChannels(), mesh->GetVertexData().GetStream(0).channelMask);
        CHECK_EQUAL(0u, mesh->GetVertexData().GetStream(1).channelMask);
    }

    TEST_FIXTURE(MeshFixture, FormatsTheDeviceCannotRead_BecomeFloat)
    {
        ScopedCaps caps;
        // Half floats are unsupported and bytes supported, so one update shows both a conversion
        // and a channel left alone.
        GetGraphicsCaps().supportsHalfVertexFormat = false;
        GetGraphicsCaps().supportsByteVertexFormat = true;
        Mesh* mesh = NewLine(4);
        // Four halves for a normal become three floats, whereas the two-component UV set keeps its
        // dimension.
        mesh->CreateCustomFormatChannel(kShaderChannelNormal, kChannelFormatFloat16, 4);
        mesh->CreateCustomFormatChannel(kShaderChannelTexCoord1, kChannelFormatByte, 4);
        mesh->CreateCustomFormatChannel(kShaderChannelTexCoord2, kChannelFormatFloat16, 2);
        mesh->UpdateVertexFormat();
        const VertexData& data = mesh->GetVertexData();
        CHECK_EQUAL(int(kChannelFormatFloat), int(data.GetChannel(kShaderChannelNormal).format));
        CHECK_EQUAL(3, int(data.GetChannel(kShaderChannelNormal).dimension));
        CHECK_EQUAL(int(kChannelFormatByte), int(data.GetChannel(kShaderChannelTexCoord1).format));
        CHECK_EQUAL(int(kChannelFormatFloat), int(data.GetChannel(kShaderChannelTexCoord2).format));
        CHECK_EQUAL(2, int(data.GetChannel(kShaderChannelTexCoord2).dimension));
        CHECK_EQUAL(3.0F, PositionsOf(*mesh)[3].x);
    }

    TEST_FIXTURE(MeshFixture, RawHelpers_RefuseBadChannels_AndClipTheirRange)
    {
        Mesh* mesh = NewQuad();
        const uint32_t before = mesh->GetAvailableChannels();
        struct Case
        {
            int channel, format, dimension;
        };
        // Each row fails on one value: channels 8 and -1 lie outside 0 to 7, 5 is not a format,
        // and dimensions 5 and 0 lie outside 1 to 4.
        const Case cases[] = {{8, 0, 2}, {-1, 0, 2}, {3, 5, 2}, {3, 0, 5}, {3, 0, 0}};
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid vertex channel");
            mesh->CreateCustomFormatChannel(c.channel, c.format, c.dimension);
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid vertex channel 9");
        mesh->RemoveChannel(9);
        CHECK_EQUAL(before, mesh->GetAvailableChannels());

        // A range past the last vertex stops there.
        mesh->InitChannelsToDefaultValues(2, 1000, 1u << kShaderChannelNormal);
        Vector3f normals[4];
        mesh->ExtractNormalArray(normals);
        // Starting at vertex 2, the count of 1000 is cut to 2, so vertex 1 keeps its normal and
        // vertex 3 becomes zero.
        CHECK_EQUAL(1.0F, normals[1].z);
        CHECK_EQUAL(0.0F, normals[3].z);

        // Mask bits above the eight channels are ignored.
        mesh->ResizeVertices(4, before | 0xFF00);
        CHECK_EQUAL(before, mesh->GetAvailableChannels());
    }
}
