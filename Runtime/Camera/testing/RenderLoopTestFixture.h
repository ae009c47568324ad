#pragma once
// Render-loop tests: logging renderers with material slots, materials over
// shaders made from text on a recording device, and a camera in a render
// manager whose rendering hooks the test fills in.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/testing/LoggingRenderer.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <memory>
#include <string>
#include <vector>

namespace renderlooptest
{
    // "Name{...}" per device profile event the device recorded, nested as
    // opened, and "pass" at each recorded call that starts with passCall.
    inline std::string ProfileEventNesting(const GfxDeviceRecording& device, const std::string& passCall = "")
    {
        std::string text;
        const std::string begin = "BeginProfileEvent(\"";
        for (const std::string& line : device.GetLines())
        {
            if (line.compare(0, begin.size(), begin) == 0)
                text += line.substr(begin.size(), line.find('"', begin.size()) - begin.size()) + "{";
            else if (line.compare(0, 16, "EndProfileEvent(") == 0)
                text += "}";
            else if (!passCall.empty() && line.compare(0, passCall.size(), passCall) == 0)
                text += "pass";
        }
        return text;
    }

    // What the renderers were asked to draw, in order.
    inline std::vector<std::string>& Draws()
    {
        static std::vector<std::string> draws;
        return draws;
    }

    // The pass shaders the loops look for: an opaque one with a shadow
    // caster, one without, and a replacement with two sub-shaders of one and
    // two passes tagged "RenderType".
    struct LoopFixture : materialtest::MaterialFixture
    {
        LoopFixture()
        {
            Draws().clear();
            const std::string caster = shadertest::PassWith("Tags { \"LightMode\" = \"ShadowCaster\" }");
            opaqueShader = Make(shadertest::ShaderText(
                "Test/Opaque", "SubShader { Tags { \"RenderType\" = \"Opaque\" } " + shadertest::PassWith("") + caster + " }"));
            noCasterShader = Make(shadertest::ShaderText(
                "Test/NoCaster", "SubShader { Tags { \"RenderType\" = \"Opaque\" } " + shadertest::PassWith("") + " }"));
            replacementShader = Make(shadertest::ShaderText(
                "Test/Replacement", "SubShader { Tags { \"RenderType\" = \"Transparent\" } " + shadertest::PassWith("") +
                                        " } SubShader { Tags { \"RenderType\" = \"Opaque\" } " + shadertest::PassWith("") +
                                        shadertest::PassWith("") + " }"));
        }
        ~LoopFixture() override
        {
            RenderTexture::SetActiveBackBuffer();
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
        }

        Norvo::Material* MakeMaterial(Shader& shader, int customQueue = -1)
        {
            Norvo::Material* material = materialtest::MaterialFixture::MakeMaterial(shader);
            material->SetCustomRenderQueue(customQueue);
            return material;
        }

        LoggingRenderer& NewRenderer(const std::string& name, std::initializer_list<Norvo::Material*> slots,
                                     bool batching = false)
        {
            renderers.emplace_back(new LoggingRenderer(Draws(), name, batching));
            for (Norvo::Material* material : slots)
                renderers.back()->materials.push_back(PPtr<Norvo::Material>(material));
            return *renderers.back();
        }

        VisibleNode& AddNode(LoggingRenderer& renderer, const Vector3f& center)
        {
            VisibleNode node;
            node.renderer = &renderer;
            node.worldAABB = AABB(center, Vector3f(0.5f, 0.5f, 0.5f));
            node.worldMatrix.SetTranslate(center);
            results.visibleRecords.push_back(node);
            return results.visibleRecords.back();
        }

        Camera* NewCamera(const char* name) { return cameratest::NewActiveCamera(*this, name, 0.0F, gameObjects); }

        cameratest::CameraScope cameraScope;
        Shader* opaqueShader = nullptr;
        Shader* noCasterShader = nullptr;
        Shader* replacementShader = nullptr;
        std::vector<std::unique_ptr<LoggingRenderer> > renderers;
        CullResults results;
        std::vector<int> gameObjects;
    };
}
