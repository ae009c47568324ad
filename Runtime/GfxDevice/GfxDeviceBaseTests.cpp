/*
 * Unit tests for the graphics device base class, run on two devices: GfxDeviceNull, whose buffers
 * and matrices can be read back, and GfxDeviceRecording, whose log of calls shows what one call
 * makes the device do inside. In that log a nested call is indented by two spaces, so the expected
 * strings carry the indent. Several tests change state shared by the process, such as the graphics
 * caps, the texture map, the reload callbacks and the VR device, and must put it back before they
 * end.
 */
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include <vector>

SUITE(GfxDeviceBaseTests)
{
    // The shape call and the immediate calls it makes on its device, without
    // what those do inside.
    std::vector<std::string> ShapeLines(const GfxDeviceRecording& device)
    {
        // Both prefix tests are anchored at position 0, so the outer call matches only without an
        // indent and the immediate calls only when nested directly below it. Other nested calls
        // are dropped, which lets the tests index the result by fixed positions.
        std::vector<std::string> lines;
        for (const std::string& line : device.GetLines(true))
            if (line.rfind("ImmediateShape(", 0) == 0 || line.rfind("  Immediate", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // The bytes a null-device buffer holds.
    std::vector<uint8_t> BufferBytes(GfxDevice& device, GfxBuffer* buffer, size_t size)
    {
        // Asks for the whole range from offset 0. The null device hands out a pointer into its own
        // storage, or null when the buffer is shorter than size, and null becomes an empty vector
        // that the caller can detect by its length. No EndBufferWrite is needed, as it does
        // nothing on this device.
        const uint8_t* data = static_cast<const uint8_t*>(device.BeginBufferWrite(buffer, 0, size));
        return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    }

    // A request is rounded up to a power of two of vertices at 8 bytes each: 5 vertices become 8,
    // which is 64 bytes, and 9 become 16, which is 128. A smaller request afterwards leaves the
    // larger size in place.
    TEST(GetDefaultVertexBuffer_GrowsToPowersOfTwoAndNeverShrinks)
    {
        GfxDeviceRecording device;
        // The uploads column is the running total for the device, not the number made by the step.
        // It stays at 2 for the requests of 3 and 8 because the 64 bytes already there are enough.
        struct Step { int vertices; size_t bytes; size_t uploads; };
        const Step steps[] = {{0, 8, 1}, {1, 8, 1}, {5, 64, 2}, {3, 64, 2}, {8, 64, 2}, {9, 128, 3}};
        GfxBuffer* first = nullptr;
        for (const Step& step : steps)
        {
            const VertexStreamSource stream = device.GetDefaultVertexBuffer(0, step.vertices);
            // Keeps the buffer of the first step, so the next check proves that growth refills the
            // same object and pointers held by callers stay good.
            first = first != nullptr ? first : stream.buffer;
            CHECK(stream.buffer != nullptr && stream.buffer == first);
            CHECK_EQUAL(8u, stream.stride);
            CHECK_EQUAL(step.bytes, stream.buffer->GetBufferSize());
            CHECK_EQUAL(step.uploads, device.CountOf("UpdateBuffer"));
        }
        CHECK_EQUAL(1u, device.CountOf("CreateVertexBuffer"));
    }

    // Each vertex is two groups of four bytes. With the swizzle on, bytes 0 and 2 of each group
    // change places: 00 00 FF 00 becomes FF 00 00 00, and the second group changes the other way
    // round. Kind 0 reads the same either way, since its first group is all FF and its second all
    // zero.
    TEST(GetDefaultVertexBuffer_KindsHoldWhiteOrNormalAndTangentInTheColourByteOrder)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        const bool savedSwizzle = caps.swizzleVertexColors;
        struct Case { int kind; bool swap; uint8_t bytes[8]; };
        const Case cases[] = {
            {0, false, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
            {0, true, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
            {1, false, {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}},
            {1, true, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}},
        };
        for (const Case& c : cases)
        {
            // Set before the device exists, and each case gets its own device, so the buffer is
            // filled under this setting and not reused from the case before.
            caps.swizzleVertexColors = c.swap;
            GfxDeviceNull device;
            const VertexStreamSource stream = device.GetDefaultVertexBuffer(c.kind, 2);
            const std::vector<uint8_t> bytes = BufferBytes(device, stream.buffer, 16);
            CHECK_EQUAL(16u, bytes.size());
            // A failed CHECK does not end the test, so the length is tested again before 16 bytes
            // are read.
            if (bytes.size() == 16)
            {
                // The same 8 bytes are expected at offsets 0 and 8, which shows that the second
                // vertex is filled like the first.
                CHECK_ARRAY_EQUAL(c.bytes, bytes.data(), 8);
                CHECK_ARRAY_EQUAL(c.bytes, bytes.data() + 8, 8);
            }
        }
        caps.swizzleVertexColors = savedSwizzle;
    }

    // The second component is the fade times 16, cut down to a whole number, held to at most 15
    // and divided by 16. So 0.97 gives 15.52, then 15, then 0.9375, while 0.0624 gives 0.9984 and
    // falls to 0. The first component is passed on unchanged, even for 3.0. Sixteenths are exact
    // in binary, so comparing floats for equality works here.
    TEST(SetLODFade_QuantisesTheSecondComponentToSixteenthsBelowOne)
    {
        GfxDeviceNull device;
        const float cases[][2] = {{0.5f, 0.5f}, {1.0f, 0.9375f}, {0.97f, 0.9375f}, {0.1f, 0.0625f},
                                  {0.0f, 0.0f}, {3.0f, 0.9375f}, {0.0624f, 0.0f}};
        for (const auto& c : cases)
        {
            device.SetLODFade(c[0]);
            const Vector4f fade = device.GetBuiltinParamValues().GetVectorParam(kShaderVecNorvoLODFade);
            CHECK_EQUAL(c[0], fade.x);
            CHECK_EQUAL(c[1], fade.y);
            CHECK_EQUAL(0.0f, fade.z);
            CHECK_EQUAL(0.0f, fade.w);
        }
    }

    // The new y is height - (y + h). For y 90 and h 20 in a height of 100 that is -10, so y
    // becomes 0 and the height loses 10. For y 120 the loss exceeds the height, which stops at 0
    // and does not go negative. The last case runs to 110, past the other edge, and is left alone.
    TEST(FlipRectForViewport_FlipsRowsAndClipsAtTheTop)
    {
        struct Case { RectT<int> in; int height; int y; int h; };
        const Case cases[] = {
            {RectT<int>(3, 10, 40, 20), 100, 70, 20},
            {RectT<int>(0, 0, 5, 100), 100, 0, 100},
            {RectT<int>(0, 90, 5, 20), 100, 0, 10},
            {RectT<int>(0, 120, 5, 10), 100, 0, 0},
            {RectT<int>(0, -10, 5, 20), 100, 90, 20},
        };
        for (const Case& c : cases)
        {
            RectT<int> rect = c.in;
            GfxDevice::FlipRectForViewport(rect, c.height);
            CHECK_EQUAL(c.in.x, rect.x);
            CHECK_EQUAL(c.in.width, rect.width);
            CHECK_EQUAL(c.y, rect.y);
            CHECK_EQUAL(c.h, rect.height);
        }
    }

    // Each state is set twice in a row. A flip made on every call would undo itself on the second
    // one, so the repeated values in the expected arrays are what prove the change test.
    TEST(SetInvertProjectionMatrix_FlipsTheBuiltinProjectionOnlyOnChange)
    {
        GfxDeviceNull device;
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        Matrix4x4f projection = Matrix4x4f::identity;
        // The y row gets two entries that are not zero, 2 and 0.25, so the test can tell a flip of
        // the whole row from a flip of the diagonal alone. Their ratio of 8 is used in the check
        // further down.
        projection.Get(1, 1) = 2.0f;
        projection.Get(1, 3) = 0.25f;
        // Written straight into the builtin values, without SetProjectionMatrix, so the call under
        // test has to change the stored matrix itself.
        values.SetMatrixParam(kShaderMatGLStateMatrixProjection, projection);
        const bool states[] = {true, true, false, false};
        const float expectedX[] = {-1.0f, -1.0f, 1.0f, 1.0f};
        const float expectedScale[] = {-2.0f, -2.0f, 2.0f, 2.0f};
        for (int i = 0; i < 4; ++i)
        {
            device.SetInvertProjectionMatrix(states[i]);
            const Matrix4x4f& now = values.GetMatrixParam(kShaderMatGLStateMatrixProjection);
            CHECK_EQUAL(expectedX[i], values.GetVectorParam(kShaderVecProjectionParams).x);
            CHECK_EQUAL(expectedScale[i], now.Get(1, 1));
            CHECK_EQUAL(expectedScale[i] / 8.0f, now.Get(1, 3));
            // The x row must come through every switch untouched.
            CHECK_EQUAL(1.0f, now.Get(0, 0));
        }
    }

    TEST(CreateTextureID_FirstIdentifierOfAProcessIsEleven)
    {
        // In a child whose counter is put back to a fresh process's value:
        // the host's own textures have taken identifiers already.
        const logtest::ChildResult child = logtest::RunInChildProcess([] {
            GfxDevice::ResetTextureIDGeneratorForTests();
            GfxDeviceNull device;
            const TextureID first = device.CreateTextureID();
            const TextureID second = device.CreateTextureID();
            // The child's standard output is the only way back to the parent, which looks for this
            // exact line.
            printf("ids %u %u\n", first.m_ID, second.m_ID);
        });
        // Checked apart from the text, so a child that prints the right line and then fails still
        // fails the test.
        CHECK_EQUAL(0, child.exitCode);
        CHECK(child.output.find("ids 11 12\n") != std::string::npos);
    }

    TEST(CreateTextureID_ConsecutiveAndNeverZero)
    {
        GfxDeviceNull device;
        const TextureID first = device.CreateTextureID();
        const TextureID second = device.CreateTextureID();
        CHECK(first.m_ID > uint32_t(GfxDevice::kTextureIDGeneratorStart));
        // Holds only while nothing else takes an identifier between the two calls, as the texture
        // counter belongs to the class and not to one device.
        CHECK_EQUAL(first.m_ID + 1, second.m_ID);
        const ComputeBufferID a = device.CreateComputeBufferID();
        CHECK_EQUAL(a.m_ID + 1, device.CreateComputeBufferID().m_ID);
    }

    // Lets a test use the process-wide texture map whether or not the host has already set it up.
    // Identifiers listed in used are taken out again at the end, and the map itself is torn down
    // only if this fixture created it, so entries of the host survive.
    struct TextureMapFixture
    {
        // The flag is set in the initializer list, which runs before the body. Asked after
        // Initialize, the question would no longer tell who made the map.
        TextureMapFixture() : madeHere(!TextureIdMap::IsInitialized()) { TextureIdMap::Initialize(); }
        ~TextureMapFixture()
        {
            // Some of these may be gone already, because the tests unregister them too. Removing
            // an unknown identifier has no effect.
            for (uint32_t id : used)
                TextureIdMap::Unregister(TextureID(id));
            if (madeHere)
                TextureIdMap::Cleanup();
        }
        bool madeHere;
        std::vector<uint32_t> used;
        GfxDeviceNull device;
    };

    TEST_FIXTURE(TextureMapFixture, RegisterNativeTexture_SecondRegistrationReplacesAndUnregisterRemoves)
    {
        const TextureID texture = device.CreateTextureID();
        used.push_back(texture.m_ID);
        // Counts are compared with this starting value, since the map may hold entries of the
        // host.
        const size_t before = TextureIdMap::GetCount();
        device.RegisterNativeTexture(texture, 0x1000, kTexDim2D);
        device.RegisterNativeTexture(texture, 0x2000, kTexDim3D);
        intptr_t native = 0;
        CHECK_EQUAL(before + 1, TextureIdMap::GetCount());
        CHECK(TextureIdMap::Query(texture, native));
        CHECK_EQUAL(intptr_t(0x2000), native);
        device.UnregisterNativeTexture(texture);
        CHECK(!TextureIdMap::Query(texture, native));
        CHECK_EQUAL(before, TextureIdMap::GetCount());
        // Unknown identifiers, and the map's two reserved keys, do nothing.
        device.UnregisterNativeTexture(texture);
        // As unsigned keys these are 0xFFFFFFFF and 0xFFFFFFFE. The count checked below must not
        // move for either.
        device.RegisterNativeTexture(TextureID(uint32_t(-1)), 5, kTexDim2D);
        device.RegisterNativeTexture(TextureID(uint32_t(-2)), 5, kTexDim2D);
        CHECK_EQUAL(before, TextureIdMap::GetCount());
    }

    // Fills the map with 1000 keys, removes every fourth, and then looks up all of them. It covers
    // both entries moved by growth and entries that must still be found after others around them
    // were erased.
    TEST_FIXTURE(TextureMapFixture, TextureIdMap_KeepsManyEntriesThroughGrowthAndErasure)
    {
        // Many more than the first 32 buckets, then most of them removed.
        const uint32_t base = 0x40000000u;
        for (uint32_t i = 0; i < 1000; ++i)
        {
            // Noted before it is registered, so the fixture clears the key whatever happens later
            // in the test.
            used.push_back(base + i);
            TextureIdMap::Register(TextureID(base + i), intptr_t(i) * 3);
        }
        for (uint32_t i = 0; i < 1000; i += 4)
            TextureIdMap::Unregister(TextureID(base + i));
        // One flag gathers all lookups, so a broken map gives one failure and not up to a
        // thousand.
        bool allRight = true;
        for (uint32_t i = 0; i < 1000; ++i)
        {
            intptr_t native = -1;
            const bool found = TextureIdMap::Query(TextureID(base + i), native);
            // Key offset 4 must be missing, while offset 5 must be found with the value 15. The
            // value is compared only when the key was found.
            allRight = allRight && found == (i % 4 != 0) && (!found || native == intptr_t(i) * 3);
        }
        CHECK(allRight);
    }

    TEST(ImmediateShape_CubeIsSixQuadsInTheListedCornerOrder)
    {
        GfxDeviceRecording device;
        device.ImmediateShape(10.0f, 20.0f, 30.0f, 1.0f, kImmediateShapeCube);
        const std::vector<std::string> lines = ShapeLines(device);
        // Each string gives the side of the centre on x, y and z, and each group of four is one
        // face: the first four all have '-' in z. The order within a group is part of what is
        // tested.
        const char* signs[24] = {"+--", "---", "-+-", "++-", "--+", "+-+", "+++", "-++", "-+-", "---", "--+", "-++",
                                 "+--", "++-", "+++", "+-+", "---", "+--", "+-+", "--+", "++-", "-+-", "-++", "+++"};
        // The shape call, the begin, one normal, 24 vertices and the end make 28. The test stops
        // on a different count, because the checks below index up to 27.
        CHECK_EQUAL(28u, lines.size());
        if (lines.size() != 28)
            return;
        CHECK_EQUAL("ImmediateShape(10, 20, 30, 1, 0)", lines[0]);
        // Only the start of the line is compared, which leaves the later arguments open.
        CHECK_EQUAL(0u, lines[1].find("  ImmediateBegin(2, "));
        CHECK_EQUAL("  ImmediateNormal(0, 0, 0)", lines[2]);
        for (int i = 0; i < 24; ++i)
        {
            const int centre[3] = {10, 20, 30};
            std::string expected = "  ImmediateVertex(";
            // With centre 10, 20, 30 and size 1 the first string "+--" gives "
            // ImmediateVertex(11, 19, 29)". Whole numbers print the same from int and from the
            // recorded floats.
            for (int axis = 0; axis < 3; ++axis)
                expected += std::to_string(centre[axis] + (signs[i][axis] == '+' ? 1 : -1)) + (axis < 2 ? ", " : ")");
            CHECK_EQUAL(expected, lines[3 + i]);
        }
        CHECK_EQUAL("  ImmediateEnd()", lines[27]);
    }

    TEST(ImmediateShape_SphereIsTwelvePentagonFansOnTheCircumsphere)
    {
        GfxDeviceRecording device;
        device.ImmediateShape(0.0f, 0.0f, 0.0f, 2.0f, kImmediateShapeSphere);
        const std::vector<std::string> lines = ShapeLines(device);
        // A pentagon drawn as a fan is three triangles, so 12 x 3 x 3 gives 108 vertices. The
        // begin, the end, the shape call and one line ahead of the vertices bring the total to
        // 112.
        CHECK_EQUAL(1u + 1 + 1 + 108 + 1, lines.size());
        CHECK_EQUAL(108u, device.CountOf("ImmediateVertex"));
        if (lines.size() < 6)
            return;
        CHECK_EQUAL(0u, lines[1].find("  ImmediateBegin(0, "));
        // The first fan: unit vertices 0, 1, 2 scaled by 1.258408 x 2.
        CHECK_EQUAL("  ImmediateVertex(1.52771, 0, 2.00087)", lines[3]);
        CHECK_EQUAL("  ImmediateVertex(0.473161, 1.4522, 2.00087)", lines[4]);
        CHECK_EQUAL("  ImmediateVertex(-1.23576, 0.898503, 2.00087)", lines[5]);
        // The fan's next triangle: p r s.
        CHECK_EQUAL(lines[3], lines[6]);
        CHECK_EQUAL(lines[5], lines[7]);
        CHECK_EQUAL("  ImmediateEnd()", lines.back());
    }

    TEST(ImmediateShape_UnknownTypeLogsAndDrawsNothing)
    {
        GfxDeviceRecording device;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown ImmediateShape");
        // The value 2 is neither of the two known shapes. The single recorded line is the shape
        // call itself, so the type is turned down before an ImmediateBegin that nothing would
        // close.
        device.ImmediateShape(0.0f, 0.0f, 0.0f, 1.0f, ImmediateShapeType(2));
        CHECK_EQUAL(1u, device.GetLines(true).size());
    }

    TEST(LiveBuffers_AreCountedPerTargetAndLabelUntilDeleted)
    {
        GfxDeviceNull device;
        GfxBuffer* vertices = device.CreateVertexBuffer();
        GfxBuffer* internal = device.CreateVertexBuffer();
        GfxBuffer* indices = device.CreateIndexBuffer();
        // With no data the sizes still count: 100 + 30 + 6 gives the 136 bytes checked below. The
        // label is given here and not at creation, so the per-label checks have to come after
        // these updates.
        device.UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 100, nullptr, 0);
        device.UpdateBuffer(internal, kGfxBufferModeImmutable, kGfxBufferLabelInternal, 30, nullptr, 0);
        device.UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 6, nullptr, 0);
        CHECK_EQUAL(3, device.GetTotalBufferCount());
        CHECK_EQUAL(136u, device.GetTotalBufferBytes());
        CHECK_EQUAL(1, device.GetBufferCount(kGfxBufferLabelDefault, kGfxBufferTargetVertex));
        CHECK_EQUAL(1, device.GetBufferCount(kGfxBufferLabelInternal, kGfxBufferTargetVertex));
        CHECK_EQUAL(0, device.GetBufferCount(kGfxBufferLabelInternal, kGfxBufferTargetIndex));
        CHECK_EQUAL(6u, device.GetBufferBytes(kGfxBufferLabelDefault, kGfxBufferTargetIndex));

        // Linking again moves, never duplicates; unlinking twice is harmless.
        device.OnCreateBuffer(internal);
        CHECK_EQUAL(3, device.GetTotalBufferCount());
        // Takes the buffer out of the tallies but does not free it, so the pointer stays valid for
        // the second call and for the DeleteBuffer below, which unlinks it once more before
        // freeing it.
        device.OnDeleteBuffer(vertices);
        device.OnDeleteBuffer(vertices);
        CHECK_EQUAL(2, device.GetTotalBufferCount());
        device.DeleteBuffer(vertices);
        device.DeleteBuffer(internal);
        CHECK_EQUAL(1, device.GetTotalBufferCount());
        CHECK_EQUAL(6u, device.GetTotalBufferBytes());
        device.DeleteBuffer(indices);
        CHECK_EQUAL(0, device.GetTotalBufferCount());
    }

    // The callback receives nothing but an event number, so the test passes it the list and the
    // device through these two pointers. They must be set before the callback can run.
    std::vector<std::string>* gMarkerLines = nullptr;
    GfxDeviceRecording* gMarkerDevice = nullptr;
    void RecordMarker(int eventId)
    {
        // What the device saw before the callback ran.
        gMarkerLines->push_back("callback " + std::to_string(eventId) + " after " +
                                std::to_string(gMarkerDevice->GetLines(true).size()) + " calls");
    }

    TEST(InsertCustomMarkerCallback_RunsBetweenThePluginRenderBrackets)
    {
        GfxDeviceRecording device;
        std::vector<std::string> marker;
        gMarkerLines = &marker;
        gMarkerDevice = &device;
        device.InsertCustomMarkerCallback(&RecordMarker, 7);
        const std::vector<std::string> lines = device.GetLines(true);
        // The three calls are the marker call, the opening bracket and the one call nested in that
        // bracket. The closing bracket is therefore recorded after the callback, at index 3.
        CHECK(marker.size() == 1 && marker[0] == "callback 7 after 3 calls");
        CHECK_EQUAL(0u, lines[0].find("InsertCustomMarkerCallback("));
        CHECK_EQUAL("  BeforePluginRender()", lines[1]);
        // Each bracket invalidates the cached state beneath it.
        CHECK_EQUAL(5u, lines.size());
        if (lines.size() == 5)
            CHECK_EQUAL("  AfterPluginRender()", lines[3]);
        // Both pointed at locals of this test, which are about to go away.
        gMarkerLines = nullptr;
        gMarkerDevice = nullptr;
    }

    TEST(CloneRenderSurface_CopiesTheWholeRecordIntoANewOne)
    {
        GfxDeviceNull device;
        RenderSurfaceHandle color = device.CreateRenderColorSurface(TextureID(33), 64, 32, 4, 1, kTexDim2D,
                                                                    kRTFormatARGB32, 0x2);
        // Changed after creation, so a clone built again from the creation arguments would miss
        // it. Only a copy of the record as it stands now passes.
        color.object->loadAction = 2;
        RenderSurfaceBase* clone = device.CloneRenderSurface(color.object);
        CHECK(clone != color.object);
        CHECK_EQUAL(0, memcmp(clone, color.object, sizeof(RenderSurfaceBase)));
        CHECK(clone->colorSurface && clone->width == 64 && clone->samples == 4 && clone->loadAction == 2);
        // The clone comes back as a bare pointer and is wrapped in a handle for destruction. It is
        // a record of its own, so both it and the source have to be destroyed, and each call must
        // clear the handle it is given.
        RenderSurfaceHandle cloned(clone);
        device.DestroyRenderSurface(cloned);
        device.DestroyRenderSurface(color);
        CHECK(!color.IsValid() && !cloned.IsValid());
    }

    TEST(CommonReloadResources_RunsTheRequestedReloadsInOrder)
    {
        // Static because the lambdas capture nothing and the local struct cannot reach automatic
        // variables of the function around it.
        static std::string calls;
        GfxDeviceReloadHooks hooks;
        hooks.reloadTextures = [] { calls += "T"; };
        hooks.releaseRenderTextures = [] { calls += "R"; };
        ScopedHook<GfxDeviceReloadHooks> recording(gGfxDeviceReloadHooks, hooks);

        // The buffers of every module's dynamic resources died with the
        // context as well, whatever the flags.
        struct DynamicResources
        {
            static void Reset() { calls += "D"; }
        };
        GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&DynamicResources::Reset);

        GfxDeviceRecording device;
        // Flag 1 gives R and flag 4 gives T. With both set, T still comes before R, so the order
        // is fixed and does not follow the bit values. D closes every case, even with no flag at
        // all.
        const struct { uint32_t flags; const char* calls; } cases[] = {{0, "D"}, {1, "RD"}, {4, "TD"}, {5, "TRD"}};
        for (const auto& c : cases)
        {
            calls.clear();
            device.CommonReloadResources(c.flags);
            CHECK_EQUAL(c.calls, calls);
        }
        calls.clear();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cannot reload shaders on this platform");
        // 7 is 5 plus the bit for shaders. That bit only logs the error, and the other steps still
        // run as they do for 5.
        device.CommonReloadResources(7);
        CHECK_EQUAL("TRD", calls);
        // The callback list belongs to the class and outlives the test, so an entry left behind
        // would run on later reloads.
        GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&DynamicResources::Reset);
    }

    TEST(VRFrameSteps_RunThePublishedVRDevicesRenderThreadSteps)
    {
        // Writes each step with its argument into one string, so a single comparison checks the
        // order, the number of calls and the values passed.
        struct StepRecorder : IVRDevice
        {
            void RequestRecreateEyeTextures() override {}
            void BeginFrameGfxThread(unsigned frame) override { steps += "begin" + std::to_string(frame) + " "; }
            void EndEyeGfxThread(int eye) override { steps += "eye" + std::to_string(eye) + " "; }
            void EndFrameGfxThread(unsigned frame) override { steps += "end" + std::to_string(frame) + " "; }
            std::string steps;
        };
        IVRDevice* previous = GetIVRDevice();
        GfxDeviceRecording device(kGfxRendererOpenGLCore);
        // Without a VR device the steps go nowhere.
        SetIVRDevice(nullptr);
        device.BeginFrameVR(1);
        device.EndEyeVR(0);
        device.EndFrameVR(1);
        StepRecorder vr;
        SetIVRDevice(&vr);
        device.BeginFrameVR(7);
        device.EndEyeVR(0);
        device.EndEyeVR(1);
        device.EndFrameVR(7);
        // The largest unsigned frame number must arrive as 4294967295. A trip through a signed int
        // would turn it into -1 on the way.
        device.BeginFrameVR(0xFFFFFFFFu);
        // Put back before vr goes out of scope, or the published pointer would be left dangling.
        SetIVRDevice(previous);
        CHECK_EQUAL("begin7 eye0 eye1 end7 begin4294967295 ", vr.steps);
    }
}
