#pragma once
// Sky drawing on a recording device that renders to textures: materials
// over shaders made from text, a camera and a sun on game objects, the
// scene's render settings, a screen that can be stereoscopic, and every
// draw's vertex range, stride and matrices. The sky buffers, materials and
// shaders go before the device.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include <string>
#include <vector>

namespace skytest
{
    // Records each draw's vertex range and stride.
    class SkyDevice : public RenderTextureTestDevice
    {
    public:
        struct Draw
        {
            int firstVertex;
            int vertexCount;
            int stride;
            Matrix4x4f projection;
            Matrix4x4f world;
        };

        void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                         const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                         const ChannelAssigns& channels) override
        {
            for (int i = 0; i < rangeCount; ++i)
                draws.push_back({int(ranges[i].firstVertex), int(ranges[i].vertexCount), int(streams[0].stride),
                                 GetProjectionMatrix(), GetWorldMatrix()});
            RenderTextureTestDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
        }

        void BeginFrame() override
        {
            ++beganFrames;
            RenderTextureTestDevice::BeginFrame();
        }
        void EndFrame() override
        {
            ++endedFrames;
            RenderTextureTestDevice::EndFrame();
        }

        std::vector<Draw> draws;
        int beganFrames = 0;
        int endedFrames = 0;
    };

    class StereoScreen : public RecordingScreenManager
    {
    public:
        bool IsStereoscopic() const override { return stereo; }
        bool stereo = false;
    };

    inline std::string Pass(const char* lightMode)
    {
        return shadertest::PassWith(std::string("Tags { \"LightMode\"=\"") + lightMode + "\" }");
    }

    inline std::string SixAlwaysPasses()
    {
        std::string passes;
        for (int i = 0; i < 6; ++i)
            passes += Pass("Always") + " ";
        return passes;
    }

    struct SkyFixture : materialtest::MaterialFixture, cameratest::CameraScope
    {
        SkyFixture()
            : savedSettings(GetManagerPtrFromContext(ManagerContext::kRenderSettings)),
              ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            settings = NewTestObject<RenderSettings>(true);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
            Skybox::m_DisableSun = 0;
        }

        ~SkyFixture() override
        {
            for (int id : gameObjects)
                if (Object* object = Object::IDToPointer(id))
                    DestroyObjectHighLevel(object);
            SkyboxGenerator::ReleaseSkyboxVertexBuffers();
            // The declarations belong to this device.
            GetMeshVertexFormatManager().ReleaseAll();
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
            Norvo::Material::ResetAllMaterialsCachedPasses();
            DestroyMaterials();
            DestroyShadersNow();
            SetManagerPtrInContext(ManagerContext::kRenderSettings, savedSettings);
            Skybox::m_DisableSun = 0;
        }

        Norvo::Material* SkyMaterial(const std::string& subShaders)
        {
            return MakeMaterial(*Make(shadertest::ShaderText("Test/Sky", subShaders)));
        }

        // Grab passes come from code: the shader text of these tests has no
        // grab-pass services behind it.
        void AppendGrabPass(Norvo::Material& material)
        {
            Prismal::Pass* grab = NORVO_NEW(Prismal::Pass, kMemShader)(Prismal::Pass::kPassGrab);
            material.GetShader()->GetShader()->GetActiveSubShader()->AddPass(grab);
            grab->Release();
        }

        Norvo::GameObject& NewObject(const char* name)
        {
            Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
            gameObject->SetName(name);
            gameObjects.push_back(gameObject->GetInstanceID());
            std::string error;
            AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
            return *gameObject;
        }

        Camera& NewCamera()
        {
            Norvo::GameObject& gameObject = NewObject("Camera");
            std::string error;
            Camera* camera = static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, &error));
            gameObject.Activate();
            return *camera;
        }

        Light& NewSun(const Quaternionf& rotation)
        {
            Norvo::GameObject& gameObject = NewObject("Sun");
            std::string error;
            Light* light = static_cast<Light*>(AddComponent(gameObject, Light::kClassID, nullptr, &error));
            gameObject.GetTransformPtr()->SetLocalRotation(rotation);
            light->SetColor(ColorRGBAf(1.0F, 0.5F, 0.25F, 1.0F));
            gameObject.Activate();
            return *light;
        }

        const Vector4f& Builtin(BuiltinShaderVectorParam param) const
        {
            return sky.GetBuiltinParamValues().GetVectorParam(param);
        }

        std::vector<int> FirstVertices() const
        {
            std::vector<int> out;
            for (const SkyDevice::Draw& draw : sky.draws)
                out.push_back(draw.firstVertex);
            return out;
        }

        RenderTextureDeviceScope renderTextureCaps;
        SkyDevice sky;
        ScopedGfxDeviceForTests skyScope{&sky, &sky};
        StereoScreen stereoScreen;
        Object* savedSettings;
        bool ownsPool;
        RenderSettings* settings = nullptr;
        std::vector<int> gameObjects;
    };

}
