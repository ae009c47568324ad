/*
 * Records small command buffers, replays them on a recording graphics device and checks what
 * reached the device, the log, the render-texture pool and the bound targets. The first tests look
 * at the recorded stream alone: sizes, opcodes, growth and refused input. The others build on
 * ReplayFixture, whose Run clears the device's entries and then replays, so counts describe the
 * latest Run. To look at state in the middle of a replay, a test assigns gOnPluginEvent before Run
 * and records a plug-in event after the command of interest.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEventsTestSuite.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogUtility.h"
#include <functional>
#include <string>
#include <vector>

using materialtest::N;

namespace
{
    // Names a texture by its instance ID, leaving the type and the name at their defaults. A null
    // texture gives ID 0, which is the field's default too, so the result equals a default
    // RenderTextureParam.
    RenderTextureParam ByInstance(Object* texture)
    {
        RenderTextureParam param;
        param.instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        return param;
    }

    // Sets the name alone, so replay has to look for it among the buffer's own temporaries. A name
    // that no AddGetTempRT introduced therefore serves as a target that cannot be found.
    RenderTextureParam ByName(const char* name)
    {
        RenderTextureParam param;
        param.nameID = N(name).index;
        return param;
    }

    // Sets the type alone; replay then asks the getBuiltinRenderTexture hook for the texture.
    RenderTextureParam Builtin(BuiltinRenderTextureType type)
    {
        RenderTextureParam param;
        param.type = type;
        return param;
    }

    // What a plug-in callback saw of the world while the buffer ran.
    std::function<void(int)> gOnPluginEvent;
    // A recorded callback is a plain function pointer, which cannot hold a lambda with captures,
    // so this function forwards to gOnPluginEvent. With no handler assigned the event does
    // nothing.
    void PluginEvent(int eventID)
    {
        if (gOnPluginEvent)
            gOnPluginEvent(eventID);
    }

    // Replays on the recording device, with a render-texture pool and shaders
    // of one or two passes.
    struct ReplayFixture : materialtest::MaterialFixture
    {
        // ownsPool is settled before the body runs, while it can still tell whether a pool
        // existed. Setting it after InitRenderBufferManager would make it false even for a pool
        // created here, and the destructor would then leave that pool behind.
        ReplayFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr), context()
        {
            // Several tests expect a message once over repeated replays, so what earlier tests
            // logged must not count as a repeat here.
            ClearRepeatingLogMessageState();
            // The capabilities are set by hand so that creating targets does not depend on what
            // the test host reports: sizes up to 4096, each colour format, and native shadow maps.
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.supportsRenderTextures = true;
            caps.supportsNativeShadowMap = true;
            caps.maxRenderTextureSize = 4096;
            caps.renderTextureNpotSupport = 2;
            for (bool& supported : caps.supportsRenderTextureFormat)
                supported = true;
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            // onePass has one shader pass. twoPasses gets one more through PassWith, so its valid
            // pass indices are 0 and 1.
            onePass = MakeMaterial(*MakeShader("Test/OnePass"));
            twoPasses = MakeMaterial(*MakeShader("Test/TwoPasses", shadertest::PassWith("")));
        }
        ~ReplayFixture() override
        {
            // The handler usually captures a test's locals by reference, and those are gone once
            // the test body has returned. Emptying it keeps a later plug-in event from reaching
            // them.
            gOnPluginEvent = nullptr;
            // The pool's textures go first, while the manager still exists. The manager itself is
            // taken down only if this fixture created it.
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        // Clears the entries once, before the loop, so counts add up over the replays of one call:
        // with times = 2, a buffer that closes one profile event per replay shows two
        // EndProfileEvent entries.
        void Run(RenderingCommandBuffer& buffer, int times = 1)
        {
            device.ClearEntries();
            for (int i = 0; i < times; ++i)
                buffer.ExecuteCommandBuffer(context);
        }

        size_t Count(const char* operation) const { return device.CountOf(operation); }
        // Pass applications: each sets the shader programs once.
        size_t Applies() const { return Count("SetShadersThreadable"); }

        // Makes a square target that also has a 24-bit depth surface, so one texture can serve as
        // colour or depth in a test.
        RenderTexture* NewTarget(int size, RenderTextureFormat format = kRTFormatARGB32)
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(true);
            texture->SetWidth(size);
            texture->SetHeight(size);
            texture->SetColorFormat(format);
            texture->SetDepthFormat(kDepthFormat24);
            texture->AwakeFromLoad(kAwakeDefault);
            return texture;
        }

        // Builds a mesh whose submesh 0 is a single triangle, which is the submesh the draw tests
        // ask for. Pass track = false when the test destroys the mesh itself.
        Mesh* NewTriangle(bool track = true)
        {
            Mesh* mesh = NewTestObject<Mesh>(track);
            const Vector3f positions[] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
            const uint16_t indices[] = {0, 1, 2};
            mesh->SetVertices(positions, 3);
            mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
            return mesh;
        }

        // Must stay declared ahead of the other members and be set in the initialiser list, since
        // the constructor body reads it to decide whether to create the pool.
        bool ownsPool;
        ShaderPassContext context;
        // One entry replaced for a test; the fixture's end puts the record back.
        template <class Entry>
        void ReplaceHook(Entry CommandBufferReplayHooks::*entry, std::type_identity_t<Entry> call)
        {
            // Starts from the installed record, so the entry that is not being replaced keeps
            // working. The call parameter takes no part in deduction, which lets nullptr or a
            // lambda without captures convert to the entry's function pointer type.
            CommandBufferReplayHooks hooks = gCommandBufferReplayHooks.Get();
            hooks.*entry = call;
            gCommandBufferReplayHooks.Install(hooks);
        }
        // Takes the record in place at construction, so whatever ReplaceHook installs during a
        // test is undone when the fixture is destroyed, even if a check ended the test early.
        ScopedHook<CommandBufferReplayHooks> restoreHooks{gCommandBufferReplayHooks, gCommandBufferReplayHooks.Get()};
        Norvo::Material* onePass = nullptr;
        Norvo::Material* twoPasses = nullptr;
    };
}

namespace SuiteRenderingEventsTests
{
    // Checks the starting state, then the growth rule, then that clearing empties the stream
    // without giving memory back.
    TEST(NewBuffer_IsEmptyWithTheDefaultNameAndCapacity_AndGrowsInSteps)
    {
        RenderingCommandBuffer buffer;
        CHECK_EQUAL("Unnamed command buffer", buffer.GetName());
        CHECK_EQUAL(0u, buffer.GetBufferSize());
        CHECK_EQUAL(256u, buffer.GetBufferCapacity());
        CHECK_EQUAL(1, buffer.GetRefCount());

        // A matrix record takes 72 bytes, so three fill 216 of the 256 and the fourth needs 288.
        // That forces one growth by kGrowStep, giving 256 + 8192 = 8448 rather than a doubled 512.
        for (int i = 0; i < 4; ++i)
            buffer.AddSetGlobalMatrix(N("_M"), Matrix4x4f::identity);
        CHECK_EQUAL(288u, buffer.GetBufferSize());
        CHECK_EQUAL(256u + 8192u, buffer.GetBufferCapacity());

        // The length drops to 0 while the capacity stays, so a buffer that is cleared and recorded
        // again need not grow a second time.
        buffer.ClearCommands();
        CHECK_EQUAL(0u, buffer.GetBufferSize());
        CHECK_EQUAL(256u + 8192u, buffer.GetBufferCapacity());
    }

    // Pins the stream layout. Null objects are fine here because the commands are recorded and not
    // replayed.
    TEST(EachCommand_TakesItsRecordSize_OpcodeIncluded)
    {
        // A row's position in the table is its opcode, so rows must follow the order of
        // RenderCommandType. A new command needs its row at the matching place, or the comparisons
        // after it go wrong.
        struct Case
        {
            uint32_t size;
            std::function<void(RenderingCommandBuffer&)> record;
        };
        // Two colours are recorded, yet the record takes 124 bytes: its size depends on the type
        // alone, so it has room for kMaxColorTargets. That is 4 for the opcode, 8 x 12 for
        // colours, 12 for depth and 12 for count, level and face.
        const RenderTextureParam colors[2] = {ByName("_A"), ByName("_B")};
        const Case cases[] = {
            {16, [](RenderingCommandBuffer& b) { b.AddDrawRenderer(nullptr, nullptr, 0, -1); }},
            {84, [](RenderingCommandBuffer& b) { b.AddDrawMesh(Matrix4x4f::identity, nullptr, nullptr, 0, 0, nullptr); }},
            {92, [](RenderingCommandBuffer& b) { b.AddDrawProcedural(Matrix4x4f::identity, nullptr, 0, kPrimitiveTriangles, 3, 1, nullptr); }},
            {92, [](RenderingCommandBuffer& b) { b.AddDrawProceduralIndirect(Matrix4x4f::identity, nullptr, 0, kPrimitiveTriangles, ComputeBufferID(), 0, nullptr); }},
            {24, [](RenderingCommandBuffer& b) { b.AddSetRenderTarget(RenderTextureParam(), 0, -1); }},
            {124, [&](RenderingCommandBuffer& b) { b.AddSetRenderTarget(2, colors, RenderTextureParam(), 0, -1); }},
            {36, [](RenderingCommandBuffer& b) { b.AddBlitRenderTarget(RenderTextureParam(), RenderTextureParam(), nullptr, -1); }},
            {32, [](RenderingCommandBuffer& b) { b.AddClearRenderTarget(7, ColorRGBAf(), 1.0F, 0); }},
            {36, [](RenderingCommandBuffer& b) { b.AddGetTempRT(N("_T"), 8, 8, 0, 0, 0, 0, 1); }},
            {8, [](RenderingCommandBuffer& b) { b.AddReleaseTempRT(N("_T")); }},
            {12, [](RenderingCommandBuffer& b) { b.AddSetGlobalFloat(N("_F"), 1.0F); }},
            {24, [](RenderingCommandBuffer& b) { b.AddSetGlobalVector(N("_V"), Vector4f(1, 2, 3, 4)); }},
            {72, [](RenderingCommandBuffer& b) { b.AddSetGlobalMatrix(N("_M"), Matrix4x4f::identity); }},
            {20, [](RenderingCommandBuffer& b) { b.AddSetGlobalTexture(N("_Tex"), RenderTextureParam()); }},
            {20, [](RenderingCommandBuffer& b) { b.AddSetShadowSamplingMode(RenderTextureParam(), kShadowSamplingRawDepth); }},
            {16, [](RenderingCommandBuffer& b) { b.AddIssuePluginEvent(&PluginEvent, 3); }},
        };
        for (size_t opcode = 0; opcode < sizeof(cases) / sizeof(cases[0]); ++opcode)
        {
            RenderingCommandBuffer buffer;
            cases[opcode].record(buffer);
            CHECK_EQUAL(cases[opcode].size, buffer.GetBufferSize());
            // The size the recorder really wrote must agree with the size reported for the type;
            // the two would drift apart if a payload changed in one place only.
            CHECK_EQUAL(cases[opcode].size, GetRenderCommandRecordSize(RenderCommandType(opcode)));
            // The opcode is the first four bytes of a record. Starting from -1, which is no
            // opcode, keeps row 0 from passing by accident.
            int32_t stored = -1;
            std::memcpy(&stored, buffer.GetCommands().data(), 4);
            CHECK_EQUAL(int(opcode), stored);
        }
    }

    // A draw's property sheet follows its fixed record and is padded, so the next record starts on
    // a multiple of four bytes.
    TEST(DrawWithSheet_AppendsTheSheetRoundedToFourBytes_AfterTheRecord)
    {
        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.SetFloat(N("_Gloss"), 0.25F);
        const uint32_t sheetSize = sheet.GetSerializeSize();
        // An empty serialisation would make the size checks below pass without testing the append.
        REQUIRE CHECK(sheetSize > 0);
        RenderingCommandBuffer buffer;
        buffer.AddDrawMesh(Matrix4x4f::identity, nullptr, nullptr, 0, 0, &sheet);
        // Adding 3 and clearing the low two bits rounds up to a multiple of four: 30 becomes 32,
        // and 32 stays 32.
        CHECK_EQUAL(84u + ((sheetSize + 3) & ~3u), buffer.GetBufferSize());
        // The sheet's size sits in the last four bytes of the 84-byte record, at offset 80. It is
        // the size before rounding, so code that steps over the sheet has to add the padding
        // itself.
        uint32_t storedSize = 0;
        std::memcpy(&storedSize, buffer.GetCommands().data() + 80, 4);
        CHECK_EQUAL(sheetSize, storedSize);
    }

    TEST(SeveralTargets_OutsideOneToEight_AreRefusedWithAnError)
    {
        // Nine entries, so that the count of 9 still describes a real array and the refusal rests
        // on the count alone.
        const RenderTextureParam colors[9];
        for (int count : {0, 9, -1})
        {
            RenderingCommandBuffer buffer;
            ExpectLogMessageTriggeredByTest(LogType_Error, "SetRenderTarget needs 1 to 8 color targets");
            buffer.AddSetRenderTarget(count, colors, RenderTextureParam(), 0, -1);
            // A refused call must leave nothing behind, not even an opcode, since a partial record
            // would throw off the reading of what follows.
            CHECK_EQUAL(0u, buffer.GetBufferSize());
        }
    }

    // With no commands, even the profile event that normally brackets a replay is left out, so the
    // call count is exactly zero.
    TEST_FIXTURE(ReplayFixture, EmptyBuffer_SendsNothingToTheDevice)
    {
        RenderingCommandBuffer buffer;
        Run(buffer);
        CHECK_EQUAL(0u, device.GetCallCount());
    }

    TEST_FIXTURE(ReplayFixture, Replay_DecodesEveryField_AndBracketsTheWalkWithTheBufferName)
    {
        RenderingCommandBuffer buffer;
        buffer.SetName("Fields");
        // Each element holds its own index, so a payload read from a shifted offset shows up as a
        // wrong value: element 9 must come back as 9.
        Matrix4x4f matrix;
        for (int i = 0; i < 16; ++i)
            matrix.m_Data[i] = float(i);
        buffer.AddSetGlobalFloat(N("_F"), 0.5F);
        buffer.AddSetGlobalVector(N("_V"), Vector4f(1, 2, 3, 4));
        buffer.AddSetGlobalMatrix(N("_M"), matrix);
        buffer.AddClearRenderTarget(5, ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F), 0.5F, 7);
        std::vector<int> events;
        gOnPluginEvent = [&](int id) { events.push_back(id); };
        buffer.AddIssuePluginEvent(&PluginEvent, 42);
        Run(buffer);

        // Global values set by the buffer land in the context's property sheet, where later draws
        // in the same context can find them.
        ShaderPropertySheet& globals = context.properties;
        CHECK_EQUAL(0.5F, globals.GetFloatValue(globals.FindFloatOffset(N("_F"))));
        CHECK_EQUAL(3.0F, globals.GetVectorValue(globals.FindVectorOffset(N("_V"))).z);
        CHECK_EQUAL(9.0F, globals.GetMatrixValue(globals.FindMatrixOffset(N("_M"))).m_Data[9]);
        REQUIRE CHECK_EQUAL(1u, events.size());
        CHECK_EQUAL(42, events[0]);

        const std::vector<std::string> lines = device.GetLines();
        REQUIRE CHECK(lines.size() >= 3);
        // The recorded line may carry a result after an arrow, which is cut off before comparing.
        // The begin event must come first and the end event last, so the commands lie inside the
        // bracket.
        CHECK_EQUAL("BeginProfileEvent(\"Fields\")", lines.front().substr(0, lines.front().find(" ->")));
        CHECK_EQUAL(0u, lines.back().find("EndProfileEvent"));
        CHECK_EQUAL(1u, Count("Clear"));
        // Compares the clear flags at the front and the depth and stencil at the end of the entry;
        // the colour in between is not compared.
        for (const std::string& line : lines)
            if (line.find("Clear(") == 0)
                CHECK(line.find("Clear(5,") == 0 && line.find(", 0.5, 7)") != std::string::npos);
    }

    TEST_FIXTURE(ReplayFixture, ShaderPass_AllPassesOneOrAnInvalidIndex)
    {
        Mesh* mesh = NewTriangle();
        struct Case
        {
            int pass;
            size_t applies;
        };
        // Pass -1 means each pass of the shader, so twoPasses is applied twice, while 0 or 1
        // selects a single pass and applies once.
        for (const Case& c : {Case{-1, 2}, Case{1, 1}, Case{0, 1}})
        {
            RenderingCommandBuffer buffer;
            buffer.AddDrawMesh(Matrix4x4f::identity, mesh, twoPasses, 0, c.pass, nullptr);
            Run(buffer);
            CHECK_EQUAL(c.applies, Applies());
        }

        // Logged once however often the buffer runs; nothing is drawn.
        RenderingCommandBuffer invalid;
        // Index 5 is beyond the two passes. The buffer runs three times but a single error is
        // expected, and the draw is dropped rather than moved to another pass.
        invalid.AddDrawMesh(Matrix4x4f::identity, mesh, twoPasses, 0, 5, nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderingCommandBuffer: invalid pass index 5 in DrawMesh");
        Run(invalid, 3);
        CHECK_EQUAL(0u, Applies());
    }

    TEST_FIXTURE(ReplayFixture, DrawRenderer_FindsTheRendererByID_AndSkipsOneThatIsGone)
    {
        // Created with false because the test destroys the renderer itself further down.
        MeshRenderer* renderer = NewTestObject<MeshRenderer>(false);
        RenderingCommandBuffer buffer;
        buffer.AddDrawRenderer(renderer, twoPasses, 0, -1);
        Run(buffer);
        CHECK_EQUAL(2u, Applies());

        RenderingCommandBuffer invalid;
        // Index 2 is the first one past the valid 0 and 1, so this tests the exact edge of the
        // range.
        invalid.AddDrawRenderer(renderer, twoPasses, 0, 2);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderingCommandBuffer: invalid pass index 2 in DrawRenderer");
        Run(invalid);
        CHECK_EQUAL(0u, Applies());

        // The same recorded buffer is replayed after the renderer is gone. The stream holds an ID
        // and no pointer, so the lookup finds nothing and the draw is skipped without a message.
        DestroySingleObject(renderer);
        Run(buffer);
        CHECK_EQUAL(0u, Applies());
    }

    // Covers two ways to lose an object: a mesh destroyed after recording, and a material that was
    // null from the start. The clear behind them proves that a skipped draw does not end the walk.
    TEST_FIXTURE(ReplayFixture, DestroyedObjects_SkipTheirCommandQuietly_AndTheNextOneRuns)
    {
        Mesh* mesh = NewTriangle(false);
        RenderingCommandBuffer buffer;
        buffer.AddDrawMesh(Matrix4x4f::identity, mesh, onePass, 0, -1, nullptr);
        buffer.AddDrawMesh(Matrix4x4f::identity, NewTriangle(), nullptr, 0, -1, nullptr);
        buffer.AddClearRenderTarget(1, ColorRGBAf(), 1.0F, 0);
        DestroySingleObject(mesh);
        Run(buffer);
        CHECK_EQUAL(0u, Applies());
        CHECK_EQUAL(1u, Count("Clear"));
    }

    TEST_FIXTURE(ReplayFixture, UnknownOpcode_EndsTheWalkWithOneError_AndTheTargetsAreStillRestored)
    {
        RenderingCommandBuffer first;
        // The opcodes run from 0 to 15, so 99 matches none. A record's length follows from its
        // type, so after an unknown one the walk cannot tell where the next begins and stops; the
        // clear behind it must not run.
        const int32_t bogus = 99;
        first.AppendRawForTests(&bogus, 4);
        first.AddClearRenderTarget(1, ColorRGBAf(), 1.0F, 0);
        // The previous command reads 16, which is kRenderCommandCount, because nothing came before
        // the bad record.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Unknown RenderingCommandBuffer command: 99 (previous command: 16) in Unnamed command buffer");
        // Two replays give one error, but each still closes its profile event, hence two
        // EndProfileEvent entries.
        Run(first, 2);
        CHECK_EQUAL(0u, Count("Clear"));
        CHECK_EQUAL(2u, Count("EndProfileEvent"));

        RenderTexture* target = NewTarget(32);
        const RenderSurfaceHandle before = device.GetActiveRenderColorSurface(0);
        RenderingCommandBuffer second;
        second.SetName("Second");
        second.AddSetRenderTarget(ByInstance(target), 0, -1);
        second.AppendRawForTests(&bogus, 4);
        // Here the previous command is 4, kRenderCommandSetRenderTarget, the record just ahead of
        // the bad one.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown RenderingCommandBuffer command: 99 (previous command: 4) in Second");
        Run(second);
        // One bind comes from the command and one from the restore, which has to happen although
        // the walk ended early.
        CHECK_EQUAL(2u, Count("SetRenderTargets"));
        CHECK(before == device.GetActiveRenderColorSurface(0));
    }

    // Leaving the targets alone when nothing switched them spares a bind, and a buffer that did
    // switch must not leak its target into what is drawn next.
    TEST_FIXTURE(ReplayFixture, Targets_AreRestoredOnlyWhenTheBufferSwitchedThem)
    {
        RenderTexture* target = NewTarget(32);
        RenderingCommandBuffer switching;
        switching.AddSetRenderTarget(ByInstance(target), 0, -1);
        RenderSurfaceHandle during;
        // Samples the bound colour surface while the buffer is running; after Run it would already
        // be the restored one.
        gOnPluginEvent = [&](int) { during = GetGfxDevice()->GetActiveRenderColorSurface(0); };
        switching.AddIssuePluginEvent(&PluginEvent, 0);
        const RenderSurfaceHandle before = device.GetActiveRenderColorSurface(0);
        Run(switching);
        CHECK(during == target->GetColorSurfaceHandle());
        CHECK(before == device.GetActiveRenderColorSurface(0));

        RenderingCommandBuffer clearing;
        clearing.AddClearRenderTarget(1, ColorRGBAf(), 1.0F, 0);
        Run(clearing);
        CHECK_EQUAL(0u, Count("SetRenderTargets"));
    }

    // A camera rendering one face of a cube target runs the buffer; what it
    // draws after the buffer lands on the same face and level.
    TEST_FIXTURE(ReplayFixture, Targets_RestoredOnACubeTarget_KeepTheFaceAndLevel)
    {
        GetGraphicsCaps().supportsRenderToCubemap = true;
        RenderTexture* cube = NewTestObject<RenderTexture>(true);
        cube->SetWidth(16);
        cube->SetHeight(16);
        cube->SetDimension(kTexDimCUBE);
        cube->SetMipMap(true);
        cube->SetDepthFormat(kDepthFormat24);
        cube->AwakeFromLoad(kAwakeDefault);
        const CubemapFace kFace = 3;
        // Binds level 1 and face 3 rather than zeros, so a restore that forgot either and fell
        // back to 0 would be caught.
        REQUIRE CHECK(RenderTexture::SetActive(cube, 1, kFace));
        // The level is read back instead of assumed to be 1, so the check compares with what was
        // really bound.
        const int boundLevel = RenderTexture::GetActiveMipLevel();
        RenderingCommandBuffer switching;
        switching.AddSetRenderTarget(ByInstance(NewTarget(32)), 0, -1);
        Run(switching);

        // The loop overwrites the string at each match and so ends with the last bind, which is
        // the restore; the earlier one is the buffer's own switch to the 32-pixel target.
        std::string restored;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            if (std::string(entry.operation) == "SetRenderTargets")
                restored = entry.arguments;
        CHECK(restored.find("mip " + std::to_string(boundLevel) + " face 3)") != std::string::npos);
        CHECK(device.GetActiveRenderColorSurface(0) == cube->GetColorSurfaceHandle());
        // The bookkeeping in RenderTexture must agree with the device, or later code that asks for
        // the active face gets a wrong answer.
        CHECK_EQUAL(kFace, RenderTexture::GetActiveCubemapFace());
        // Leaves the back buffer active, so the cube does not stay the active target beyond this
        // test.
        RenderTexture::SetActiveBackBuffer();
    }

    TEST_FIXTURE(ReplayFixture, SeveralTargets_BindTogether_AndOneFailedCheckBindsNone)
    {
        RenderTexture* a = NewTarget(16);
        RenderTexture* b = NewTarget(16);
        const RenderTextureParam colors[2] = {ByInstance(a), ByInstance(b)};
        RenderingCommandBuffer buffer;
        // Takes the depth from the second colour texture, which shows that depth is resolved on
        // its own and not taken from the first colour.
        buffer.AddSetRenderTarget(2, colors, ByInstance(b), 0, -1);
        std::vector<RenderSurfaceHandle> during;
        // Collects the colour surfaces in slot order and then the depth surface, so two colours
        // give three entries with depth at index 2.
        gOnPluginEvent = [&](int) {
            GfxDevice& current = *GetGfxDevice();
            for (int i = 0; i < current.GetActiveRenderTargetCount(); ++i)
                during.push_back(current.GetActiveRenderColorSurface(i));
            during.push_back(current.GetActiveRenderDepthSurface());
        };
        buffer.AddIssuePluginEvent(&PluginEvent, 0);
        const RenderSurfaceHandle before = device.GetActiveRenderColorSurface(0);
        Run(buffer);
        REQUIRE CHECK_EQUAL(3u, during.size());
        CHECK(during[0] == a->GetColorSurfaceHandle());
        CHECK(during[1] == b->GetColorSurfaceHandle());
        CHECK(during[2] == b->GetDepthSurfaceHandle());
        CHECK(before == device.GetActiveRenderColorSurface(0));

        // The first colour is valid and the second is not. Binding just the valid one would leave
        // a half-set group, so the whole command is dropped.
        const RenderTextureParam missing[2] = {ByInstance(a), ByName("_Nowhere")};
        RenderingCommandBuffer failing;
        failing.AddSetRenderTarget(2, missing, RenderTextureParam(), 0, -1);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "temporary render texture _Nowhere not found");
        Run(failing);
        // Only the restore binds.
        CHECK_EQUAL(1u, Count("SetRenderTargets"));
    }

    TEST_FIXTURE(ReplayFixture, Blit_GoesThroughTheInstalledBlit_OrIsSkippedWithOneWarning)
    {
        RenderTexture* source = NewTarget(16);
        RenderTexture* destination = NewTarget(16);
        RenderingCommandBuffer buffer;
        buffer.AddBlitRenderTarget(ByInstance(source), ByInstance(destination), twoPasses, 1);
        // The destination cannot be resolved, so this blit is dropped in both halves of the test,
        // with or without a blit installed.
        buffer.AddBlitRenderTarget(ByInstance(source), ByName("_Nowhere"), nullptr, -1);
        ReplaceHook(&CommandBufferReplayHooks::blit, nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "CommandBuffer: Blit is not available");
        ExpectLogMessageTriggeredByTest(LogType_Warning, "temporary render texture _Nowhere not found while executing Unnamed command buffer (Blit destination)");
        // Each warning is expected once although the buffer runs twice.
        Run(buffer, 2);

        struct Blit
        {
            Texture* source;
            RenderTexture* destination;
            Norvo::Material* material;
            int pass;
        };
        // The hook is a plain function pointer, so the lambda cannot capture and has to write to a
        // static. A static outlives the test, hence the clear before use.
        static std::vector<Blit> sBlits;
        sBlits.clear();
        ReplaceHook(&CommandBufferReplayHooks::blit, [](Texture* s, RenderTexture* d, Norvo::Material* m, int pass) {
            sBlits.push_back({s, d, m, pass});
        });
        // Only the first blit reaches the hook. The warning about _Nowhere is not expected again,
        // since the runs above already logged it.
        Run(buffer);
        REQUIRE CHECK_EQUAL(1u, sBlits.size());
        CHECK(sBlits[0].source == source);
        CHECK(sBlits[0].destination == destination);
        CHECK(sBlits[0].material == twoPasses);
        CHECK_EQUAL(1, sBlits[0].pass);
        // A blit counts as a target switch: the targets are put back.
        CHECK_EQUAL(1u, Count("SetRenderTargets"));
    }

    TEST_FIXTURE(ReplayFixture, Blit_ByDefault_ReachesTheImageFilterCopy)
    {
        RenderTexture* source = NewTarget(16);
        RenderTexture* destination = NewTarget(16);
        RenderingCommandBuffer buffer;
        buffer.AddBlitRenderTarget(ByInstance(source), ByInstance(destination), nullptr, -1);
        // The test host has no copy shader: reaching the image-filter copy is what shows.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to use Blit. Shader is not yet initialized!");
        Run(buffer);
    }

    TEST_FIXTURE(ReplayFixture, MissingTargets_WarnOnceWithTheBufferAndCommand_AndLeaveTheTargetAlone)
    {
        RenderingCommandBuffer buffer;
        buffer.SetName("Post");
        // No hook is replaced here, so the built-in target is asked of the default one and is not
        // found.
        buffer.AddSetRenderTarget(Builtin(6), 0, -1);
        buffer.AddSetRenderTarget(ByName("_Missing"), 0, -1);
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "CommandBuffer: built-in render texture type 6 not found while executing Post (SetRenderTarget)");
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "CommandBuffer: temporary render texture _Missing not found while executing Post (SetRenderTarget)");
        // A failed switch still leads to a restore at the end of its replay, which is why two runs
        // give two binds although neither command bound anything.
        Run(buffer, 2);
        // Only the restore at the end binds anything.
        CHECK_EQUAL(2u, Count("SetRenderTargets"));
    }

    TEST_FIXTURE(ReplayFixture, BuiltinTargets_ComeFromTheInstalledCamera)
    {
        // Static for the same reason as the blit list: a hook lambda must not capture. It is
        // assigned anew on each run of the test.
        static RenderTexture* sBuiltin = nullptr;
        sBuiltin = NewTarget(16);
        ReplaceHook(&CommandBufferReplayHooks::getBuiltinRenderTexture, [](BuiltinRenderTextureType type, bool& found) {
            // Reports that a camera exists, and answers for type 6 alone, so a wrong type passed
            // on by replay would give null and fail the check.
            found = true;
            return type == 6 ? sBuiltin : nullptr;
        });
        RenderingCommandBuffer buffer;
        buffer.AddSetRenderTarget(Builtin(6), 0, -1);
        RenderSurfaceHandle during;
        gOnPluginEvent = [&](int) { during = GetGfxDevice()->GetActiveRenderColorSurface(0); };
        buffer.AddIssuePluginEvent(&PluginEvent, 0);
        Run(buffer);
        CHECK(during == sBuiltin->GetColorSurfaceHandle());
    }

    // Follows a temporary from request to release. The buffer never releases _Tmp itself, so each
    // replay takes another texture and the list grows by one.
    TEST_FIXTURE(ReplayFixture, Temporaries_AreHeldPerReplayUntilReleased_AndNamedTargetsFindThem)
    {
        RenderingCommandBuffer buffer;
        buffer.AddGetTempRT(N("_Tmp"), 32, 32, kRTFormatARGB32, kDepthFormatNone, 1, 0, 1);
        buffer.AddSetRenderTarget(ByName("_Tmp"), 0, -1);
        RenderSurfaceHandle during;
        // Runs once per replay and overwrites the value, so after two replays it holds what the
        // second one bound. Finding the first texture there shows that lookup stops at the
        // earliest entry of a name.
        gOnPluginEvent = [&](int) { during = GetGfxDevice()->GetActiveRenderColorSurface(0); };
        buffer.AddIssuePluginEvent(&PluginEvent, 0);
        Run(buffer, 2);

        REQUIRE CHECK_EQUAL(2u, buffer.GetTemporaries().size());
        CHECK(buffer.GetTemporaries()[0].texture != buffer.GetTemporaries()[1].texture);
        CHECK_EQUAL(2u, GetRenderBufferManager().GetTakenCount());
        // The first entry of the name wins.
        CHECK(during == buffer.GetTemporaries()[0].texture->GetColorSurfaceHandle());
        CHECK(buffer.FindTempRT(N("_Tmp")) == buffer.GetTemporaries()[0].texture);

        // Clearing the commands keeps the temporaries; only the release returns them.
        buffer.ClearCommands();
        CHECK_EQUAL(2u, buffer.GetTemporaries().size());
        // Returns both textures to the pool and empties the list, so the taken count falls from 2
        // to 0.
        buffer.ReleaseTempRTs();
        CHECK_EQUAL(0u, buffer.GetTemporaries().size());
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());

        RenderingCommandBuffer releasing;
        releasing.AddGetTempRT(N("_A"), 8, 8, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
        releasing.AddGetTempRT(N("_B"), 8, 8, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
        // Releasing _A by name removes that entry and leaves _B in place. Releasing a name that
        // was never requested is ignored without a message.
        releasing.AddReleaseTempRT(N("_A"));
        releasing.AddReleaseTempRT(N("_Unknown"));
        Run(releasing);
        REQUIRE CHECK_EQUAL(1u, releasing.GetTemporaries().size());
        CHECK_EQUAL(N("_B").index, releasing.GetTemporaries()[0].nameID);
        CHECK_EQUAL(1u, GetRenderBufferManager().GetTakenCount());
        // The remaining _B is handed back by hand, before the fixture destroys the pool's
        // textures.
        releasing.ReleaseTempRTs();
    }

    TEST_FIXTURE(ReplayFixture, FailedTemporary_KeepsItsName_SoLaterUsesReportIt)
    {
        RenderingCommandBuffer buffer;
        buffer.SetName("Big");
        // Three samples is no valid request: the pool gives nothing.
        buffer.AddGetTempRT(N("_Huge"), 32, 32, kRTFormatARGB32, kDepthFormatNone, 1, 0, 3);
        buffer.AddSetRenderTarget(ByName("_Huge"), 0, -1);
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "CommandBuffer: temporary render texture _Huge not found while executing Big (SetRenderTarget)");
        Run(buffer);
        // The failed request leaves an entry with a null texture. Lookup by name then yields no
        // texture, and the later command warns as it would for an unknown name.
        REQUIRE CHECK_EQUAL(1u, buffer.GetTemporaries().size());
        CHECK(buffer.GetTemporaries()[0].texture == nullptr);
        // The release has to get past an entry that has no texture to return.
        buffer.ReleaseTempRTs();
    }

    TEST_FIXTURE(ReplayFixture, ShadowSamplingMode_ChangesOnlyShadowMaps_AndEveryChangedMapGetsItsModeBack)
    {
        RenderTexture* first = NewTarget(16, kRTFormatShadowMap);
        RenderTexture* second = NewTarget(16, kRTFormatShadowMap);
        RenderTexture* colour = NewTarget(16);
        // Starts from filter mode 1, so that the switch to 0 during replay and the return to 1
        // afterwards can both be seen.
        for (RenderTexture* texture : {first, second, colour})
            texture->SetFilterMode(1);
        const int colourMode = int(colour->GetShadowSamplingMode());
        RenderingCommandBuffer buffer;
        // The first map is changed twice, with another map in between. Restoring must bring back
        // the mode from before the first change: saving on each change, or remembering only the
        // latest map, would leave a wrong mode behind.
        buffer.AddSetShadowSamplingMode(ByInstance(first), kShadowSamplingRawDepth);
        buffer.AddSetShadowSamplingMode(ByInstance(second), kShadowSamplingRawDepth);
        buffer.AddSetShadowSamplingMode(ByInstance(first), kShadowSamplingNone);
        buffer.AddSetShadowSamplingMode(ByInstance(colour), kShadowSamplingRawDepth);
        std::vector<int> seen;
        // Appends mode and filter mode for each texture in turn, giving six values in the order
        // first, second, colour.
        gOnPluginEvent = [&](int) {
            for (RenderTexture* texture : {first, second, colour})
            {
                seen.push_back(int(texture->GetShadowSamplingMode()));
                seen.push_back(texture->GetSettings().m_FilterMode);
            }
        };
        buffer.AddIssuePluginEvent(&PluginEvent, 0);
        Run(buffer);

        CHECK_EQUAL(6u, seen.size());
        // Read in pairs: the first map ended on None, the second on RawDepth, both with filter
        // mode 0, and the colour target kept its own mode and filter mode 1 because it is no
        // shadow map.
        const int expectedDuring[] = {kShadowSamplingNone, 0, kShadowSamplingRawDepth, 0, colourMode, 1};
        CHECK_ARRAY_EQUAL(expectedDuring, seen.data(), 6);
        for (RenderTexture* texture : {first, second})
        {
            // The mode from before the replay is back, along with filter mode 1, even for the map
            // that was changed twice.
            CHECK_EQUAL(int(kShadowSamplingCompareDepths), int(texture->GetShadowSamplingMode()));
            CHECK_EQUAL(1, texture->GetSettings().m_FilterMode);
        }
        CHECK_EQUAL(colourMode, int(colour->GetShadowSamplingMode()));
        CHECK_EQUAL(1, colour->GetSettings().m_FilterMode);
    }

    TEST_FIXTURE(ReplayFixture, Copy_CopiesTheStreamAndName_ButOwnsNoTemporaries)
    {
        RenderingCommandBuffer buffer;
        buffer.SetName("Original");
        buffer.AddGetTempRT(N("_Tmp"), 8, 8, kRTFormatARGB32, kDepthFormatNone, 0, 0, 1);
        // The replay makes the original hold one pooled texture before it is copied, so there is
        // something the copy could wrongly take over.
        Run(buffer);
        RenderingCommandBuffer copy(buffer);
        CHECK_EQUAL("Original", copy.GetName());
        CHECK_EQUAL(buffer.GetBufferSize(), copy.GetBufferSize());
        CHECK_EQUAL(buffer.GetBufferCapacity(), copy.GetBufferCapacity());
        CHECK_ARRAY_EQUAL(buffer.GetCommands().data(), copy.GetCommands().data(), int(buffer.GetBufferSize()));
        // The copy starts with its own reference count and does not carry over that of the source.
        CHECK_EQUAL(1, copy.GetRefCount());
        // Both handing the same texture back would free it twice.
        CHECK_EQUAL(0u, copy.GetTemporaries().size());
        // Releasing through the copy must change nothing: the pool still counts one taken texture
        // until the original hands it back.
        copy.ReleaseTempRTs();
        CHECK_EQUAL(1u, GetRenderBufferManager().GetTakenCount());
        buffer.ReleaseTempRTs();
        CHECK_EQUAL(0u, GetRenderBufferManager().GetTakenCount());
    }
}
