/*
 * Lets tests drive render-loop code and check its draws as plain strings. A test uses LoopFixture
 * to make materials over the fixture's shaders, gives them to renderers and adds those as nodes to
 * the cull results. When loop code draws a TestRenderer, it appends a line to the shared Draws
 * list instead of submitting geometry. The fixture's constructor empties that list, so draws from
 * one test don't show up in the next.
 */
#pragma once
// Render-loop tests: renderers that log how they are drawn, materials over
// shaders made from text on a recording device, and a camera in a render
// manager whose rendering hooks the test fills in.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <string>
#include <vector>

namespace renderlooptest
{
    // A static inside an inline function is one object for the whole program, so source files that
    // include this header share the log.
    inline std::vector<std::string>& Draws()
    {
        static std::vector<std::string> draws;
        return draws;
    }

    class TestRenderer : public BaseRenderer
    {
    public:
        explicit TestRenderer(const std::string& name) : BaseRenderer(kRendererMesh), name(name) {}

        void Render(int subset, const ChannelAssigns&) override
        {
            // Subset 0 of a renderer named cube logs cube.0; a batch of three instances logs
            // cube.batch3.
            Draws().push_back(name + "." + std::to_string(subset));
        }
        void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns&) override
        {
            Draws().push_back(name + ".batch" + std::to_string(data.instanceCount));
        }
        bool AllowsBatching() const override { return batching; }
        int GetLayer() const override { return 0; }
        float GetSortingFudge() const override { return fudge; }
        int GetMaterialCount() const override { return int(materials.size()); }
        PPtr<Norvo::Material> GetMaterial(int index) const override { return materials[size_t(index)]; }
        int GetStaticBatchIndex() const override { return staticBatchIndex; }
        void UpdateTransformInfo() override {}

        std::string name;
        std::vector<PPtr<Norvo::Material> > materials;
        bool batching = false;
        float fudge = 0.0f;
        int staticBatchIndex = 0;
    };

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
            // The transparent sub-shader has index 0 and one pass, the opaque one index 1 and two
            // passes, so the chosen index or the number of passes drawn tells a test which one was
            // matched.
            replacementShader = Make(shadertest::ShaderText(
                "Test/Replacement", "SubShader { Tags { \"RenderType\" = \"Transparent\" } " + shadertest::PassWith("") +
                                        " } SubShader { Tags { \"RenderType\" = \"Opaque\" } " + shadertest::PassWith("") +
                                        shadertest::PassWith("") + " }"));
        }
        ~LoopFixture() override
        {
            // The back buffer is made active first, so a texture the test left active is no longer
            // the target while the objects are destroyed.
            RenderTexture::SetActiveBackBuffer();
            // Objects are kept by instance ID, so one that the test already destroyed looks up as
            // null and is skipped.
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

        // The fixture owns each renderer through its own heap allocation, so the returned
        // reference stays valid when the vector grows.
        TestRenderer& NewRenderer(const std::string& name, std::initializer_list<Norvo::Material*> slots)
        {
            renderers.emplace_back(new TestRenderer(name));
            for (Norvo::Material* material : slots)
                renderers.back()->materials.push_back(PPtr<Norvo::Material>(material));
            return *renderers.back();
        }

        // The bounds are a unit box: a centre at z 5 covers 4.5 to 5.5. The returned reference
        // points into the node array, which a later call can move, so finish adding nodes before
        // keeping references or building draw lists that point at them.
        VisibleNode& AddNode(TestRenderer& renderer, const Vector3f& center)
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
        std::vector<std::unique_ptr<TestRenderer> > renderers;
        // Declared after the renderers, so it is destroyed before the objects its nodes point to.
        CullResults results;
        std::vector<int> gameObjects;
    };
}
