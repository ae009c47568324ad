/*
 * Drives the device through its public calls and then inspects three places: the calls the fake
 * driver recorded, the cached GL state, and the texture table or buffer pool. Most tests set up
 * their objects, clear the recorded calls and then make the call under test, so that counts cover
 * that call alone. Buffer tests also steer time: a buffer marked as drawn counts as in flight
 * until AgeThePool has advanced the pool's frames, and that decides whether a write keeps or
 * replaces its GL buffer.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/BufferManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/TextureEntryGLES.h"
#include "Runtime/GfxDevice/opengles/VertexStateGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FramebufferTestDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/testing/GfxDeviceGLESFixture.h"
#include <cstring>

// The core device's textures, buffers and render surfaces on the fake
// driver: which GL objects they make, keep, replace and name.
SUITE(DeviceResourcesGLES)
{
    // Owns the device and the buffers a test asks for. Creation can fail, and a constructor has no
    // test to abort, so the result is kept in ready and each test using the fixture requires it
    // first.
    struct ResourceFixture : public GfxDeviceGLESFixture
    {
        ResourceFixture() { ready = CreateOnFakeDriver(); }

        // Runs before the base class destructor, while the device that must delete the buffers is
        // still there. The texture entries are reached through free functions, not the device, and
        // are cleared here so that no ID carries over into the next test.
        ~ResourceFixture()
        {
            if (device == nullptr)
                return;
            for (GfxBuffer* buffer : buffers)
                device->DeleteBuffer(buffer);
            gles::CleanupTextureEntries();
        }

        // The fixture keeps ownership: the destructor deletes the buffer, so a test must not. The
        // new buffer has no GL storage until its first update or write.
        DrawBufferGLES* Buffer(GfxBufferTarget target)
        {
            GfxBuffer* buffer = target == kGfxBufferTargetIndex ? device->CreateIndexBuffer() : device->CreateVertexBuffer();
            buffers.push_back(buffer);
            return static_cast<DrawBufferGLES*>(buffer);
        }

        // Uploads one 4x4 RGBA32 level, 64 bytes of zeros, and returns the GL name now recorded
        // for the ID. Calling it again with the same ID uploads again.
        GLuint UploadedName(uint32_t id)
        {
            const uint8_t pixels[4 * 4 * 4] = {};
            device->UploadTexture2D(TextureID(id), kTexDim2D, pixels, sizeof(pixels), 4, 4, kTexFormatRGBA32, 1, 0,
                                    TextureUsageMode(0), kTexColorSpaceLinear);
            return gles::GetTextureName(TextureID(id));
        }

        // Buffers count as drawn until the pool has seen a few frames.
        void AgeThePool()
        {
            for (int i = 0; i < 4; ++i)
                GetBufferManagerGLES()->AdvanceFrame();
        }

        // Gives an empty list when the function was never called, so check the size before
        // indexing unless an earlier step proves the call.
        std::vector<int64_t> LastCall(const char* name) const
        {
            const std::vector<FakeCallGLES> calls = driver.Calls(name);
            return calls.empty() ? std::vector<int64_t>() : calls.back().args;
        }

        bool ready = false;
        std::vector<GfxBuffer*> buffers;
    };

    TEST_FIXTURE(ResourceFixture, SetTextures_BindsTheRecordsNameOrZeroForAnUnknownID)
    {
        REQUIRE CHECK(ready);
        const GLuint name = UploadedName(30);
        // A name of 0 would make the known texture look the same as the unknown one below.
        REQUIRE CHECK(name != 0);
        GfxTextureParam params[2];
        params[0].textureID = TextureID(30);
        params[0].textureUnit = 2;
        params[1].textureID = TextureID(31);
        params[1].textureUnit = 4;
        driver.ClearCalls();
        device->SetTextures(kShaderFragment, 2, params);
        CHECK_EQUAL(name, State().textureUnits[2].texture);
        CHECK_EQUAL(0u, State().textureUnits[4].texture);
        // The unit with the unknown ID still records a 2D dimension next to name 0.
        CHECK_EQUAL(int(kTexDim2D), int(State().textureUnits[4].dimension));
    }

    TEST_FIXTURE(ResourceFixture, SetTextureParams_OnANeverUploadedTextureMakesItAndBindsItOnUnitZero)
    {
        REQUIRE CHECK(ready);
        device->SetTextureParams(TextureID(40), kTexDim2D, kTexFilterTrilinear, kTexWrapClamp, 0, 0.0f, false,
                                 kTexColorSpaceLinear, kShadowSamplingNone);
        const GLuint name = gles::GetTextureName(TextureID(40));
        CHECK(name != 0);
        CHECK_EQUAL(1, driver.Count("glGenTextures"));
        // glTexParameteri acts on the bound texture, so the parameters can only be set after the
        // new texture is bound; unit 0 is where that happens.
        CHECK_EQUAL(name, State().textureUnits[0].texture);
        CHECK(driver.Count("glTexParameteri") > 0);
    }

    // GL may hand out a deleted name again. A unit whose cached name survived the deletion would
    // then take the new texture for the old one and skip the bind.
    TEST_FIXTURE(ResourceFixture, DeleteTexture_BoundOnTwoUnitsClearsBoth_SoTheNameBindsAgain)
    {
        REQUIRE CHECK(ready);
        const GLuint name = UploadedName(50);
        GfxTextureParam params[2];
        params[0].textureID = params[1].textureID = TextureID(50);
        params[0].textureUnit = 0;
        params[1].textureUnit = 3;
        device->SetTextures(kShaderFragment, 2, params);
        device->DeleteTexture(TextureID(50));
        CHECK(gles::QueryTextureEntry(TextureID(50)) == nullptr);
        CHECK_EQUAL(1, driver.Count("glDeleteTextures"));
        CHECK(State().textureUnits[0].texture != name);
        CHECK(State().textureUnits[3].texture != name);

        // A new texture given the same GL name must really be bound.
        device->RegisterNativeTexture(TextureID(51), intptr_t(name), kTexDim2D);
        // Unit 3 is kept from the setup above, so this rebinds the very unit that held the deleted
        // texture.
        params[1].textureID = TextureID(51);
        driver.ClearCalls();
        device->SetTextures(kShaderFragment, 1, &params[1]);
        CHECK_EQUAL(1, driver.Count("glBindTexture"));
        // Deleting an unknown ID costs nothing.
        device->DeleteTexture(TextureID(52));
        // The calls were last cleared before the rebind, so the earlier deletion of ID 50 is not
        // counted here.
        CHECK_EQUAL(0, driver.Count("glDeleteTextures"));
    }

    TEST_FIXTURE(ResourceFixture, Uploads_DataShortOfTheLevelsIsRefusedBeforeAnyGLWork)
    {
        REQUIRE CHECK(ready);
        // 1600 bytes, more than the largest claim made below, so only the size passed to the
        // device is ever too small, not the memory behind it.
        const uint8_t pixels[8 * 8 * 4 * 6 + 64] = {};
        struct Case
        {
            const char* what;
            int dataSize;
            bool uploads;
        };
        // 8x8 RGBA32 with 4 levels: 256 + 64 + 16 + 4 bytes.
        const Case cases[] = { { "exact", 340, true }, { "one byte short", 339, false } };
        for (const Case& c : cases)
        {
            // Both rows use ID 60. Without this the entry made by the first row would still be
            // found in the second, which expects none.
            gles::CleanupTextureEntries();
            driver.ClearCalls();
            logtest::LogCapture log;
            device->UploadTexture2D(TextureID(60), kTexDim2D, pixels, c.dataSize, 8, 8, kTexFormatRGBA32, 4, 0,
                                    TextureUsageMode(0), kTexColorSpaceLinear);
            const int images = driver.Count("glTexImage2D") + driver.Count("glTexSubImage2D");
            // One image call per level, through either function. The refused upload makes none at
            // all, so no texture is left with part of its levels.
            CHECK_EQUAL(c.uploads ? 4 : 0, images);
            CHECK_EQUAL(c.uploads, gles::QueryTextureEntry(TextureID(60)) != nullptr);
            CHECK_EQUAL(c.uploads ? 0u : 1u, log.Count());
        }
        // A cube reads six chains of its face size.
        driver.ClearCalls();
        {
            logtest::LogCapture log;
            // Six faces of 8x8 RGBA32 need 6 * 256 = 1536 bytes; 1535 is one short.
            device->UploadTextureCube(TextureID(61), pixels, 6 * 256 - 1, 256, 8, kTexFormatRGBA32, 1, 0,
                                      kTexColorSpaceLinear);
            CHECK_EQUAL(1u, log.Count());
        }
        CHECK_EQUAL(0, driver.Count("glTexImage2D") + driver.Count("glTexSubImage2D"));
    }

    // IDs 70 and 71 upload in the same frame and share one glFinish. EndFrame allows the next one,
    // so a further upload brings the count to 2.
    TEST_FIXTURE(ResourceFixture, Uploads_TheFinishWorkaroundFinishesOncePerFrame)
    {
        REQUIRE CHECK(ready);
        gles::SetUploadFinishWorkaround(true);
        UploadedName(70);
        UploadedName(71);
        CHECK_EQUAL(1, driver.Count("glFinish"));
        device->EndFrame();
        UploadedName(70);
        // The switch is set through a free function and not on the device, so the test turns it
        // off itself; otherwise it could stay on for later tests.
        gles::SetUploadFinishWorkaround(false);
        CHECK_EQUAL(2, driver.Count("glFinish"));
    }

    TEST_FIXTURE(ResourceFixture, NativeTextures_AreNamedButNeverDeletedByTheDevice)
    {
        REQUIRE CHECK(ready);
        device->RegisterNativeTexture(TextureID(80), 1234, kTexDim3D);
        // The given name comes back unchanged and no glGenTextures is made: the texture belongs to
        // whoever registered it.
        CHECK_EQUAL(1234, device->GetNativeTexturePointer(TextureID(80)));
        CHECK_EQUAL(int(kTexDim3D), int(gles::QueryTextureEntry(TextureID(80))->dimension));
        CHECK_EQUAL(0, driver.Count("glGenTextures"));
        // Only the record goes. The pointer then reads 0 while the GL texture lives on.
        device->UnregisterNativeTexture(TextureID(80));
        CHECK_EQUAL(0, device->GetNativeTexturePointer(TextureID(80)));
        CHECK_EQUAL(0, driver.Count("glDeleteTextures"));
    }

    // UsageFor is static and needs neither device nor driver, so a plain table covers it. Mode 3
    // has a usage of its own for vertices only; for indices it falls back to the dynamic usage.
    TEST(Buffers_UsageFollowsTargetAndMode)
    {
        struct Case
        {
            GfxBufferTarget target;
            int mode;
            DataBufferGLES::BufferUsage usage;
        };
        const Case cases[] = {
            { kGfxBufferTargetVertex, 0, DataBufferGLES::kStaticVertex },
            { kGfxBufferTargetVertex, 1, DataBufferGLES::kDynamicVertex },
            { kGfxBufferTargetVertex, 2, DataBufferGLES::kStreamVertex },
            { kGfxBufferTargetVertex, 3, DataBufferGLES::kStaticCopyVertex },
            { kGfxBufferTargetVertex, 4, DataBufferGLES::kDynamicVertex },
            { kGfxBufferTargetIndex, 0, DataBufferGLES::kStaticIndex },
            { kGfxBufferTargetIndex, 1, DataBufferGLES::kDynamicIndex },
            { kGfxBufferTargetIndex, 2, DataBufferGLES::kStreamIndex },
            { kGfxBufferTargetIndex, 3, DataBufferGLES::kDynamicIndex },
        };
        for (const Case& c : cases)
            CHECK_EQUAL(int(c.usage), int(DrawBufferGLES::UsageFor(c.target, GfxBufferMode(c.mode))));
    }

    // Walks one buffer through its updates in order, and each step builds on the GL buffer left by
    // the step before. Reordering them would change which condition forces the replacement.
    TEST_FIXTURE(ResourceFixture, UpdateBuffer_ReplacesTheGLBufferWhenTooSmallInFlightOrOfAnotherMode)
    {
        REQUIRE CHECK(ready);
        const uint8_t bytes[256] = {};
        for (GfxBufferTarget target : { kGfxBufferTargetVertex, kGfxBufferTargetIndex })
        {
            DrawBufferGLES* buffer = Buffer(target);
            // The numbers are kStaticIndex and kStaticVertex. In both families the dynamic usage
            // comes directly after the static one, which the + 1 checks at the end rely on.
            const int staticUsage = target == kGfxBufferTargetIndex ? 4 : 0;
            device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, bytes, 0);
            DataBufferGLES* first = buffer->GetDataBuffer();
            REQUIRE CHECK(first != nullptr);
            // Without these frames the small update below could be answered with a new GL buffer
            // merely because the first one is too recent.
            AgeThePool();
            CHECK_EQUAL(staticUsage, int(first->GetUsage()));
            CHECK_EQUAL(first->GetBuffer(), buffer->GetGLName());

            // Smaller, same mode, not drawn: the same GL buffer takes the bytes.
            device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 32, bytes, 0);
            CHECK(buffer->GetDataBuffer() == first);
            // The reported size follows the last update, 32, although the GL buffer kept from
            // before was made for 64 bytes.
            CHECK_EQUAL(32u, buffer->GetBufferSize());
            // Larger: a new pooled buffer.
            device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 256, bytes, 0);
            DataBufferGLES* larger = buffer->GetDataBuffer();
            // 256 bytes do not fit into storage made for 64.
            CHECK(larger != first);
            // Drawn this frame: never written again, a fresh one is taken.
            gles::RecordBufferRender(buffer);
            device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 16, bytes, 0);
            CHECK(buffer->GetDataBuffer() != larger);
            // Immutable to dynamic: the usage follows.
            device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, bytes, 0);
            CHECK_EQUAL(staticUsage + 1, int(buffer->GetUsage()));
            CHECK_EQUAL(staticUsage + 1, int(buffer->GetDataBuffer()->GetUsage()));
        }
    }

    // The mark is what later keeps a buffer from being written while draws read it, so it must
    // reach every pooled buffer a draw uses and must not be attempted on one without pooled
    // storage.
    TEST_FIXTURE(ResourceFixture, DrawBuffers_MarksOnlyTheDevicesOwnBuffersAsDrawn)
    {
        REQUIRE CHECK(ready);
        const uint8_t bytes[64] = {};
        DrawBufferGLES* vertices = Buffer(kGfxBufferTargetVertex);
        DrawBufferGLES* indices = Buffer(kGfxBufferTargetIndex);
        device->UpdateBuffer(vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, bytes, 0);
        device->UpdateBuffer(indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 64, bytes, 0);
        REQUIRE CHECK(vertices->GetDataBuffer() != nullptr && indices->GetDataBuffer() != nullptr);
        // Only a GL name and no pooled storage behind it, as skinning sources
        // have: nothing to mark, and nothing of it is read as a pooled buffer.
        BufferGLES named;
        // A plain BufferGLES on the stack, not made by the device, so it is not handed to the
        // fixture for deletion.
        named.SetGLName(77);
        named.m_BufferSize = 64;
        CHECK(gles::AsDrawBuffer(nullptr) == nullptr);
        CHECK(gles::AsDrawBuffer(&named) == nullptr);
        CHECK(gles::AsDrawBuffer(vertices) == vertices);
        CHECK(gles::AsDrawBuffer(indices) == indices);

        VertexDeclarationGLES declaration{ VertexChannelsInfo() };
        VertexStreamSource streams[2];
        streams[0].buffer = vertices;
        streams[0].stride = 12;
        streams[1].buffer = &named;
        streams[1].stride = 12;
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        struct Case
        {
            GfxBuffer* index;
            int streamCount;
            bool indicesDrawn;
            bool verticesDrawn;
        };
        // The last two rows show the limits. With a stream count of 0 the pooled vertex buffer in
        // streams[0] is not marked, and a null index buffer is accepted while stream 0 still is.
        const Case cases[] = {
            { indices, 2, true, true },
            { &named, 2, false, true },
            { &named, 0, false, false },
            { nullptr, 1, false, true },
        };
        for (const Case& c : cases)
        {
            // Moves the marks of the previous row into the past, so that a render age of 0 can
            // only come from the draw below.
            AgeThePool();
            device->DrawBuffers(c.index, streams, c.streamCount, &range, 1, &declaration, ChannelAssigns());
            CHECK_EQUAL(c.indicesDrawn, indices->GetDataBuffer()->GetRenderAge() == 0);
            CHECK_EQUAL(c.verticesDrawn, vertices->GetDataBuffer()->GetRenderAge() == 0);
        }
        // The other buffer calls leave a foreign buffer alone.
        device->UpdateBuffer(&named, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, bytes, 0);
        // No write is granted, and the end that follows has nothing to finish. Name 77 and size 64
        // stay as they were, even though the update asked for 16 bytes.
        CHECK(device->BeginBufferWrite(&named, 0, 16) == nullptr);
        device->EndBufferWrite(&named, 16);
        CHECK_EQUAL(77u, named.GetGLName());
        CHECK_EQUAL(64u, named.GetBufferSize());
    }

    TEST_FIXTURE(ResourceFixture, BeginBufferWrite_ZeroSizeCoversTheBuffer_RangesOutsideItAreRefused)
    {
        REQUIRE CHECK(ready);
        // Forces the path through a staging copy, where the bytes reach GL with glBufferSubData at
        // the end of the write.
        GetGraphicsCaps().gles.avoidBufferMapping = true;
        DrawBufferGLES* buffer = Buffer(kGfxBufferTargetVertex);
        // Null data gives the buffer its 48 bytes of size without any contents.
        device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 48, nullptr, 0);
        AgeThePool();
        driver.ClearCalls();

        // Size 0 stands for the rest of the buffer from the offset, here all 48 bytes, which the
        // memset below fills completely.
        uint8_t* write = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 0, 0));
        REQUIRE CHECK(write != nullptr);
        memset(write, 7, 48);
        // A claim past the handed-out range uploads only the range.
        device->EndBufferWrite(buffer, 4096);
        CHECK_EQUAL(0, driver.Count("glMapBufferRange"));
        const std::vector<int64_t> upload = LastCall("glBufferSubData");
        REQUIRE CHECK(upload.size() >= 3);
        CHECK_EQUAL(0, upload[1]);
        // Arguments 1 and 2 of glBufferSubData are offset and size. The claimed 4096 bytes are cut
        // to the 48 that were handed out, which keeps the upload inside both the staging copy and
        // the buffer.
        CHECK_EQUAL(48, upload[2]);
        // Immutable buffers keep no staging copy after the write.
        CHECK_EQUAL(0u, buffer->GetStagingCapacity());

        // 40 + 16 = 56 runs past the 48 bytes.
        CHECK(device->BeginBufferWrite(buffer, 40, 16) == nullptr);
        // Offset 49 already lies outside, so it is refused even though size 0 asks for no fixed
        // length.
        CHECK(device->BeginBufferWrite(buffer, 49, 0) == nullptr);
        // An end without a granted write uploads nothing.
        driver.ClearCalls();
        device->EndBufferWrite(buffer, 16);
        CHECK_EQUAL(0, driver.Count("glBufferSubData"));
        // 40 + 8 = 48 ends exactly at the buffer's end and is allowed; the upload then starts at
        // offset 40, not at 0.
        CHECK(device->BeginBufferWrite(buffer, 40, 8) != nullptr);
        device->EndBufferWrite(buffer, 8);
        CHECK_EQUAL(40, LastCall("glBufferSubData")[1]);
    }

    // A write of part of a buffer that draws in flight still read takes a
    // fresh GL buffer, which holds the old bytes around the written range;
    // a write of the whole buffer copies nothing.
    TEST_FIXTURE(ResourceFixture, BeginBufferWrite_PartOfADrawnBuffer_KeepsTheBytesAroundTheRange)
    {
        REQUIRE CHECK(ready);
        // Memory behind the pointer the fake driver returns from a map; the mapped rows would have
        // nowhere to write without it.
        driver.mappedBytes.assign(1024, 0);
        struct Case
        {
            bool mapped;
            size_t offset, size;
            // Each inner list is one expected copy from the old GL buffer: read offset, write
            // offset and size.
            std::vector<std::vector<int64_t>> copies;
        };
        // Writing 16 to 24 of 48 bytes leaves 0 to 16 and 24 to 48 to copy, sizes 16 and 24. A
        // write that touches one end leaves a single piece, and an empty piece must not produce a
        // call.
        const Case cases[] = {
            {false, 16, 8, {{0, 0, 16}, {24, 24, 24}}},
            {true, 16, 8, {{0, 0, 16}, {24, 24, 24}}},
            {false, 0, 40, {{40, 40, 8}}},
            {true, 40, 8, {{0, 0, 40}}},
            {false, 0, 48, {}},
        };
        for (const Case& c : cases)
        {
            // The two caps are set against each other so that a row takes either the mapped or the
            // staging path; the copies must be the same on both.
            GetGraphicsCaps().gles.hasMapBufferRange = c.mapped;
            GetGraphicsCaps().gles.avoidBufferMapping = !c.mapped;
            DrawBufferGLES* buffer = Buffer(kGfxBufferTargetVertex);
            device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 48, nullptr, 0);
            AgeThePool();
            DataBufferGLES* drawn = buffer->GetDataBuffer();
            REQUIRE CHECK(drawn != nullptr);
            // Marks the GL buffer as drawn in the current frame, after the ageing, so the write
            // below must leave it alone and take another.
            gles::RecordBufferRender(buffer);
            driver.ClearCalls();
            REQUIRE CHECK(device->BeginBufferWrite(buffer, c.offset, c.size) != nullptr);
            device->EndBufferWrite(buffer, c.size);
            CHECK(buffer->GetDataBuffer() != drawn);
            std::vector<std::vector<int64_t>> copies;
            // The first two arguments of glCopyBufferSubData are the targets; the offsets and the
            // size follow.
            for (const FakeCallGLES& call : driver.Calls("glCopyBufferSubData"))
                copies.push_back({call.args[2], call.args[3], call.args[4]});
            CHECK(copies == c.copies);
        }
    }

    // In a circular buffer a write past the start goes to bytes that earlier writes of the round
    // did not touch, so it need not wait for draws. A write at the start begins a new round and is
    // mapped without that freedom.
    TEST_FIXTURE(ResourceFixture, BeginBufferWrite_MappedCircularWritesPastTheStartAreUnsynchronised)
    {
        REQUIRE CHECK(ready);
        GetGraphicsCaps().gles.hasMapBufferRange = true;
        driver.mappedBytes.assign(1024, 0);
        DrawBufferGLES* buffer = Buffer(kGfxBufferTargetVertex);
        // A circular buffer written before any update gets a GL buffer of its size.
        buffer->m_Mode = kGfxBufferModeCircular;
        // Mode and size are set directly and no update is made, so the first write has to create
        // the GL buffer from these two fields.
        buffer->m_BufferSize = 256;
        CHECK(device->BeginBufferWrite(buffer, 0, 64) != nullptr);
        REQUIRE CHECK(buffer->GetDataBuffer() != nullptr);
        // At least the full 256 bytes, not just the 64 written now, or the next write at offset 64
        // would not fit. The pool may give more.
        CHECK(buffer->GetDataBuffer()->GetSize() >= 256);
        // Argument 3 is the access mask. 0x16 is write, invalidate range and explicit flush.
        CHECK_EQUAL(0x16, LastCall("glMapBufferRange")[3]);
        device->EndBufferWrite(buffer, 64);
        CHECK_EQUAL(1, driver.Count("glUnmapBuffer"));
        DataBufferGLES* kept = buffer->GetDataBuffer();
        CHECK(device->BeginBufferWrite(buffer, 64, 64) != nullptr);
        // The same mask plus 0x20, the unsynchronised bit, which tells the driver not to wait for
        // work in flight.
        CHECK_EQUAL(0x36, LastCall("glMapBufferRange")[3]);
        device->EndBufferWrite(buffer, 64);
        // Both writes must land in one GL buffer: a replacement between them would lose the first
        // 64 bytes.
        CHECK(buffer->GetDataBuffer() == kept);
    }

    // glObjectLabel needs an existing object, so a name set before the first update or upload is
    // dropped without a GL call. It is not remembered either: after the storage exists, only the
    // two later calls produce labels.
    TEST_FIXTURE(ResourceFixture, DebugNames_SkipObjectsWithoutAGLName)
    {
        REQUIRE CHECK(ready);
        GetGraphicsCaps().gles.hasDebugLabels = true;
        DrawBufferGLES* buffer = Buffer(kGfxBufferTargetIndex);
        device->SetBufferName(buffer, "indices");
        device->SetTextureName(TextureID(90), "nothing");
        CHECK_EQUAL(0, driver.Count("glObjectLabel"));
        const uint8_t bytes[16] = {};
        device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, 16, bytes, 0);
        device->SetBufferName(buffer, "indices");
        UploadedName(90);
        device->SetTextureName(TextureID(90), "albedo");
        const std::vector<FakeCallGLES> labels = driver.Calls("glObjectLabel");
        REQUIRE CHECK_EQUAL(2u, labels.size());
        // Argument 1 is the GL name of the labelled object. The labels come in call order, the
        // buffer first and then the texture.
        CHECK_EQUAL(int64_t(buffer->GetGLName()), labels[0].args[1]);
        CHECK_EQUAL(int64_t(gles::GetTextureName(TextureID(90))), labels[1].args[1]);
    }

    TEST_FIXTURE(ResourceFixture, ResolveColorSurface_RefusesNonColourAndMissingStorageWithAWarning)
    {
        REQUIRE CHECK(ready);
        CHECK_EQUAL(44u, device->RenderSurfaceStructMemorySize(true));
        RenderSurfaceGLES source = MakeSurfaceGLES(true, 0, 0, gl::kTexFormatRGBA8);
        RenderSurfaceGLES destination = MakeSurfaceGLES(true, 95, 0, gl::kTexFormatRGBA8);
        RenderSurfaceGLES depth = MakeSurfaceGLES(false, 96, 0, gl::kTexFormatDepth24Stencil8);
        struct Case
        {
            RenderSurfaceGLES* source;
            RenderSurfaceGLES* destination;
            const char* message;
        };
        // Both rows share one source. The first still reports the non-colour destination, so the
        // kind of the surfaces is judged before their storage.
        const Case cases[] = {
            { &source, &depth, "RenderTexture: Resolving non-color surfaces." },
            { &source, &destination, "RenderTexture: Resolving NULL buffers." },
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            device->ResolveColorSurface(RenderSurfaceHandle(c.source), RenderSurfaceHandle(c.destination));
            REQUIRE CHECK_EQUAL(1u, log.Count());
            // Searches for the message within the line, so text the log puts around it does not
            // matter.
            CHECK(log.Lines()[0].text.find(c.message) != std::string::npos);
            CHECK_EQUAL(int(LogType_Warning), int(log.Lines()[0].type));
        }
        // Counted over both rows: a refused resolve must not reach the driver.
        CHECK_EQUAL(0, driver.Count("glBlitFramebuffer"));
    }

    // No draw follows SetRenderTargets, so the surface is destroyed while it is merely set as the
    // target. The device must let go of it then too, or it would go on to use a destroyed surface.
    TEST_FIXTURE(ResourceFixture, DestroyRenderSurface_OfThePendingTargetSwitchesToTheDefault)
    {
        REQUIRE CHECK(ready);
        RenderSurfaceHandle color =
            device->CreateRenderColorSurface(TextureID(97), 8, 8, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
        REQUIRE CHECK(color.IsValid());
        // Creating the surface already makes the GL texture for ID 97, which the last check
        // expects to be gone together with the surface.
        CHECK(gles::GetTextureName(TextureID(97)) != 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        logtest::LogCapture log;
        device->DestroyRenderSurface(color);
        CHECK(log.Text().find("RenderTexture warning: Destroying active render texture. Switching to main context.") !=
              std::string::npos);
        // Compares the surface objects themselves: the active colour target is now the back
        // buffer's. The old handle must not be used after this point.
        CHECK(device->GetActiveRenderColorSurface(0).object == device->GetBackBufferColorSurface().object);
        CHECK(gles::QueryTextureEntry(TextureID(97)) == nullptr);
    }
}
