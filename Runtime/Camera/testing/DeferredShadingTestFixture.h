#pragma once
// For tests of the deferred shading loop on the recording device: the
// deferred-path camera with a G-buffer shader, a forward-only shader, the
// light and reflections shaders of the test's choosing, a render target of
// its own and the camera events (through a command buffer at each) and
// device profile events it ran.
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/testing/DeferredPathTestFixture.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <string>
#include <vector>

namespace deferredtest
{
    struct DeferredShadingFixture : DeferredPathFixture
    {
        DeferredShadingFixture()
        {
            // The parser drops Deferred passes a device cannot draw.
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.supportsDeferredRenderLoop = true;
            caps.supportsRenderTextures = true;
            caps.supportsMixedBitDepthMRT = true;
            caps.supportedRenderTargetCount = 4;
            deferredShader = materials.Make(shadertest::ShaderText("Test/Deferred", "SubShader { " + Pass("Deferred") + " }"));
            forwardShader = materials.Make(shadertest::ShaderText("Test/Forward", "SubShader { " + Pass("ForwardBase") + " }"));
            deferredMaterial = materials.MakeMaterial(*deferredShader);
            forwardMaterial = materials.MakeMaterial(*forwardShader);
            camera->SetRenderingPath(kRenderPathDeferred);
            CleanupDeferredRenderLoop();

            cameratest::AttachBufferToEveryEvent(*camera);

            target = GetNamedTempBuffer("Camera Target", kDepthFormat24, kRTFormatARGB32, 0);
            camera->SetCurrentTargetTexture(target);
        }
        ~DeferredShadingFixture() override
        {
            camera->SetCurrentTargetTexture(nullptr);
            for (Norvo::Material** material : {&DeferredPrivate::s_LightMaterial, &DeferredPrivate::s_ReflectionsMaterial})
                if (*material != nullptr)
                    DestroySingleObject(*material);
            CleanupDeferredRenderLoop();
        }

        // Pass 0 lights, pass 1 the final pass; both blend by the material.
        void UseLightShader(int passes = 2)
        {
            UseBuiltinShader(GraphicsSettings::kDeferredShading, "Test/DeferredShading", passes,
                             {"Blend [_SrcBlend] [_DstBlend]", "Blend [_SrcBlend] [_DstBlend]"});
        }

        void UseReflectionsShader(int passes = 2)
        {
            UseBuiltinShader(GraphicsSettings::kDeferredReflections, "Test/DeferredReflections", passes,
                             {"Blend [_SrcBlend] [_DstBlend]", "Blend [_SrcBlend] [_DstBlend]"});
        }

        // The camera decides HDR for each render.
        void SetHDR(bool hdr)
        {
            GetGraphicsCaps().supportsRenderTextureFormat[device.GetDefaultHDRRTFormat()] = true;
            GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] = true;
            camera->SetHDR(hdr);
            camera->SetupRender(*g_SharedPassContext, 0);
            camera->SetCurrentTargetTexture(target);
        }

        void Run(ActiveLights& lights)
        {
            leftovers.clear();
            depthTexture = depthNormals = nullptr;
            DoDeferredRenderLoop(context(), objects, leftovers, depthTexture, depthNormals, lights, &depthWasResolved);
        }

        void Run()
        {
            ActiveLights none;
            Run(none);
        }

        std::string ProfileEvents() const { return renderlooptest::ProfileEventNesting(device); }
        std::vector<int> CameraEvents() const { return cameratest::CameraEventsRun(device); }

        Shader* deferredShader = nullptr;
        Shader* forwardShader = nullptr;
        Norvo::Material* deferredMaterial = nullptr;
        Norvo::Material* forwardMaterial = nullptr;
        RenderTexture* target = nullptr;
        RenderObjectDataContainer leftovers{kMemTempAlloc};
        RenderTexture* depthTexture = nullptr;
        RenderTexture* depthNormals = nullptr;
        bool depthWasResolved = false;
    };
}
