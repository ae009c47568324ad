/*
 * Tests the frame debugger at three levels: the event list and its limit through the free
 * functions, the property capture and display plan by themselves, and whole frames drawn through a
 * threaded client device over a recording one. FrameDebuggerFixture keeps messages off the player
 * connection and resets the shared state; ClientDeviceFixture builds on it, so a test can compare
 * what the debugger recorded with what reached the real device. Frame tests usually run one frame
 * after enabling, which selects its last event, then set a limit and run again to capture. Limit n
 * selects event n - 1.
 */
#include "Runtime/GfxDevice/GfxDisplayList.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Mesh/VertexBufferData.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerDisplay.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerShaderProps.h"
#include "Runtime/Shaders/ShaderImpl/ShaderParameterBuffer.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogUtility.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Filled through the sender hook, so no message goes to the player connection. It is global
    // because the hook is a plain function pointer, and the fixture's destructor empties it.
    std::vector<std::vector<uint8_t>> gSentBodies;
    void RecordBody(unsigned, const std::vector<uint8_t>& body) { gSentBodies.push_back(body); }

    // An enabled frame debugger whose messages are kept; put back afterwards.
    struct FrameDebuggerFixture
    {
        // The data and keepSender members are set up before this body, so keepSender sees the hook
        // as it was before RecordBody replaces it.
        FrameDebuggerFixture()
        {
            FrameDebugger::ResetForTests();
            FrameDebugger::gFrameDebuggerSenderHook.Install(RecordBody);
        }
        // The reset comes while RecordBody is still installed; keepSender is destroyed after this
        // body.
        ~FrameDebuggerFixture()
        {
            FrameDebugger::ResetForTests();
            gSentBodies.clear();
        }

        // One recorded frame of `eventCount` events; returns how many would run.
        int RunFrame(int eventCount)
        {
            FrameDebugger::EnterGameViewRendering();
            int executed = 0;
            for (int i = 0; i < eventCount; ++i)
            {
                FrameDebugger::AddNewEvent(FrameDebugger::kFrameEventDrawMesh);
                // The counts go to the event added last, so this has to follow AddNewEvent: 3
                // vertices and 6 indices.
                FrameDebugger::UpdateLastEvent(3, 6);
                // Asked after the event is added, because the answer depends on that event's place
                // against the limit.
                executed += FrameDebugger::ShouldExecuteEvent() ? 1 : 0;
            }
            FrameDebugger::LeaveGameViewRendering();
            return executed;
        }

        // The one shared instance, so tests see directly what the free functions write.
        FrameDebugger::FrameDebuggerData& data = FrameDebugger::FrameDebuggerData::Get();

        ScopedHook<FrameDebugger::MessageSender> keepSender{FrameDebugger::gFrameDebuggerSenderHook,
                                                            FrameDebugger::gFrameDebuggerSenderHook.Get()};
    };

    // A frame debugger over the render textures' device, with one cube
    // render texture.
    struct CubeTargetFixture : RenderTextureFixture, FrameDebuggerFixture
    {
        // The fixture's bases are built in the order listed, so the render texture fixture is
        // ready before the frame debugger is reset, and is torn down after it.
        RenderTexture* NewCube()
        {
            RenderTexture* cube = NewTestObject<RenderTexture>(true);
            cube->SetWidth(16);
            cube->SetHeight(16);
            cube->SetDimension(kTexDimCUBE);
            cube->AwakeFromLoad(kAwakeDefault);
            return cube;
        }
    };

    void AppendBlockInt(std::vector<uint8_t>& block, int32_t value)
    {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
        block.insert(block.end(), bytes, bytes + 4);
    }
    // Writes the bare four-byte values with no index or count, so the caller has to put the
    // record's index in front.
    void AppendBlockFloats(std::vector<uint8_t>& block, std::initializer_list<float> values)
    {
        for (float value : values)
        {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
            block.insert(block.end(), bytes, bytes + 4);
        }
    }
}

SUITE(FrameDebugger)
{
    TEST_FIXTURE(FrameDebuggerFixture, FrameWithoutEvents_CountZeroLimitZeroEmptyHash_NothingCaptured)
    {
        FrameDebugger::SetEnabled(true, 12);
        // Without events there is no last event to select, so the limit ends at 0 and the hash is
        // the fixed one for an empty list.
        CHECK_EQUAL(0, RunFrame(0));
        CHECK_EQUAL(0, FrameDebugger::GetFinalDrawCallCount());
        CHECK_EQUAL(0, FrameDebugger::GetDrawCallLimit());
        CHECK_EQUAL(uint32_t(FrameDebugger::kEmptyFrameHash), FrameDebugger::GetFrameEventsHash());
        // -1 marks that no event was captured.
        CHECK_EQUAL(-1, data.finishedEventData.eventIndex);
        CHECK(!FrameDebugger::InGameRendering());
    }

    TEST_FIXTURE(FrameDebuggerFixture, Limit_FirstFrameRunsEverything_LaterFramesRunUpToTheLimit_AndLowerIt)
    {
        FrameDebugger::SetEnabled(true, 12);
        // The first frame after enabling selects its last event.
        CHECK_EQUAL(4, RunFrame(4));
        CHECK_EQUAL(4, FrameDebugger::GetDrawCallLimit());
        // Its limit was 0 while it ran: nothing was captured yet.
        CHECK_EQUAL(-1, data.finishedEventData.eventIndex);
        struct Case
        {
            int limit;
            int events;
            int executed;
            int limitAfter;
            int capturedIndex;
        };
        // Limit 2 runs events 0 and 1 of 4 and captures index 1. Limit 10 would select index 9,
        // which the frame never reaches, so all 4 run, nothing is captured and the limit drops to
        // 4. Limit 1 on a one-event frame captures index 0.
        const Case cases[] = {
            {2, 4, 2, 2, 1},
            {10, 4, 4, 4, -1},
            // Limit 0 runs nothing and captures nothing.
            {0, 4, 0, 0, -1},
            {1, 1, 1, 1, 0},
        };
        for (const Case& c : cases)
        {
            FrameDebugger::SetDrawCallLimit(c.limit);
            CHECK_EQUAL(c.executed, RunFrame(c.events));
            CHECK_EQUAL(c.limitAfter, FrameDebugger::GetDrawCallLimit());
            // Events past the limit are still counted: with limit 0 the count is 4 although none
            // ran.
            CHECK_EQUAL(c.events, FrameDebugger::GetFinalDrawCallCount());
            // The first case captures index 1 and the second expects -1, so captured data must not
            // carry over from one frame to the next.
            CHECK_EQUAL(c.capturedIndex, data.finishedEventData.eventIndex);
            // Only the selected event's counts are kept.
            CHECK_EQUAL(c.capturedIndex >= 0 ? 3 : 0, data.finishedEventData.vertexCount);
        }
    }

    // An event drawn into a face of a cube render texture names that face,
    // and so does the display information of the selected event; a 2-D
    // target has no face.
    TEST_FIXTURE(CubeTargetFixture, EventDrawnIntoACubeFace_NamesTheFace)
    {
        RenderTexture* cube = NewCube();
        FrameDebugger::SetEnabled(true, 12);
        // The first frame after enabling settles the limit and captures nothing.
        RunFrame(2);
        // Face -1 is the 2-D target. It comes last, so a face left over from the cube would show.
        for (int face : {3, 5, -1})
        {
            if (face >= 0)
                REQUIRE CHECK(RenderTexture::SetActive(cube, 0, CubemapFace(face)));
            else
                REQUIRE CHECK(RenderTexture::SetActive(NewRenderTexture(16, 16)));
            // Limit 1 captures event 0, which is drawn while the target set above is active.
            FrameDebugger::SetDrawCallLimit(1);
            RunFrame(2);
            REQUIRE CHECK_EQUAL(0, data.finishedEventData.eventIndex);
            CHECK_EQUAL(face, data.finishedEventData.rtFace);
            CHECK_EQUAL(face, data.renderTarget.face);
        }
        // Leaves no test texture as the active target when the fixture is torn down.
        RenderTexture::SetActive(nullptr);
    }

    TEST_FIXTURE(FrameDebuggerFixture, Events_NameTheOpenProfilerEvents_CarryTheirComponent_IndexZeroIsNotValid)
    {
        FrameDebugger::SetEnabled(true, 12);
        FrameDebugger::EnterGameViewRendering();
        FrameDebugger::BeginProfilerEvent("Camera.Render");
        FrameDebugger::BeginProfilerEvent("Drawing");
        // The first argument is the component's instance ID; it waits until the next event takes
        // it.
        FrameDebugger::SetNextEventInfo(77, 5, 0);
        FrameDebugger::AddNewEvent(FrameDebugger::kFrameEventDrawMesh);
        FrameDebugger::EndProfilerEvent();
        // "Drawing" has been closed, so this event carries the outer name alone.
        FrameDebugger::AddNewEvent(7);
        FrameDebugger::EndProfilerEvent();
        // Popping an empty stack is ignored.
        FrameDebugger::EndProfilerEvent();
        FrameDebugger::AddNewEvent(FrameDebugger::kFrameEventImmediate);
        FrameDebugger::LeaveGameViewRendering();

        // Three events have the indices 0 to 2, yet only 1 and 2 count as valid: 0 is refused and
        // 3 lies past the end.
        CHECK(!FrameDebugger::IsValidEvent(0));
        CHECK(FrameDebugger::IsValidEvent(2));
        CHECK(!FrameDebugger::IsValidEvent(3));
        // Event 0 does have a name, as the list shows below, but the query gives an empty string
        // because the index is not valid. Event 2 is valid and was added with no profiler event
        // open.
        CHECK_EQUAL("", FrameDebugger::GetProfilerEventName(0));
        CHECK_EQUAL("Camera.Render", FrameDebugger::GetProfilerEventName(1));
        CHECK_EQUAL("", FrameDebugger::GetProfilerEventName(2));
        REQUIRE CHECK_EQUAL(3u, data.finishedEvents.size());
        // Nested names are joined with a slash, outermost first.
        CHECK_EQUAL("Camera.Render/Drawing", data.finishedEvents[0].name);
        CHECK_EQUAL(77, data.finishedEvents[0].componentInstanceID);
        // The pending component goes with the next event only.
        CHECK_EQUAL(0, FrameDebugger::GetFrameEventComponentInstanceID(1));

        std::vector<FrameDebugger::FrameDebuggerEvent> other = data.finishedEvents;
        // Nothing but the component differs, so the hash has to cover it; otherwise a list that
        // changed only there would pass as unchanged.
        other[0].componentInstanceID = 78;
        CHECK(FrameDebugger::HashFrameEvents(other) != FrameDebugger::GetFrameEventsHash());
        CHECK_EQUAL(uint32_t(FrameDebugger::kEmptyFrameHash), FrameDebugger::HashFrameEvents({}));

        // Enabling or disabling empties the name stack.
        FrameDebugger::BeginProfilerEvent("Left open");
        FrameDebugger::SetEnabled(false, -1);
        // A name left open would otherwise end up in the names of later events.
        CHECK(data.profilerEventStack.empty());
    }

    TEST_FIXTURE(FrameDebuggerFixture, ShaderProps_AStageSharedPropertyIsListedOnceWithBothBits_AndTheVertexValue)
    {
        GpuProgramParameters params;
        params.AddVectorParam(0, kShaderParamFloat, 1, "_FrameDebugFloat", -1, nullptr);
        params.AddVectorParam(1, kShaderParamFloat, 4, "_FrameDebugColor", -1, nullptr);
        params.AddTextureParam(0, 0, "_FrameDebugTex", kTexDim2D, nullptr);
        params.MakeReady();
        const GpuProgramParameters::ValueParameterArray& list = params.GetValueParams();
        REQUIRE CHECK_EQUAL(2u, list.size());
        // A record's index is a position in the finished list, so the test looks up where each
        // parameter ended up and does not rely on the order of the Add calls.
        const int32_t floatAt = list[0].m_ColCount == 1 ? 0 : 1;
        const int32_t vectorAt = 1 - floatAt;
        // Builds one stage's block: a vector record, a float record, the end mark, then the
        // textures. The arguments tell the stages apart: float 0.5 and x 1 for the vertex stage, 9
        // and 8 for the fragment stage.
        auto block = [&](float first, float x) {
            std::vector<uint8_t> b;
            AppendBlockInt(b, vectorAt);
            AppendBlockFloats(b, {x, 2, 3, 4});
            AppendBlockInt(b, floatAt);
            // A float still fills four slots; with fewer, the reader would take the words that
            // follow as part of this value.
            AppendBlockFloats(b, {first, 0, 0, 0});
            // The program has no constant buffers, so the texture count comes right after this one
            // end mark.
            AppendBlockInt(b, -1);
            // Three textures claimed, one parameter: only the first is read.
            AppendBlockInt(b, 3);
            for (int i = 0; i < 3; ++i)
            {
                // An entry is three words and the third is the texture ID, 40 for the first entry.
                AppendBlockInt(b, i);
                AppendBlockInt(b, i);
                AppendBlockInt(b, 40 + i);
            }
            return b;
        };
        FrameDebugger::ShaderProperties props;
        const std::vector<uint8_t> vertex = block(0.5f, 1), fragment = block(9.0f, 8);
        // The vertex stage goes first because it clears the properties; in the other order the
        // fragment stage's bits would be lost.
        FrameDebugger::CaptureShaderProps(props, kShaderVertex, &params, vertex.data(), vertex.size());
        FrameDebugger::CaptureShaderProps(props, kShaderFragment, &params, fragment.data(), fragment.size());
        REQUIRE CHECK_EQUAL(1u, props.floats.size());
        CHECK_EQUAL(std::string("_FrameDebugFloat"), props.floats[0].name.GetName());
        // Two stages give two bits, 0x2 and 0x4. The value below stays the vertex stage's 0.5,
        // since the fragment stage's 9 came second.
        CHECK_EQUAL(0x6u, props.floats[0].stages);
        CHECK_EQUAL(0.5f, props.floats[0].value);
        REQUIRE CHECK_EQUAL(1u, props.vectors.size());
        CHECK_EQUAL(1.0f, props.vectors[0].value.x);
        REQUIRE CHECK_EQUAL(1u, props.textures.size());
        CHECK_EQUAL(40u, props.textures[0].value.m_ID);
        // ID 40 belongs to no texture here, so the lookup finds nothing and the placeholder name
        // is stored.
        CHECK_EQUAL(std::string("<none>"), props.textures[0].textureName.GetName());

        // A new vertex stage starts over; damaged blocks stop where they break.
        struct Case
        {
            std::vector<int32_t> words;
            size_t floats;
        };
        // The first block has none of the 16 value bytes that must follow its index. In the
        // second, index 7 is outside a list of two. In the third the float record is whole, so it
        // is kept although the texture count is missing.
        const Case cases[] = {
            {{floatAt}, 0},                   // value cut short
            {{7, 0, 0, 0, 0}, 0},             // index outside the list
            {{floatAt, 0, 0, 0, 0, -1}, 1},   // ends before the texture count
        };
        for (const Case& c : cases)
        {
            std::vector<uint8_t> b;
            for (int32_t word : c.words)
                AppendBlockInt(b, word);
            // Captured as the vertex stage, which clears the case before, so the counts belong to
            // this block alone.
            FrameDebugger::CaptureShaderProps(props, kShaderVertex, &params, b.data(), b.size());
            CHECK_EQUAL(c.floats, props.floats.size());
            CHECK(props.vectors.empty() && props.textures.empty());
        }
    }

    TEST_FIXTURE(FrameDebuggerFixture, PassValuesPackedForTheDevice_AreTheCapturedProperties)
    {
        FrameDebugger::Initialize();
        FrameDebugger::SetEnabled(true, 3);
        FrameDebugger::SetDrawCallLimit(2);
        Prismal::SubProgram* fragment = Prismal::SubProgram::CreateForTests();
        fragment->GetParams().AddVectorParam(0, kShaderParamFloat, 1, "_PackedFloat", -1, nullptr);
        Prismal::SubProgram* subPrograms[kShaderTypeCount] = {};
        // The other stages stay null, so the fragment stage is the only one with values.
        subPrograms[kShaderFragment] = fragment;
        ShaderPropertySheet sheet(kMemShader);
        Prismal::FastPropertyName name;
        name.Init("_PackedFloat");
        sheet.SetFloat(name, 0.25f);
        // What the last pass left is cleared: this pass has no vertex stage.
        data.eventData.shaderProperties.AddFloat(name, kShaderVertex, 9.0f);

        FrameDebugger::EnterGameViewRendering();
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* parameters[kShaderTypeCount];
        const uint8_t* values[kShaderTypeCount];
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        // Packing the sheet's values is enough to feed the capture: the test adds no event and
        // draws nothing.
        GraphicsHelper::PrepareShaderParameterBuffer(buffer, programs, parameters, values, subPrograms, &sheet,
                                                     nullptr);
        const FrameDebugger::ShaderProperties& props = data.eventData.shaderProperties;
        REQUIRE CHECK_EQUAL(1u, props.floats.size());
        CHECK_EQUAL(std::string("_PackedFloat"), props.floats[0].name.GetName());
        // The old entry has the same name. Had it stayed, the merge would have kept its 9 and its
        // vertex bit, and this check and the next would fail.
        CHECK_EQUAL(0.25f, props.floats[0].value);
        CHECK_EQUAL(1u << kShaderFragment, props.floats[0].stages);
        FrameDebugger::LeaveGameViewRendering();

        // Undoes Initialize while the sub-program still exists.
        FrameDebugger::Cleanup();
        NORVO_DELETE(fragment, kMemShader);
    }

    TEST(DisplayPlan_PicksTheTarget_MasksOneChannelFormats_AndFitsTheQuad)
    {
        FrameDebugger::RenderTargetDisplayInfo oneColor;
        oneColor.colorTextures[0] = TextureID(11);
        oneColor.format = 0;
        FrameDebugger::RenderTargetDisplayInfo withDepth = oneColor;
        withDepth.depthTexture = TextureID(12);
        FrameDebugger::RenderTargetDisplayInfo cube = oneColor;
        cube.dimension = 4;
        FrameDebugger::RenderTargetDisplayInfo none;
        struct Case
        {
            const FrameDebugger::RenderTargetDisplayInfo* info;
            int index;
            int textureWidth, textureHeight;
            bool show;
            uint32_t texture;
            float maskY;
            float width, height;
            bool cubemap;
        };
        // The quad keeps the texture's shape and is shrunk to fit 1024 x 768: 4096 x 1024 is
        // scaled by 0.25 to 1024 x 256, and 512 x 2048 by 0.375 to 192 x 768. A texture that
        // already fits, such as 512 x 512, keeps its size.
        const Case cases[] = {
            {&oneColor, 0, 4096, 1024, true, 11, 0.5f, 1024, 256, false},
            {&oneColor, 5, 512, 512, true, 11, 0.5f, 512, 512, false},
            {&oneColor, -1, 512, 2048, true, 11, 0.5f, 192, 768, false},
            {&withDepth, -1, 1024, 768, true, 12, 0.0f, 1024, 768, false},
            {&cube, 0, 256, 256, true, 11, 0.5f, 256, 256, true},
            {&none, 0, 256, 256, false, 0, 0.0f, 0, 0, false},
        };
        FrameDebugger::DisplayOptions options;
        // The second factor is 0.5, so a channel that is kept (0.5) can be told from one that is
        // masked (0).
        options.channels = Vector4f(1, 0.5f, 1, 1);
        for (const Case& c : cases)
        {
            // Index -1 asks for the depth texture. Without one, or with an index such as 5 that
            // has no texture, the first color texture is shown.
            options.renderTargetIndex = c.index;
            const FrameDebugger::RenderTargetDisplayPlan plan =
                FrameDebugger::PlanRenderTargetDisplay(*c.info, options, 1024, 768, c.textureWidth, c.textureHeight);
            CHECK_EQUAL(c.show, plan.show);
            // A plan that shows nothing has no further fields worth comparing.
            if (!plan.show)
                continue;
            CHECK_EQUAL(c.texture, plan.texture.m_ID);
            CHECK_EQUAL(c.maskY, plan.channels.y);
            CHECK_CLOSE(c.width, plan.width, 1e-3f);
            CHECK_CLOSE(c.height, plan.height, 1e-3f);
            CHECK_EQUAL(c.cubemap, plan.cubemap);
        }
        // The depth target shows its first channel only.
        options.renderTargetIndex = -1;
        // Only the format and the channels are checked here, so the texture size is 0 x 0.
        const FrameDebugger::RenderTargetDisplayPlan depth = FrameDebugger::PlanRenderTargetDisplay(withDepth, options, 1024, 768, 0, 0);
        // The depth plan has format 1 although the info's own format is 0.
        CHECK_EQUAL(1, depth.format);
        CHECK(depth.channels.x == 1 && depth.channels.z == 0 && depth.channels.w == 0);
        // Faces outside 0..5 are clamped.
        CHECK_EQUAL(1, FrameDebugger::CubeFaceUVs(9)[1][1]);
        // -3 is treated as face 0, just as 9 above is treated as face 5.
        CHECK_EQUAL(1, FrameDebugger::CubeFaceUVs(-3)[0][0]);
    }
}

namespace
{
    // The factory holds plain function pointers that cannot carry the fixture, so the device is
    // passed through this global. It has to be set before the client is created.
    GfxDevice* gRecordingForClient = nullptr;
    GfxDevice* HandOutRecordingDevice(GfxDeviceRenderer, bool) { return gRecordingForClient; }
    // The recording device is a member of the fixture and ends with it, so handing it back must
    // not delete it.
    void KeepRecordingDevice(GfxDevice*) {}

    // The client device with a render thread over a recording device, the
    // frame debugger installed on it; both go back afterwards.
    struct ClientDeviceFixture : FrameDebuggerFixture
    {
        // The order matters: the factory is filled before the client asks it for a device, and the
        // frame debugger is initialised once the client is the installed device. The entries are
        // cleared last, so tests do not count calls made during setup.
        explicit ClientDeviceFixture(GfxDeviceRenderer renderer = kGfxRendererNull, int level = 0)
            : recording(renderer, level), scope(&recording, &recording)
        {
            gRecordingForClient = &recording;
            RealGfxDeviceFactory factory;
            factory.create = &HandOutRecordingDevice;
            factory.destroy = &KeepRecordingDevice;
            client = static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererNull, 1u, factory));
            installed.reset(new ScopedGfxDeviceForTests(client, &recording));
            FrameDebugger::Initialize();
            recording.ClearEntries();
        }
        // Undone in the opposite order: the frame debugger lets go while the client is still
        // installed, and the client is deleted only after the scope that refers to it has ended.
        ~ClientDeviceFixture()
        {
            FrameDebugger::Cleanup();
            installed.reset();
            NORVO_DELETE(client, kMemGfxDevice);
        }
        // The client hands its commands to a render thread, so the count is complete only after
        // FinishRendering.
        size_t ClearsRun()
        {
            client->FinishRendering();
            return recording.CountOf("Clear");
        }
        // One game-view frame of draws, run through to the real device.
        template<typename Draws>
        void DrawFrame(Draws&& draws)
        {
            // The frame is left before the wait, so on return both the finished event data and the
            // recording include this frame.
            FrameDebugger::EnterGameViewRendering();
            draws();
            FrameDebugger::LeaveGameViewRendering();
            client->FinishRendering();
        }
        // The kinds of the last finished frame's events, in order.
        std::vector<int32_t> FinishedKinds() const
        {
            std::vector<int32_t> kinds;
            for (const FrameDebugger::FrameDebuggerEvent& event : data.finishedEvents)
                kinds.push_back(event.type);
            return kinds;
        }
        // A frame of three clears inside one profiler event of the device.
        void ClearFrame()
        {
            FrameDebugger::EnterGameViewRendering();
            client->BeginProfileEvent("Camera.Render");
            // A clear's flags double as its event kind, so this frame gives events of the kinds 1,
            // 7 and 2.
            for (uint32_t flags : {1u, 7u, 2u})
                client->Clear(flags, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            client->EndProfileEvent();
            FrameDebugger::LeaveGameViewRendering();
        }

        // Members are destroyed in reverse order, so the recording device outlives the scopes that
        // point to it.
        GfxDeviceRecording recording;
        ScopedGfxDeviceForTests scope;
        GfxDeviceClient* client = nullptr;
        std::unique_ptr<ScopedGfxDeviceForTests> installed;
    };

    // A GPU program whose only value is the float "_ReplayFloat".
    class ReplayProgram : public GpuProgram
    {
    public:
        explicit ReplayProgram(ShaderGpuProgramType type) { m_GpuProgramType = type; }
        // Applying does nothing: the tests look at the packed values, not at what a program does
        // with them.
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };
    GpuProgram* MakeReplayProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>&, CreateGpuProgramOutput& output)
    {
        // The parameter has to be declared here, because a stage's values are packed and named by
        // its program's parameters.
        output.CreateParams().AddVectorParam(0, kShaderParamFloat, 1, "_ReplayFloat", -1, nullptr);
        return NORVO_NEW(ReplayProgram, kMemShader)(type);
    }

    // The client over a core-profile recording device, so programs are made.
    struct ProgramClientDeviceFixture : ClientDeviceFixture
    {
        // The base constructor has already built the devices; the maker only has to be in place
        // before a test compiles a program.
        ProgramClientDeviceFixture() : ClientDeviceFixture(kGfxRendererOpenGLCore, 9)
        {
            SetGpuProgramMaker(kGpuProgramFamilyGLES, &MakeReplayProgram);
        }
        // The maker is global, so it is taken out again for the tests that follow.
        ~ProgramClientDeviceFixture() { SetGpuProgramMaker(kGpuProgramFamilyGLES, nullptr); }
    };
}

SUITE(FrameDebuggerClientDevice)
{
    TEST_FIXTURE(ClientDeviceFixture, Clears_BecomeEvents_OnlyThoseUpToTheLimitRun)
    {
        // The frame debugger is refused without a render thread, so the rest of this test needs a
        // threaded client.
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        CHECK(FrameDebugger::IsSupported());
        // Off: every command runs, nothing is recorded.
        ClearFrame();
        CHECK_EQUAL(3u, ClearsRun());
        CHECK(data.finishedEvents.empty());

        FrameDebugger::SetEnabled(true, 3);
        recording.ClearEntries();
        ClearFrame();
        // The first frame after enabling runs everything, so all three clears reach the device.
        CHECK_EQUAL(3u, ClearsRun());
        REQUIRE CHECK_EQUAL(3u, data.finishedEvents.size());
        CHECK_EQUAL(7, data.finishedEvents[1].type);
        CHECK_EQUAL(2, data.finishedEvents[2].type);
        CHECK_EQUAL("Camera.Render", data.finishedEvents[0].name);

        // Limit 2 drops the third clear and captures the second, index 1.
        FrameDebugger::SetDrawCallLimit(2);
        recording.ClearEntries();
        ClearFrame();
        CHECK_EQUAL(2u, ClearsRun());
        CHECK_EQUAL(1, data.finishedEventData.eventIndex);
        // Outside the game's rendering nothing is recorded or dropped.
        recording.ClearEntries();
        client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        CHECK_EQUAL(1u, ClearsRun());
        CHECK_EQUAL(0, FrameDebugger::GetCurrentDrawCallCount());
    }

    // A clear the frame debugger drops still counts its targets as cleared,
    // so a tiled GPU's warning about a target neither cleared nor discarded
    // does not come from the dropped clear.
    TEST_FIXTURE(ClientDeviceFixture, ClearDroppedByTheLimit_StillCountsItsTargetsCleared)
    {
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        // The caps are global, so the old value is put back at the end of the test.
        const bool savedTiled = GetGraphicsCaps().isTiledGPU;
        GetGraphicsCaps().isTiledGPU = true;
        ClearRepeatingLogMessageState();
        RenderSurfaceBase a, b, depth;
        for (RenderSurfaceBase* surface : {&a, &b, &depth})
            surface->width = surface->height = 64;
        // Both color targets use the same depth surface, so each switch of target brings that
        // depth surface back.
        a.colorSurface = b.colorSurface = true;
        auto target = [&](RenderSurfaceBase* color) {
            GfxRenderTargetSetup setup;
            setup.colorCount = 1;
            setup.color[0] = RenderSurfaceHandle(color);
            setup.depth = RenderSurfaceHandle(&depth);
            client->SetRenderTargets(setup);
        };
        // Each target drawn in the frame before: cleared, then drawn again.
        auto frame = [&] { DrawFrame([&] {
            client->BeginFrameStats();
            for (RenderSurfaceBase* surface : {&b, &a})
            {
                target(surface);
                client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
                client->BeforeDrawCall();
            }
            client->EndFrameStats();
        }); };
        FrameDebugger::SetEnabled(true, 3);
        frame();
        // Limit 0 drops both clears of the next frame.
        FrameDebugger::SetDrawCallLimit(0);
        recording.ClearEntries();
        frame();
        // No clear reached the real device, so whatever counts the targets as cleared must not
        // depend on the clear being run.
        CHECK_EQUAL(0u, recording.CountOf("Clear"));
        GetGraphicsCaps().isTiledGPU = savedTiled;
        ClearRepeatingLogMessageState();
    }

    TEST_FIXTURE(ClientDeviceFixture, OtherCommandKinds_AreEventsOfTheirOwnKind_AndDroppedPastTheLimit)
    {
        REQUIRE CHECK(client != nullptr);
        auto frame = [this] {
            FrameDebugger::EnterGameViewRendering();
            // Six vertices in one instance; the 6 comes back in the last check as the selected
            // event's count.
            client->DrawNullGeometry(kPrimitiveTriangles, 6, 1);
            client->GrabIntoRenderTexture(RenderSurfaceHandle(), RenderSurfaceHandle(), 0, 0, 4, 4);
            client->InsertCustomMarker(5);
            FrameDebugger::LeaveGameViewRendering();
            client->FinishRendering();
        };
        FrameDebugger::SetEnabled(true, 3);
        frame();
        REQUIRE CHECK_EQUAL(3u, data.finishedEvents.size());
        CHECK_EQUAL(18, data.finishedEvents[0].type);
        CHECK_EQUAL(11, data.finishedEvents[1].type);
        CHECK_EQUAL(20, data.finishedEvents[2].type);
        // Keeps the first command and drops the two after it, the grab and the marker.
        FrameDebugger::SetDrawCallLimit(1);
        recording.ClearEntries();
        frame();
        CHECK_EQUAL(1u, recording.CountOf("DrawNullGeometry"));
        CHECK_EQUAL(0u, recording.CountOf("GrabIntoRenderTexture"));
        CHECK_EQUAL(0u, recording.CountOf("InsertCustomMarker"));
        CHECK_EQUAL(6, data.finishedEventData.vertexCount);
    }

    TEST_FIXTURE(ClientDeviceFixture, DynamicBatchAndSkinning_AreOneEventEach_TheSelectedSkinIsTheFramesLast)
    {
        REQUIRE CHECK(client != nullptr);
        const VertexBufferData vertices;
        const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
        auto frame = [&] { DrawFrame([&] {
            // More vertices than a batch can hold: the real device opens no chunk.
            client->BeginDynamicBatching(ChannelAssigns(), 1, 12, nullptr, size_t(1) << 33, 12, kPrimitiveTriangles);
            // Each mesh brings 4 vertices and 6 indices, so the selected batch reports 8 and 12.
            for (int mesh = 0; mesh < 2; ++mesh)
                client->DynamicBatchMesh(Matrix4x4f::identity, vertices, 0, 4, indices, 6, GfxTransformVerticesFlags(0));
            client->EndDynamicBatching(kTransformNoScale);
            // The last argument marks the frame's last skinning. It is passed as false, so a true
            // in the recording was put there on the way to the real device.
            client->SkinOnGPU(VertexStreamSource(), nullptr, nullptr, nullptr, 10, 2, 1, false);
            client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        }); };
        // Gives 1 or 0 for the flag of the first recorded SkinOnGPU, and -1 when none was
        // recorded. It searches for the text "true)", so it relies on the flag being printed last.
        auto lastSkinFlag = [&] {
            for (const std::string& line : recording.GetLines())
                if (line.rfind("SkinOnGPU(", 0) == 0)
                    return line.find("true)") != std::string::npos ? 1 : 0;
            return -1;
        };
        FrameDebugger::SetEnabled(true, 3);
        frame();
        // The batch's meshes and end continue its event rather than adding their own.
        CHECK((std::vector<int32_t>{13, 17, 1}) == FinishedKinds());
        // In the first frame after enabling nothing is selected yet, so the false flag passes
        // through unchanged.
        CHECK_EQUAL(0, lastSkinFlag());

        struct Case
        {
            int limit;
            size_t meshes, ends, skins, clears;
            int vertices, indices, lastSkin;
        };
        // Limit 2 runs both the batch and the skinning, but the counts are those of the skinning
        // alone: 10 vertices and no indices, not the batch's 8 and 12.
        const Case cases[] = {
            {1, 2, 1, 0, 0, 8, 12, -1},   // the batch selected: its meshes' counts add up
            {2, 2, 1, 1, 0, 10, 0, 1},    // the skinning selected: marked the frame's last
            {0, 0, 0, 0, 0, 0, 0, -1},    // nothing runs, so no mesh of the batch either
        };
        for (const Case& c : cases)
        {
            FrameDebugger::SetDrawCallLimit(c.limit);
            recording.ClearEntries();
            frame();
            CHECK_EQUAL(c.meshes, recording.CountOf("DynamicBatchMesh"));
            CHECK_EQUAL(c.ends, recording.CountOf("EndDynamicBatching"));
            CHECK_EQUAL(c.skins, recording.CountOf("SkinOnGPU"));
            CHECK_EQUAL(c.clears, recording.CountOf("Clear"));
            CHECK_EQUAL(c.vertices, data.finishedEventData.vertexCount);
            CHECK_EQUAL(c.indices, data.finishedEventData.indexCount);
            // Limit 1 gives -1 because the skinning is the second event and was dropped.
            CHECK_EQUAL(c.lastSkin, lastSkinFlag());
        }
    }

    TEST_FIXTURE(ClientDeviceFixture, PassAndDrawInfo_ReachTheFrameDebugger_NeverTheRealDevice)
    {
        REQUIRE CHECK(client != nullptr);
        Prismal::SubProgram* vertexProgram = Prismal::SubProgram::CreateForTests();
        ShaderKeywordSet keywords;
        keywords.Enable(3);
        // Bit 70 lies past the first 64, so a copy of a single 64-bit word would lose it and the
        // comparison below would fail.
        keywords.Enable(70);
        vertexProgram->SetKeywords(keywords);
        Prismal::SubProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = vertexProgram;
        ShaderPropertySheet sheet(kMemShader);
        // Two clears; each is told which pass and component it belongs to.
        auto frame = [&] { DrawFrame([&] {
            client->SetNextShaderInfo(987654, 2);
            // Set once, before the first clear. The second clear sets no programs of its own, so
            // it is expected to show the same keywords.
            client->SetShadersMainThread(programs, &sheet, &sheet);
            client->SetNextDrawCallInfo(41, 42, 1);
            client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            // ID 0 here and 987654 above both have to come out as "<Unknown Shader>", since
            // neither leads to a shader.
            client->SetNextShaderInfo(0, 5);
            client->SetNextDrawCallInfo(51, 52, 0);
            client->Clear(2, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        }); };
        FrameDebugger::SetEnabled(true, 3);
        frame();
        REQUIRE CHECK_EQUAL(2u, data.finishedEvents.size());
        CHECK_EQUAL(41, data.finishedEvents[0].componentInstanceID);
        CHECK_EQUAL(51, data.finishedEvents[1].componentInstanceID);

        struct Case
        {
            int limit;
            const char* shaderName;
            int shaderID, pass, component, mesh, subMesh;
            bool keywords;
        };
        // Limit 1 selects the first clear and limit 2 the second; each has to show its own pass,
        // component, mesh and sub-mesh with nothing left over from the other.
        const Case cases[] = {
            {1, "<Unknown Shader>", 987654, 2, 41, 42, 1, true},
            {2, "<Unknown Shader>", 0, 5, 51, 52, 0, true},
        };
        for (const Case& c : cases)
        {
            FrameDebugger::SetDrawCallLimit(c.limit);
            recording.ClearEntries();
            frame();
            const FrameDebugger::FrameDebuggerEventData& captured = data.finishedEventData;
            CHECK_EQUAL(c.shaderName, captured.shaderName);
            CHECK_EQUAL(c.shaderID, captured.shaderInstanceID);
            CHECK_EQUAL(c.pass, captured.shaderPassIndex);
            CHECK_EQUAL(c.component, captured.componentInstanceID);
            CHECK_EQUAL(c.mesh, captured.meshInstanceID);
            CHECK_EQUAL(c.subMesh, captured.meshSubset);
            CHECK_EQUAL(c.keywords, captured.shaderKeywords == keywords);
            CHECK_EQUAL(0u, recording.CountOf("SetNextShaderInfo") + recording.CountOf("SetNextDrawCallInfo"));
        }
        // Off, they go nowhere either.
        FrameDebugger::SetEnabled(false, 3);
        recording.ClearEntries();
        frame();
        // The clears still run when the information sent ahead of them is dropped.
        CHECK_EQUAL(2u, recording.CountOf("Clear"));
        CHECK_EQUAL(0u, recording.CountOf("SetNextShaderInfo") + recording.CountOf("SetNextDrawCallInfo"));
        // DrawFrame has waited for the render thread, so no queued command still uses the program.
        NORVO_DELETE(vertexProgram, kMemShader);
    }

    TEST_FIXTURE(ClientDeviceFixture, CachedPassReplay_ShowsItsKeywordsAndStates_ToTheSelectedEvent)
    {
        REQUIRE CHECK(client != nullptr);
        Prismal::SubProgram* vertexProgram = Prismal::SubProgram::CreateForTests();
        ShaderKeywordSet keywords;
        keywords.Enable(9);
        vertexProgram->SetKeywords(keywords);
        Prismal::SubProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = vertexProgram;
        // The blend, raster and depth states are compared whole at the end, so a single field lost
        // in the replay fails the test.
        GfxBlendState blend;
        blend.srcBlend = 5;
        blend.dstBlend = 10;
        GfxRasterState raster;
        raster.cullMode = kCullFront;
        raster.depthBias = 3;
        GfxDepthState depth;
        depth.depthWrite = false;
        depth.depthFunc = 7;
        ShaderPropertySheet sheet(kMemShader);

        // Recorded outside the game's rendering, as a pass cache fills.
        REQUIRE CHECK(client->BeginRecording());
        // The same calls a live pass would make. While recording they go into the list, and its
        // replay has to bring them back to the debugger.
        client->SetShadersMainThread(programs, &sheet, &sheet);
        client->SetBlendState(client->CreateBlendState(blend));
        client->SetRasterState(client->CreateRasterState(raster));
        client->SetDepthState(client->CreateDepthState(depth));
        GfxDisplayList* list = nullptr;
        REQUIRE CHECK(client->EndRecording(&list, sheet));
        REQUIRE CHECK(list != nullptr);

        // Enabled only after the list is finished, so what the debugger shows later has to come
        // from the replay.
        FrameDebugger::SetEnabled(true, 3);
        FrameDebugger::EnterGameViewRendering();
        // A frame of one event, which leaves the limit at 1. Raising it to 2 then selects the
        // second clear of the next frame.
        client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        FrameDebugger::LeaveGameViewRendering();
        FrameDebugger::SetDrawCallLimit(2);
        // Only the replay says what the second clear ran with.
        FrameDebugger::EnterGameViewRendering();
        client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // Called between the two clears, so its states belong to the second one, index 1.
        list->Call(sheet);
        client->Clear(2, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        FrameDebugger::LeaveGameViewRendering();
        client->FinishRendering();
        const FrameDebugger::FrameDebuggerEventData& captured = data.finishedEventData;
        CHECK_EQUAL(1, captured.eventIndex);
        CHECK(captured.shaderKeywords == keywords);
        CHECK(captured.blendState == blend);
        CHECK(captured.rasterState == raster);
        CHECK(captured.depthState == depth);
        // The list was recorded with the sub-program, so it is released before the sub-program is
        // deleted.
        list->Release();
        NORVO_DELETE(vertexProgram, kMemShader);
    }

    TEST_FIXTURE(ProgramClientDeviceFixture, CachedPassReplay_ShowsTheValuesOfTheCallsSheet)
    {
        REQUIRE CHECK(client != nullptr);
        // Built with a real program type and not through CreateForTests, so that compiling it goes
        // to MakeReplayProgram.
        Prismal::SubProgram* vertexProgram =
            NORVO_NEW(Prismal::SubProgram, kMemShader)(kShaderGpuProgramGLCore41, dynamic_array<uint8_t>(), nullptr);
        vertexProgram->EnsureCompiled();
        // Without a GPU program there would be no parameter to pack, and the capture would stay
        // empty.
        REQUIRE CHECK(vertexProgram->GetGpuProgram() != nullptr);
        Prismal::SubProgram* programs[kShaderTypeCount] = {};
        programs[kShaderVertex] = vertexProgram;
        // Recorded without the value: the list takes it from each call's sheet.
        ShaderPropertySheet empty(kMemShader), callSheet(kMemShader);
        Prismal::FastPropertyName name;
        name.Init("_ReplayFloat");
        // This sheet alone holds 0.75, so finding it later shows that the call's sheet was used
        // and not the recorded one.
        callSheet.SetFloat(name, 0.75f);
        REQUIRE CHECK(client->BeginRecording());
        client->SetShadersMainThread(programs, &empty, &empty);
        GfxDisplayList* list = nullptr;
        REQUIRE CHECK(client->EndRecording(&list, empty));
        REQUIRE CHECK(list != nullptr);

        FrameDebugger::SetEnabled(true, 3);
        // The first frame ends by selecting its one event, the clear; the second frame captures
        // it.
        for (int frame = 0; frame < 2; ++frame)
        {
            FrameDebugger::EnterGameViewRendering();
            list->Call(callSheet);
            // The list holds no draw, so the clear supplies the event that the replayed values are
            // shown with.
            client->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
            FrameDebugger::LeaveGameViewRendering();
        }
        // Waits for both frames together, so the data read next is that of the second.
        client->FinishRendering();
        const FrameDebugger::ShaderProperties& props = data.finishedEventData.shaderProperties;
        REQUIRE CHECK_EQUAL(1u, props.floats.size());
        CHECK_EQUAL(std::string("_ReplayFloat"), props.floats[0].name.GetName());
        CHECK_EQUAL(0.75f, props.floats[0].value);
        // Only the vertex stage was recorded, so a single bit is set.
        CHECK_EQUAL(1u << kShaderVertex, props.floats[0].stages);
        list->Release();
        NORVO_DELETE(vertexProgram, kMemShader);
    }
}
