#pragma once
// Reflection probe tests run on the camera test world (the render-texture
// recording device, a render manager, hooks that record each camera render)
// with a fresh probe manager, a time manager of their own whose frames the
// test steps, and realtime probes switched on in the quality settings.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CubemapGPUFiltering.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <algorithm>
#include <string>
#include <vector>

namespace probetest
{
    const char* const kProbeCameraName = "Reflection Probes Camera";

    struct ProbeFixture : cameratest::CameraFixture
    {
        ProbeFixture()
            : savedTime(GetManagerPtrFromContext(ManagerContext::kTimeManager)),
              ownsPool(GetRenderBufferManagerPtr() == nullptr),
              savedRealtime(GetQualitySettings().GetCurrent().realtimeReflectionProbes),
              savedShadowDistance(GetQualitySettings().GetCurrent().shadowDistance)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            time = NewTestObject<TimeManager>(true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            ReflectionProbes::CleanupClass();
            ReflectionProbes::InitializeClass();
            GetQualitySettings().SetRealtimeReflectionProbes(true);
            // Texture LOD in fragment shaders: probe textures get mips.
            GetGraphicsCaps().graphicsShaderLevel = 30;
            GetGraphicsCaps().maxCubemapSize = 2048;
            GetGraphicsCaps().maxTextureSize = 4096;
            // Cube render textures are filled by a blit of each face.
            materials.Register(materials.Make(ShaderWithPasses("Hidden/BlitCopy", 1)), "Hidden/BlitCopy");
        }

        ~ProbeFixture() override
        {
            // Probes leave the manager before it goes; the pooled textures
            // and the probe camera are engine objects the manager leaves.
            for (int instanceID : probeObjects)
            {
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            }
            ReflectionProbes& manager = GetReflectionProbes();
            for (ProbeRenderer* renderer : manager.GetRendererPool())
            {
                for (RenderTexture* texture : {renderer->GetRenderTarget(), renderer->GetScratch()})
                {
                    if (texture != nullptr)
                        DestroySingleObject(texture);
                }
            }
            if (Camera* camera = manager.GetProbeCameraIfCreated())
                DestroyObjectHighLevel(camera->GetGameObjectPtr());
            // A fresh manager, as the start-up leaves one, for the suites after.
            ReflectionProbes::CleanupClass();
            ReflectionProbes::InitializeClass();
            RenderTexture::SetActiveBackBuffer();
            if (Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial())
                DestroySingleObject(copy);
            ImageFilters::CleanupImageFilterGlobals();
            CleanupCubemapGPUFilteringMaterials();
            materials.DestroyMaterials();
            materials.DestroyShadersNow();
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
            GetQualitySettings().SetRealtimeReflectionProbes(savedRealtime);
            GetQualitySettings().SetShadowDistance(savedShadowDistance);
            SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
        }

        // An enabled probe on an active game object at the position; the
        // modes are set before it joins the manager.
        ReflectionProbe* NewProbe(const char* name, const Vector3f& position = Vector3f::zero,
                                  int mode = ReflectionProbe::kProbeBaked,
                                  int refreshMode = ReflectionProbe::kRefreshByScript)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            probeObjects.push_back(gameObject->GetInstanceID());
            gameObject->SetName(name);
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            gameObject->GetTransformPtr()->SetPosition(position);
            ReflectionProbe* probe =
                static_cast<ReflectionProbe*>(AddComponent(*gameObject, ReflectionProbe::kClassID, nullptr, &error));
            probe->SetRefreshMode(refreshMode);
            probe->SetMode(mode);
            gameObject->Activate();
            return probe;
        }

        ReflectionProbe* NewRealtimeProbe(const char* name, int refreshMode = ReflectionProbe::kRefreshByScript)
        {
            return NewProbe(name, Vector3f::zero, ReflectionProbe::kProbeRealtime, refreshMode);
        }

        static std::string ShaderWithPasses(const std::string& name, int passes)
        {
            std::string body = materialtest::PropertiesBlock() + " SubShader { ";
            for (int i = 0; i < passes; ++i)
                body += shadertest::PassWith("") + " ";
            return shadertest::ShaderText(name, body + "}");
        }

        // One frame: the clock, then the probes' update.
        void Step()
        {
            time->Update();
            GetReflectionProbes().Update();
        }

        static int FacesRendered() { return int(std::count(TheWorld().calls.begin(), TheWorld().calls.end(),
                                                           std::string("render:") + kProbeCameraName)); }

        static cameratest::World& TheWorld() { return cameratest::TheWorld(); }

        Object* savedTime;
        bool ownsPool;
        bool savedRealtime;
        float savedShadowDistance;
        TimeManager* time = nullptr;
        std::vector<int> probeObjects;
        materialtest::MaterialFixture materials;
        // The shader fixture installs a device of its own; the probes draw
        // on the render-texture device.
        ScopedGfxDeviceForTests renderTextureDevice{&device, &device};
    };
}
