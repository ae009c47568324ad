#include "PlatformDependent/OSX/StartupProbe/ProbeScenes.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/TestSkip.h"
#include <UnitTest++/UnitTest++.h>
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
