#include "PlatformDependent/OSX/StartupProbe/ProbeScenes.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/FrameDebuggerEventType.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebugger.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerData.h"
#include "Runtime/Profiler/PerformanceTools/FrameDebuggerRemote.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/TestSkip.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstring>
#include <string>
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

        // A compute shader as the game's data would hold it: one kernel of
        // the running device's family, compiled by the device when it loads.
        ComputeShader* LoadComputeShader(const char* name, const char* kernelName, const char* code)
        {
            ComputeShader* shader = static_cast<ComputeShader*>(
                Object::Produce(ComputeShader::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            shader->Reset();
            shader->SetName(name);
            ComputeShaderVariant variant;
            variant.targetRenderer = GetGfxDevice()->GetRenderer();
            variant.targetLevel = int(GetGraphicsCaps().gles.featureLevel);
            variant.kernels.resize(1);
            variant.kernels[0].name.Init(kernelName);
            variant.kernels[0].code.assign(reinterpret_cast<const uint8_t*>(code),
                                           reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
            shader->GetVariants() = {variant};
            shader->AwakeFromLoad(kAwakeDefault);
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
