/*
 * Puts a test's own graphics settings, current camera and, if none exists, temporary buffer pool
 * into the global slots the render loops read, and takes them out again on destruction. A test
 * chooses built-in shaders, adds objects, links their nodes once the last is added, and runs a
 * loop with the fixture's context and object list. Results are then read from three places: the
 * device's recorded entries, the shared pass context's properties and each renderer's draw count.
 * The small scoped types change one device or quality value for a block and restore it.
 */
#pragma once
// For tests of the deferred paths on the recording device: a camera with a
// pool of temporaries, a graphics settings manager of the test's own whose
// built-in shaders the tests choose, shaders from text, drawable objects that
// count their draws, and readers of what the device recorded.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/LightCullingTestFixture.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDeviceStateEnums.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cstring>
#include <string>
#include <vector>

namespace deferredtest
{
    // What the stencil test of one draw decides for a pixel holding value.
    inline bool StencilPasses(const GfxStencilState& state, int reference, uint32_t value)
    {
        // Reference and stored value are both masked before they are compared, so bits outside the
        // read mask cannot matter: with mask 128, reference 192 matches value 128, as both reduce
        // to 128.
        const uint32_t a = uint32_t(reference) & state.readMask;
        const uint32_t b = value & state.readMask;
        // Only the front face function is looked at, and only these three are modelled; any other
        // function gives false.
        switch (state.stencilFuncFront)
        {
            case kFuncEqual: return a == b;
            case kFuncNotEqual: return a != b;
            case kFuncAlways: return true;
            default: return false;
        }
    }

    // Stands in for a real renderer: it draws nothing and reports no materials, because AddObject
    // puts the material straight into the render object data.
    class DrawCountingRenderer : public BaseRenderer
    {
    public:
        explicit DrawCountingRenderer(int layer) : BaseRenderer(kRendererMesh), m_Layer(layer) {}
        void Render(int, const ChannelAssigns&) override { ++draws; }
        int GetLayer() const override { return m_Layer; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        void UpdateTransformInfo() override {}

        int draws = 0;

    private:
        int m_Layer;
    };

    // The renderer a device reports is fixed at creation; tests set it.
    struct RendererAccess : GfxDevice
    {
        // Access is checked against the class the member is named through, so naming it here is
        // allowed, yet the result is a plain pointer to a GfxDevice member that works on any
        // device without a cast.
        static GfxDeviceRenderer GfxDevice::*Member() { return &RendererAccess::m_Renderer; }
    };

    // Holds a reference to the device, so the device must outlive this object. Nested scopes on
    // one device unwind correctly because each saves the value it found.
    struct ScopedDeviceRenderer
    {
        ScopedDeviceRenderer(GfxDevice& device, GfxDeviceRenderer renderer)
            : device(device), saved(device.*RendererAccess::Member())
        {
            device.*RendererAccess::Member() = renderer;
        }
        ~ScopedDeviceRenderer() { device.*RendererAccess::Member() = saved; }
        GfxDevice& device;
        GfxDeviceRenderer saved;
    };

    // The quality level's shadows setting has no setter of its own.
    struct ScopedShadowQuality
    {
        // The settings are reached only as const, hence the cast. The destructor writes back
        // through the reference taken here instead of asking for the current level again.
        explicit ScopedShadowQuality(int shadows)
            : setting(const_cast<QualitySettings::QualitySetting&>(GetQualitySettings().GetCurrent())), saved(setting.shadows)
        {
            setting.shadows = shadows;
        }
        ~ScopedShadowQuality() { setting.shadows = saved; }
        // Must stay declared before saved: members are initialised in declaration order, and saved
        // is read through this reference.
        QualitySettings::QualitySetting& setting;
        int saved;
    };

    struct DeferredPathFixture : lightculltest::ActiveLightFixture
    {
        // The initialisers look at the global state before the body changes it; afterwards it
        // would be too late to tell whether a pool existed or which settings were installed.
        DeferredPathFixture()
            : ownsPool(GetRenderBufferManagerPtr() == nullptr),
              savedSettings(GetManagerPtrFromContext(ManagerContext::kGraphicsSettings))
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            manager.SetCurrentCamera(camera);
            settings = NewTestObject<GraphicsSettings>(true);
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, settings);
            shadowData.shadowDistance = 20.0F;
            context().m_CurCameraMatrix = camera->GetWorldToCameraMatrix();
            // The context keeps a pointer to the fixture's member, so a test can change shadowData
            // later and the loop will see it.
            context().m_ShadowCullData = &shadowData;
        }
        // The order matters. The back buffer is made active first so that no temporary is still
        // the target when it is destroyed, and the pool's textures go before the pool itself. The
        // pool is removed only if this fixture created it, but its textures are destroyed either
        // way.
        ~DeferredPathFixture() override
        {
            RenderTexture::SetActiveBackBuffer();
            CleanupAfterRenderLoop(*camera->GetRenderLoop());
            materials.DestroyMaterials();
            materials.DestroyShadersNow();
            SetManagerPtrInContext(ManagerContext::kGraphicsSettings, savedSettings);
            manager.SetCurrentCamera(nullptr);
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
            for (DrawCountingRenderer* renderer : renderers)
                delete renderer;
        }

        static std::string Pass(const char* lightMode)
        {
            // The trailing space lets several passes be joined into one SubShader string.
            return shadertest::PassWith(std::string("Tags { \"LightMode\" = \"") + lightMode + "\" }") + " ";
        }

        RenderLoopContext& context() { return camera->GetRenderLoop()->m_Context; }

        // A shader of plain passes (pass i with the render state states[i]
        // when given) as the settings' built-in shader of that type.
        Shader* UseBuiltinShader(GraphicsSettings::BuiltinShaderType type, const char* name, int passes,
                                 const std::vector<std::string>& states = {})
        {
            // Passes beyond the end of states get no extra state, and surplus states are ignored:
            // with passes 2 and one state, pass 0 has it and pass 1 is plain.
            std::string body = "Properties { _ShadowMapTexture (\"S\", 2D) = \"white\" {} } SubShader { ";
            for (int i = 0; i < passes; ++i)
                body += shadertest::PassWith(size_t(i) < states.size() ? states[size_t(i)] : "") + " ";
            Shader* shader = materials.Make(shadertest::ShaderText(name, body + "}"));
            settings->GetBuiltinShaderSettings(type).m_Shader = PPtr<Shader>(shader);
            return shader;
        }

        // The material must not be null, since its shader is read here. The returned reference
        // stays valid as more objects are added, because each renderer is allocated on its own and
        // deleted by the fixture's destructor.
        DrawCountingRenderer& AddObject(Norvo::Material* material, float z, int layer = 0, uint16_t lightmap = 0xFFFF)
        {
            DrawCountingRenderer* renderer = new DrawCountingRenderer(layer);
            renderer->SetLightmapIndexIntNoDirty(lightmap, kStaticLightmap);
            renderers.push_back(renderer);
            nodes.emplace_back();
            // Good only within this call, since a later emplace_back may move the nodes. That is
            // why visibleNode is left for LinkNodes to fill.
            VisibleNode& node = nodes.back();
            node.renderer = renderer;
            node.worldAABB = AABB(Vector3f(0.0F, 0.0F, z), Vector3f(1.0F, 1.0F, 1.0F));
            node.worldMatrix.SetTranslate(Vector3f(0.0F, 0.0F, z));
            RenderObjectData object = {};
            object.material = material;
            object.queueIndex = 2000;
            object.subShaderIndex = kSubShaderNotChosen;
            // Read back from the renderer, so the index has to be set on it first; object and
            // renderer then agree.
            object.lightmapIndices = renderer->GetLightmapIndices().AsUInt32();
            // The negated square makes farther objects smaller: z of 5 gives -25 and z of 10 gives
            // -100. The sign of z is lost here but kept in distanceAlongView.
            object.distance = -z * z;
            object.distanceAlongView = z;
            object.shader = material->GetShader();
            objects.push_back(object);
            return *renderer;
        }

        // Node pointers are taken once every object is added.
        void LinkNodes()
        {
            // Relies on objects and nodes sharing indices, which AddObject keeps by appending one
            // to each. Adding another object afterwards means linking again.
            for (size_t i = 0; i < objects.size(); ++i)
                objects[i].visibleNode = &nodes[i];
        }

        // Arguments come back in recorded order, and the list is empty if the operation never ran.
        std::vector<std::string> Calls(const char* operation) const
        {
            std::vector<std::string> calls;
            for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
                if (std::strcmp(entry.operation, operation) == 0)
                    calls.push_back(entry.arguments);
            return calls;
        }

        // The references handed with each stencil state.
        std::vector<int> StencilReferences() const
        {
            std::vector<int> references;
            for (const std::string& arguments : Calls("SetStencilState"))
                references.push_back(std::stoi(arguments.substr(arguments.rfind(',') + 1)));
            return references;
        }

        template<typename State>
        bool WasSet(const char* operation, const State& state)
        {
            // Asks the device for the same state again and compares names, so the match depends on
            // equal descriptions getting the same name.
            const std::string name = device.NameOf(Create(state));
            for (const std::string& arguments : Calls(operation))
                if (arguments == name || arguments.compare(0, name.size() + 1, name + ",") == 0)
                    return true;
            return false;
        }
        const void* Create(const GfxRasterState& state) { return device.CreateRasterState(state); }
        const void* Create(const GfxDepthState& state) { return device.CreateDepthState(state); }
        const void* Create(const GfxStencilState& state) { return device.CreateStencilState(state); }

        float PassFloat(const char* name) const
        {
            const ShaderPropertySheet& properties = g_SharedPassContext->properties;
            const int offset = properties.FindFloatOffset(materialtest::N(name));
            // A missing property reads as -1, so a test expecting exactly -1 cannot tell it from
            // an absent one. PassVector does the same with four components of -1.
            return offset >= 0 ? properties.GetFloatValue(offset) : -1.0F;
        }

        Vector4f PassVector(const char* name) const
        {
            const ShaderPropertySheet& properties = g_SharedPassContext->properties;
            const int offset = properties.FindVectorOffset(materialtest::N(name));
            return offset >= 0 ? properties.GetVectorValue(offset) : Vector4f(-1, -1, -1, -1);
        }

        RenderTexture* Slot(BuiltinRenderTextureType type) { return GetRenderLoopTempBuffer(camera->GetRenderLoop(), type); }

        bool ownsPool;
        Object* savedSettings;
        GraphicsSettings* settings = nullptr;
        materialtest::MaterialFixture materials;
        // The shader fixture installs a plain device of its own; the camera
        // device goes back on top.
        ScopedGfxDeviceForTests cameraDevice{&device, &device};
        MeshFixture meshes;
        ShadowCullData shadowData;
        // Owning pointers; the nodes refer to the same renderers without owning them.
        std::vector<DrawCountingRenderer*> renderers;
        std::vector<VisibleNode> nodes;
        RenderObjectDataContainer objects{kMemTempAlloc};
    };
}
