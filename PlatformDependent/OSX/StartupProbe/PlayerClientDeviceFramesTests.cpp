#include "PlatformDependent/OSX/StartupProbe/ProbeComputeShader.h"
#include "PlatformDependent/OSX/StartupProbe/ProbeScenes.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/FrameDebuggerEventType.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/testing/ShaderAssetReading.h"
#include "Runtime/Testing/TestSkip.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

// What a game's scripts do to the device, through the player's own frames
// on the core device behind its client, with and without the render thread
// (the probe started with -force-glcore and -force-gfx-mt or -force-gfx-st;
// PlayerClientDeviceFrames runs it so). In the batch run, whose device is
// the null one, the tests skip themselves.
namespace PlayerClientDeviceFramesTestsDetail
{
    using namespace startupprobe;

    const char kCountUpKernel[] = "#version 430\n"
                                  "layout(local_size_x = 64) in;\n"
                                  "layout(std430, binding = 0) buffer Counters { uint counters[]; };\n"
                                  "void main() { counters[gl_GlobalInvocationID.x] += 1u; }\n";

    bool OnTheCoreDevice()
    {
        const GfxDevice* device = GetUncheckedGfxDevice();
        return device != nullptr && device->GetRenderer() == kGfxRendererOpenGLCore;
    }

    struct ClientDeviceFixture : ProbeSceneFixture
    {
        ClientDeviceFixture() : ProbeSceneFixture("ClientDeviceScenes") {}
        ~ClientDeviceFixture()
        {
            for (Object* asset : assets)
                DestroySingleObject(asset);
        }

        ComputeShader* LoadComputeShader(const char* name, const char* kernelName, const char* code)
        {
            ComputeShader* shader = startupprobe::LoadComputeShader(name, kernelName, code);
            assets.push_back(shader);
            return shader;
        }

        // A shader as the game's data would hold it: its text and its
        // program entries, each both stages of one core-profile text and
        // the keywords of its variant.
        Shader* LoadShader(const std::string& text, const std::vector<std::pair<std::string, std::string>>& programs)
        {
            std::vector<std::vector<uint8_t>> entries;
            for (const auto& program : programs)
            {
                GpuProgramEntryBuilder entry;
                entry.programType = kShaderGpuProgramGLCore32;
                entry.code = program.first;
                if (!program.second.empty())
                    entry.keywords = {program.second};
                entry.sourceChannelMask = 1u << kShaderChannelVertex;
                entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex}};
                entries.push_back(entry.Build());
            }
            Shader* shader = static_cast<Shader*>(
                Object::Produce(Shader::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            shadertest::ReadShaderAsset(*shader, text, entries);
            assets.push_back(shader);
            return shader;
        }

        // A material that draws its texture as it is, as a game's data holds
        // one: the player's own data has no such shader but the built-ins'.
        bool LoadTextureCopyMaterial(const char* name)
        {
            Shader* shader = dynamic_cast<Shader*>(
                GetBuiltinResourceManager().GetResource(Shader::kClassID, "Sprites-Default.shader"));
            if (shader == nullptr)
                return false;
            Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, 0);
            material->SetName(name);
            assets.push_back(material);
            return true;
        }

        std::vector<Object*> assets;
    };

    // The names of the samples the main thread's GPU times were taken under,
    // over the frames the profiler sent.
    std::set<std::string> gGPUSampleNames;
    void RecordGPUSampleNames(const ProfilerFrameData& frame)
    {
        if (frame.m_Threads.empty())
            return;
        const ProfilerFrameData::ThreadData& thread = frame.m_Threads[0];
        for (const ProfilerData::GPUTime& sample : thread.m_GPUSamples)
            if (sample.sampleIndex < thread.m_Samples.size() &&
                thread.m_Samples[sample.sampleIndex].information != nullptr)
                gGPUSampleNames.insert(thread.m_Samples[sample.sampleIndex].information->name);
    }

    // A built-in shader listed in the script mapper for the scope, as a
    // game's data lists the hidden shaders it draws with.
    struct BuiltinShadersListed
    {
        BuiltinShadersListed(const char* name, const char* resource)
            : shader(dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(Shader::kClassID, resource)))
        {
            if (shader != nullptr)
                GetScriptMapper().AddBuiltinShader(name, PPtr<Shader>(shader));
        }
        ~BuiltinShadersListed()
        {
            if (shader != nullptr)
                GetScriptMapper().GetShaders().Remove(PPtr<Shader>(shader));
        }
        BuiltinShadersListed(const BuiltinShadersListed&) = delete;
        BuiltinShadersListed& operator=(const BuiltinShadersListed&) = delete;

        Shader* shader;
    };

    // Both stages of a core-profile program that paints the colour given
    // as GLSL ("1.0, 0.0, 0.0"); a body that is no GLSL fails on the device.
    std::string PaintingProgram(const std::string& colour, const std::string& vertexBody = "")
    {
        return "#version 150\n#ifdef VERTEX\nuniform mat4 glstate_matrix_mvp;\nin vec4 in_POSITION0;\n"
               "void main() { " +
               (vertexBody.empty() ? std::string("gl_Position = glstate_matrix_mvp * in_POSITION0;") : vertexBody) +
               " }\n#endif\n#ifdef FRAGMENT\nout vec4 fragColor;\nvoid main() { fragColor = vec4(" + colour +
               ", 1.0); }\n#endif\n";
    }

    // The forward rendering path, which a pass without a light mode serves.
    const int kForwardPath = 2;

    // A sub-shader of one pass whose two stages come from the variants of
    // the program entries given.
    std::string SubShaderOf(int lod, const char* queue, std::initializer_list<int> entries)
    {
        std::string variants;
        for (int entry : entries)
            variants += "SubProgram { GpuProgramIndex " + std::to_string(entry) + " } ";
        return "SubShader { LOD " + std::to_string(lod) + " Tags { \"Queue\" = \"" + queue +
               "\" } Pass { Cull Off Program \"vp\" { " + variants + "} Program \"fp\" { " + variants + "} } }\n";
    }

    bool AHostIsConnected() { return true; }
    void DropMessage(unsigned, const std::vector<uint8_t>&) {}

    // The frame debugger on, for a host that stays connected and whose
    // messages go nowhere: the player's frames are the frame debugger's.
    struct FrameDebuggerOn
    {
        FrameDebuggerOn() { FrameDebugger::SetEnabled(true, 1); }
        ~FrameDebuggerOn() { FrameDebugger::SetEnabled(false, -1); }
        FrameDebuggerOn(const FrameDebuggerOn&) = delete;
        FrameDebuggerOn& operator=(const FrameDebuggerOn&) = delete;

        ScopedHook<FrameDebugger::PeerCheck> peer{FrameDebugger::gFrameDebuggerPeerCheckHook, &AHostIsConnected};
        ScopedHook<FrameDebugger::MessageSender> sender{FrameDebugger::gFrameDebuggerSenderHook, &DropMessage};
    };

    // How often the operation waited for the render thread.
    uint64_t WaitsOf(const GfxDeviceClient& client, const char* operation)
    {
        for (const RenderThreadWaits::Count& count : client.GetRenderThreadWaits().GetCounts())
            if (std::string(count.operation) == operation)
                return count.waits;
        return 0;
    }
}

SUITE(PlayerClientDeviceFramesTests)
{
    using namespace PlayerClientDeviceFramesTestsDetail;

    // A buffer its kernel used in the frames before, set from an array
    // shorter than it, keeps its size and every element past the array:
    // the kernel's next run and a whole read-back see them.
    TEST_FIXTURE(ClientDeviceFixture, ComputeBufferSetFromAShortArray_KeepsItsSizeAndOtherElements)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice() && GetGraphicsCaps().supportsComputeShaders,
                               "needs the core device with compute kernels (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        LoadComputeShader("ProbeCountUp", "CountUp", kCountUpKernel);
        CHECK_EQUAL("counters kept@4", PlayFrames("BuildPartialComputeUpload", 4, "ProbeCountUp"));
    }

    // A shader whose sub-shader in use has a program the device refuses is
    // trimmed after the frame that drew with it: what is left keeps the
    // active and per-path sub-shaders, queue and pass count of its own list
    // (red, the sub-shader above the script's LOD limit of 250; green, the
    // one below the trimmed one). With the last sub-shader trimmed, none is
    // left within the limit: nothing draws, and the pass count and queue are
    // those of the one left instead of a read of the trimmed one.
    TEST_FIXTURE(ClientDeviceFixture, ShaderTrimmedOfASubShaderTheDeviceRefuses_KeepsItsIndicesWithinWhatIsLeft)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        // Entries 0 and 1 paint red and green; 2 and 3 fail on the device:
        // the first variant compiles as the shader loads and is dropped
        // then, the keyword variant only as it first draws.
        const std::string refused = PaintingProgram("0.0, 0.0, 1.0", "this is no GLSL");
        const std::vector<std::pair<std::string, std::string>> programs = {{PaintingProgram("1.0, 0.0, 0.0"), ""},
                                                                           {PaintingProgram("0.0, 1.0, 0.0"), ""},
                                                                           {refused, ""},
                                                                           {refused, "PROBE_REFUSED"}};
        struct Case
        {
            const char* name;
            std::string subShaders;
            int subShadersLeft;
            int forwardSubShader;
            const char* expected;
        };
        const Case cases[] = {
            {"ProbeTrimmedMiddle",
             SubShaderOf(300, "AlphaTest", {0}) + SubShaderOf(200, "Transparent", {2, 3}) +
                 SubShaderOf(100, "Geometry+1", {1}),
             2, 1, "passes 1, queue 2001@1 passes 1, queue 2001, green@2"},
            {"ProbeTrimmedLast", SubShaderOf(300, "AlphaTest", {0}) + SubShaderOf(200, "Transparent", {2, 3}), 1, -1,
             "passes 1, queue 2450@1 passes 1, queue 2450, black@2"},
        };
        for (const Case& c : cases)
        {
            Shader* shader = LoadShader(
                std::string("Shader \"") + c.name + "\" {\n" + c.subShaders + "Fallback Off\n}\n", programs);
            REQUIRE CHECK(shader->GetShader() != nullptr &&
                          shader->GetShader()->GetSubShaderCount() == c.subShadersLeft + 1);
            CHECK_EQUAL(c.expected, PlayFrames("BuildTrimmedShaderView", 2, c.name));
            const Prismal::IntShader* trimmed = shader->GetShader();
            REQUIRE CHECK(trimmed != nullptr);
            CHECK_EQUAL(c.subShadersLeft, trimmed->GetSubShaderCount());
            CHECK(trimmed->GetActiveSubShader() != nullptr);
            CHECK_EQUAL(c.forwardSubShader, trimmed->GetSubShaderIndexForPath(kForwardPath));
            Call("Clear");
        }
    }

    // A render texture grabbed by Graphics.Blit(null, ...) from the target
    // it was drawn in, then drawn from after that target changed, shows
    // what the grab took: the grab's own draw leaves the device's record of
    // the bound textures true, so the later draw binds the grab.
    TEST_FIXTURE(ClientDeviceFixture, GrabOfTheTarget_DrawnAfterTheTargetChanged_ShowsTheGrab)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice(), "needs the core device (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(LoadTextureCopyMaterial("ProbeTextureCopy"));
        CHECK_EQUAL("red", Call("GrabThenDrawTheGrab", "ProbeTextureCopy"));
    }

    // Stepping through a frame in the frame debugger, the events of the
    // sky (drawn without indices) count each of its vertices as an index,
    // and a texture drawn as dynamic geometry without draw parameters counts
    // the vertices and indices its chunk was released with, as every other
    // event of dynamic geometry counts what it draws.
    TEST_FIXTURE(ClientDeviceFixture, FrameDebuggerEvents_OfGeometryWithoutIndicesOrDrawParameters_CountWhatTheyDraw)
    {
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(GetUncheckedGfxDevice());
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice() && client != nullptr && client->IsThreaded() && FrameDebugger::IsSupported(),
                               "needs the core device's render thread (PlayerClientDeviceFrames_mt)");
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("BuildSkyAndDrawnTexture"));
        FrameDebuggerOn frameDebugger;
        const FrameDebugger::FrameDebuggerData& data = FrameDebugger::FrameDebuggerData::Get();
        // The camera joins the rendered ones at the end of the first frame's
        // renders; the second lists the events, each later one selects one.
        PlayerLoop(true, true, nullptr);
        PlayerLoop(true, true, nullptr);
        const std::vector<FrameDebugger::FrameDebuggerEvent> events = data.finishedEvents;
        std::vector<std::string> skies, dynamicGeometry;
        for (size_t i = 0; i < events.size(); ++i)
        {
            const bool dynamic = events[i].type == FrameDebugger::kFrameEventDynamicGeometry;
            const bool sky = events[i].type == FrameDebugger::kFrameEventDrawMesh &&
                             events[i].name.find("Camera.RenderSkybox") != std::string::npos;
            if (!dynamic && !sky)
                continue;
            FrameDebugger::SetDrawCallLimit(int(i) + 1);
            PlayerLoop(true, true, nullptr);
            REQUIRE CHECK_EQUAL(int(i), data.finishedEventData.eventIndex);
            const std::string counts = std::to_string(data.finishedEventData.vertexCount) + "/" +
                                       std::to_string(data.finishedEventData.indexCount);
            (dynamic ? dynamicGeometry : skies).push_back(counts);
        }
        REQUIRE CHECK(!skies.empty());
        for (const std::string& counts : skies)
        {
            const int vertices = std::stoi(counts.substr(0, counts.find('/')));
            CHECK(vertices > 0);
            CHECK_EQUAL(std::to_string(vertices) + "/" + std::to_string(vertices), counts);
        }
        // The texture's quad: four vertices, six indices.
        CHECK(std::find(dynamicGeometry.begin(), dynamicGeometry.end(), "4/6") != dynamicGeometry.end());
        CHECK(std::find(dynamicGeometry.begin(), dynamicGeometry.end(), "0/0") == dynamicGeometry.end());
    }

    // In frames the game profiles on the GPU, the halos' draw and the lens
    // flares' draw are each timed under their own sample, as every other
    // draw is.
    TEST_FIXTURE(ClientDeviceFixture, GPUProfiledFrames_TimeHalosAndFlaresUnderTheirOwnSamples)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice() && GetGraphicsCaps().supportsTimerQuery,
                               "needs the core device with timer queries (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        // The shaders as a game's data lists them; the player's own lists
        // only the sample's.
        BuiltinShadersListed halo("Hidden/Internal-Halo", "Internal-Halo.shader");
        BuiltinShadersListed flares("Hidden/Internal-Flare", "Internal-Flare.shader");
        REQUIRE CHECK(halo.shader != nullptr && flares.shader != nullptr);
        Texture2D* texture = static_cast<Texture2D*>(
            Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        texture->Reset();
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
        texture->AwakeFromLoad(kAwakeDefault);
        assets.push_back(texture);
        Flare* flare = static_cast<Flare*>(
            Object::Produce(Flare::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        flare->Reset();
        flare->SetName("ProbeFlare");
        flare->SetTexture(texture);
        flare->AwakeFromLoad(kAwakeDefault);
        assets.insert(assets.begin(), flare);
        gGPUSampleNames.clear();
        NorvoProfiler& profiler = NorvoProfiler::Get();
        const int savedMode = profiler.GetModeFlags();
        {
            ScopedHook<ProfilerFrameSender> sent(gProfilerFrameSenderHook, &RecordGPUSampleNames);
            profiler.SetModeFlags(savedMode | kModeEnabled | kModeGPU);
            CHECK_EQUAL("", PlayFrames("BuildHaloAndFlare", 6, "ProbeFlare"));
            profiler.SetModeFlags(savedMode);
            // The last profiled frames are sent two frames on.
            for (int i = 0; i < 3; ++i)
                PlayerLoop(true, true, nullptr);
        }
        CHECK_EQUAL(1u, gGPUSampleNames.count("Halo.Render"));
        CHECK_EQUAL(1u, gGPUSampleNames.count("Flare.Render"));
        gGPUSampleNames.clear();
    }

    // Frames in which a script warms every loaded shader up time the
    // warm-up's draws under the warm-up's own sample.
    TEST_FIXTURE(ClientDeviceFixture, GPUProfiledFrames_TimeTheShaderWarmUpUnderItsSample)
    {
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice() && GetGraphicsCaps().supportsTimerQuery,
                               "needs the core device with timer queries (PlayerClientDeviceFrames)");
        REQUIRE CHECK(scripts != nullptr);
        gGPUSampleNames.clear();
        NorvoProfiler& profiler = NorvoProfiler::Get();
        const int savedMode = profiler.GetModeFlags();
        {
            ScopedHook<ProfilerFrameSender> sent(gProfilerFrameSenderHook, &RecordGPUSampleNames);
            profiler.SetModeFlags(savedMode | kModeEnabled | kModeGPU);
            CHECK_EQUAL("", PlayFrames("BuildShaderWarmUp", 3));
            profiler.SetModeFlags(savedMode);
            // The last profiled frames are sent two frames on.
            for (int i = 0; i < 3; ++i)
                PlayerLoop(true, true, nullptr);
        }
        CHECK_EQUAL(1u, gGPUSampleNames.count("Shader.WarmupAllShaders"));
        gGPUSampleNames.clear();
    }

    // Blits made while a random-write target is set do not wait for the
    // render thread to ask it whether one is: the client knows.
    TEST_FIXTURE(ClientDeviceFixture, BlitsWithARandomWriteTarget_WaitNotForTheRenderThread)
    {
        GfxDeviceClient* client = dynamic_cast<GfxDeviceClient*>(GetUncheckedGfxDevice());
        NORVO_SKIP_TEST_UNLESS(OnTheCoreDevice() && client != nullptr && client->IsThreaded() &&
                                   GetGraphicsCaps().supportsComputeShaders,
                               "needs the core device's render thread with compute (PlayerClientDeviceFrames_mt)");
        REQUIRE CHECK(scripts != nullptr);
        client->ResetRenderThreadWaits();
        CHECK_EQUAL("ok", Call("BlitWithARandomWriteTarget", "8"));
        CHECK_EQUAL(0u, unsigned(WaitsOf(*client, "HasActiveRandomWriteTarget")));
    }
}
