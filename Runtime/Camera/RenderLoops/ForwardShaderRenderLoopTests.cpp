/*
 * Checks the forward loop stage by stage: which passes and lights an object gets, how its pass
 * records sort, and what finally reaches the device. ForwardLoopFixture builds a small scene, then
 * a test either calls PrepareObjects and reads the loop's tables, or runs the whole loop and
 * compares the draw log and the recorded device calls. Objects and lights have to be added before
 * LightEveryNode, which lays out the light lists from both. SortFixture feeds the sorter hand-made
 * records with no scene behind them. Many tests run a table of rows and print a row's name when it
 * fails.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderState.h"
#include "Runtime/Camera/RenderLoops/RenderObjectSorter.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/testing/LoggingRenderer.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    // Renderers and renderables write to this one log, so their draws can be compared in the order
    // in which they happened. It outlives a single test: the fixture's constructor empties it, and
    // a test that compares several runs one by one has to empty it between them.
    std::vector<std::string> gForwardLoopLog;

    // Writes its bare name where a LoggingRenderer writes a name with its call, so a line such as
    // "renderable2100" between "a.Render(0)" and "b.Render(0)" shows at which point of the list it
    // was drawn.
    class LogRenderable : public Renderable
    {
    public:
        explicit LogRenderable(const std::string& name) : m_Name(name) {}
        void AddAsRenderNode(RenderNodeQueue&, int) override {}
        void RenderRenderable(const CullResults&, ShaderPassContext&) override { gForwardLoopLog.push_back(m_Name); }

    private:
        std::string m_Name;
    };

    // Notes the GPU section its drawing would be timed under.
    class SectionRenderable : public Renderable
    {
    public:
        void AddAsRenderNode(RenderNodeQueue&, int) override {}
        // The section is read at the moment of the draw, because the loop puts the caller's value
        // back before it returns.
        void RenderRenderable(const CullResults&, ShaderPassContext&) override { sections.push_back(g_CurrentGPUSection); }
        // One entry per draw, so comparing with {1} checks both the section and that there was
        // exactly one draw.
        std::vector<int> sections;
    };

    // A null light mode gives a pass with no LightMode tag at all, which is not the same as an
    // empty tag. "ForwardAdd" gives a pass tagged "LightMode" = "ForwardAdd".
    std::string LightModePass(const char* lightMode)
    {
        return shadertest::PassWith(lightMode != nullptr ? std::string("Tags { \"LightMode\" = \"") + lightMode + "\" }" : "");
    }

    // Each sub-shader: its passes' light modes (null for none).
    std::string ShaderOf(const std::vector<std::vector<const char*> >& subShaders, const std::string& subShaderTags = "")
    {
        // Properties have to stand before the first sub-shader in shader source, so the block
        // opens the body.
        std::string body = materialtest::PropertiesBlock();
        for (const std::vector<const char*>& passes : subShaders)
        {
            // The same tags go into each sub-shader, so a tag such as DisableBatching holds
            // whichever one is chosen.
            body += " SubShader { " + subShaderTags;
            for (const char* lightMode : passes)
                body += " " + LightModePass(lightMode);
            body += " }";
        }
        return body;
    }

    // The lights of the active-light list, in order.
    struct ForwardLoopLightSetup
    {
        LightType type;
        int renderMode;
        bool shadows;
        Texture* cookie = nullptr;
    };

    // Cameras and shaders on one recording device: the material fixture's
    // device is current while the test runs.
    struct ForwardLoopFixture : cameratest::CameraFixture
    {
        ForwardLoopFixture() : objects(kMemTempAlloc)
        {
            gForwardLoopLog.clear();
            // Lets the static OpenProfileEvents reach this fixture's device. The pointer follows
            // the fixture constructed last and is valid only as long as that fixture lives.
            s_Device = &device;
            // AddObject stores the address of the node it has just appended. Growing the list
            // would move the nodes and leave earlier objects pointing at freed memory, so a test
            // with more than 64 objects has to raise this number.
            results.visibleRecords.reserve(64);
            camera = NewCamera("camera");
            context.m_Camera = camera;
            context.m_CullResults = &results;
            context.m_ShadowCullData = &shadowCullData;
            // The range starts out as the opaque one. A test that draws the transparent list moves
            // both ends itself, and gives its objects a queue inside the new range.
            context.m_RenderQueueStart = 0;
            context.m_RenderQueueEnd = kTransparentQueueStart;
            results.sceneCullParameters.renderPath = kRenderPathForward;
            shadowCullData.useSphereCulling = true;
            // The radius and its square are separate fields and have to be changed together: 100
            // times 100 is 10000.
            shadowCullData.shadowCullRadius = 100.0F;
            shadowCullData.shadowCullSquareRadius = 10000.0F;
            settings.lightParams.pixelLightCount = 4;
            settings.canDoShadows = true;
            settings.shadowDistance = 100.0F;
        }

        // Replays the recorded lines as a stack: a begin pushes its name, an end pops the newest
        // one. What is left was begun and never ended, outermost first, for example "Outer >
        // Inner". An empty text means that the events balance.
        static std::string OpenProfileEvents()
        {
            std::vector<std::string> open;
            for (const std::string& line : s_Device->GetLines())
            {
                // "BeginProfileEvent(" has 18 characters, and the opening quote is the next one,
                // so the name starts at 19 and runs up to the closing quote.
                if (line.compare(0, 18, "BeginProfileEvent(") == 0)
                    open.push_back(line.substr(19, line.find('"', 19) - 19));
                else if (line.compare(0, 16, "EndProfileEvent(") == 0 && !open.empty())
                    open.pop_back();
            }
            std::string text;
            for (const std::string& name : open)
                text += (text.empty() ? "" : " > ") + name;
            return text;
        }

        Norvo::Material* Material(const std::string& shaderBody)
        {
            // The size of the shader list becomes part of the name, so the first shader of an
            // empty list is called Test0.
            Shader* shader = shaders.Make(shadertest::ShaderText("Test" + std::to_string(shaders.shaders.size()), shaderBody));
            return shaders.MakeMaterial(*shader);
        }

        LoggingRenderer& Renderer(const std::string& name)
        {
            // The list owns the renderers through pointers, so a returned reference stays good
            // when the list grows. They live as long as the fixture, and objects may refer to them
            // until then.
            renderers.push_back(std::make_unique<LoggingRenderer>(gForwardLoopLog, name));
            return *renderers.back();
        }

        // Appends a visible node and an object that points to it, and returns the object's index.
        // The box has its centre at z -5 and a half size of 1, so it spans (-1, -1, -6) to (1, 1,
        // -4). Tests that need another place, queue or lightmap change the entry afterwards.
        int AddObject(Norvo::Material& material, BaseRenderer& renderer, int queue = 2000)
        {
            VisibleNode node;
            node.renderer = &renderer;
            node.worldAABB = AABB(Vector3f(0.0F, 0.0F, -5.0F), Vector3f(1.0F, 1.0F, 1.0F));
            node.localAABB = AABB(Vector3f::zero, Vector3f(1.0F, 1.0F, 1.0F));
            results.visibleRecords.push_back(node);
            RenderObjectData object = {};
            object.material = &material;
            object.queueIndex = int16_t(queue);
            // Leaves the choice of sub-shader to PrepareObjects. A choice once made stays in the
            // object, so a test that prepares the same objects again has to put this marker back
            // first.
            object.subShaderIndex = kSubShaderNotChosen;
            // All bits set stands for no lightmap. The value packs two 16-bit halves, and
            // 0xFFFF0003, with 3 in the low half, already counts as lightmapped in the pass tests.
            object.lightmapIndices = 0xFFFFFFFFu;
            // Sort distances are negative, so the larger number is the nearer object. The value is
            // minus the square of the 5 units along the view.
            object.distance = -25.0F;
            object.distanceAlongView = 5.0F;
            // This is the address of the list's element, not of the local node, so later changes
            // to visibleRecords are seen through the object.
            object.visibleNode = &results.visibleRecords.back();
            object.shader = material.GetShader();
            object.layeringKey = 0x80008000u;
            objects.push_back(object);
            return int(objects.size()) - 1;
        }

        // Appends to the lights already in the list, and a light's position there is the index
        // that the per-object lists refer to. The lights cover the whole screen and lie inside the
        // shadow range unless a test changes them afterwards.
        void AddLights(const std::vector<ForwardLoopLightSetup>& setups)
        {
            for (const ForwardLoopLightSetup& setup : setups)
            {
                SharedLightData* data = new SharedLightData();
                data->m_Type = setup.type;
                data->m_Range = 10.0F;
                data->m_Intensity = 1.0F;
                data->m_Color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
                data->m_RenderMode = setup.renderMode;
                // A shadow type of 0 means that the light casts none.
                data->m_Shadows.m_Type = setup.shadows ? 1 : 0;
                data->m_HasCookie = setup.cookie != nullptr;
                data->m_Cookie = setup.cookie;
                data->Precalc();
                ActiveLight light;
                light.lightData = data;
                light.lightType = setup.type;
                light.renderMode = setup.renderMode;
                light.insideShadowRange = true;
                light.onScreen = true;
                light.screenRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
                // Only the very first light can become the main light, and only if it is
                // directional. A directional light later in the list is an additional one, so a
                // test that wants a main light has to name it first.
                if (results.activeLights.lights.empty() && setup.type == kLightDirectional)
                    results.activeLights.hasMainLight = true;
                results.activeLights.lights.push_back(light);
            }
        }

        // Every node is lit by every light, in list order.
        void LightEveryNode()
        {
            // Builds the offsets anew, one per node and one more for the end. Node n owns the
            // entries from offset n up to offset n + 1. With two nodes and three lights the
            // offsets are 0, 3 and 6.
            results.perObjectLightOffsets.clear();
            results.perObjectLights.clear();
            for (size_t node = 0; node < results.visibleRecords.size(); ++node)
            {
                results.perObjectLightOffsets.push_back(uint32_t(results.perObjectLights.size()));
                // The second value falls with the index, 10 then 9 then 8, so the list runs from
                // the strongest light to the weakest.
                for (size_t light = 0; light < results.activeLights.lights.size(); ++light)
                    results.perObjectLights.push_back(CulledLight{int32_t(light), 10.0F - float(light)});
            }
            // The closing offset ends the last node's range. Without it that node counts as having
            // no lights.
            results.perObjectLightOffsets.push_back(uint32_t(results.perObjectLights.size()));
        }

        // "<light mode>[F][M]" per record: F first pass of its object, M the
        // object has several.
        static std::string Describe(const dynamic_array<RenderPassData>& records)
        {
            // The modes show up as numbers: 0 for a pass without a light mode, 1 for Vertex, 2 for
            // VertexLM, 4 for ForwardBase and 5 for ForwardAdd. "4FM 5M" is thus one object with a
            // base pass followed by an additive pass.
            std::string text;
            for (const RenderPassData& record : records)
            {
                text += text.empty() ? "" : " ";
                text += std::to_string(record.GetLightMode());
                if (record.data & RenderPassData::kFirstPassOfObject)
                    text += "F";
                if (record.data & RenderPassData::kObjectHasMultiplePasses)
                    text += "M";
            }
            return text;
        }

        // The blocks lie packed in one buffer and differ in size with their light counts, so an
        // object finds its own through an offset and not by its index. The reference points into
        // the loop's buffer and must not be used after the loop is gone.
        const ForwardLightsBlock& BlockOf(const ForwardShaderRenderLoop& loop, int object)
        {
            return GetForwardLightsBlock(loop.m_LightBlocks, size_t(loop.m_LightBlockOffsets[object]));
        }

        // Has to stay declared before the device reference below, which binds to a member of it.
        // Members are initialised in the order of their declaration.
        materialtest::MaterialFixture shaders;
        GfxDeviceRecording& device = shaders.device;
        Camera* camera = nullptr;
        CullResults results;
        ShadowCullData shadowCullData;
        RenderLoopContext context;
        ForwardPrepareSettings settings;
        std::vector<std::unique_ptr<LoggingRenderer> > renderers;
        RenderObjectDataContainer objects;
        static GfxDeviceRecording* s_Device;
    };
    GfxDeviceRecording* ForwardLoopFixture::s_Device = nullptr;

    // Stands in for the job system in the sort template. Each job runs to its end inside
    // ScheduleJob, so a sort has finished when it returns, and CompleteFence has nothing to wait
    // for.
    struct CountingScheduler
    {
        struct Fence
        {
        };
        // The scheduler is used as a type with static functions, so the count is shared by its
        // users and has to be set to 0 before a sort is measured.
        static std::atomic<int> scheduled;
        static void ScheduleJob(Fence&, void (*job)(void*), void* userData)
        {
            ++scheduled;
            job(userData);
        }
        static void CompleteFence(Fence&) {}
    };
    std::atomic<int> CountingScheduler::scheduled{0};

    // Objects whose keys the sorter reads, one pass record each.
    struct SortFixture
    {
        SortFixture() : objects(kMemTempAlloc), records(kMemTempAlloc) {}

        // Adds an object together with one record that points to it. The returned reference goes
        // stale when the next Add makes the list grow, so callers finish their changes first. Two
        // passes made here are two objects, even when their keys agree.
        RenderObjectData& Add(uint32_t passData = RenderPassData::kFirstPassOfObject, uint16_t passIndex = 0)
        {
            // Fields that are not set below are zero, so two added objects tie on those keys until
            // a test changes one of them.
            RenderObjectData object = {};
            object.queueIndex = 2000;
            object.distance = -10.0F;
            object.layeringKey = 0x80008000u;
            objects.push_back(object);
            RenderPassData record = {};
            record.objectIndex = int32_t(objects.size()) - 1;
            record.passIndex = passIndex;
            record.data = passData;
            records.push_back(record);
            return objects.back();
        }

        RenderObjectDataContainer objects;
        dynamic_array<RenderPassData> records;
    };
}

namespace
{
    // A light block with room for its light pointers right behind it.
    struct BlockWithLights
    {
        ForwardLightsBlock block = {};
        // The block has no pointer to its lights; they are found right behind it in memory. The
        // array has to be the next member, and there is room for four lights, pixel and vertex
        // lights together.
        const ActiveLight* lights[4] = {};

        // The pixel lights fill the first slots and the vertex lights follow without a gap. With
        // one of each, slot 0 is the pixel light and slot 1 the vertex light, which the two counts
        // in the block tell apart.
        BlockWithLights(const ActiveLight* main, std::vector<const ActiveLight*> pixel, std::vector<const ActiveLight*> vertex)
        {
            block.mainLight = main;
            block.addLightCount = int32_t(pixel.size());
            block.vertexLightCount = int32_t(vertex.size());
            // A fade of 1 keeps the last light at full strength.
            block.lastAddLightFade = 1.0F;
            block.lastVertexLightFade = 1.0F;
            int slot = 0;
            for (const ActiveLight* light : pixel)
                lights[slot++] = light;
            for (const ActiveLight* light : vertex)
                lights[slot++] = light;
        }
    };
    // If padding ever came between the two members, the comparison would read it as light
    // pointers. This stops the build instead.
    static_assert(offsetof(BlockWithLights, lights) == sizeof(ForwardLightsBlock), "lights follow the block");
}

namespace ForwardLoopPassSequence
{
    // The loop's top-level device calls as letters: P a pass set up, V values
    // sent to the bound pass, R a light's scissor, D the scissor test off.
    std::string PassSequenceOf(const GfxDeviceRecording& device)
    {
        std::string sequence;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
        {
            // Calls recorded inside another call have a depth above 0. Counting them as well would
            // put letters into the sequence that the loop did not issue itself.
            if (entry.depth != 0)
                continue;
            const std::string operation = entry.operation;
            if (operation == "SetShadersThreadable")
                sequence += 'P';
            else if (operation == "SetShaderPropertiesCopied")
                sequence += 'V';
            else if (operation == "SetScissorRect")
                sequence += 'R';
            else if (operation == "DisableScissor")
                sequence += 'D';
        }
        return sequence;
    }
}

namespace ForwardLoopLightValues
{
    // One additive draw as the device held it: the light's position, its
    // matrix and the scissor.
    struct AddLightDraw
    {
        // The values are copies, because the device overwrites its own with the next light.
        std::string renderer;
        Vector4f position;
        Matrix4x4f matrix;
        RectInt scissor;
    };

    // Notes the light values of every draw with a local light's position
    // (w 1); the base passes carry the directional light's (w 0).
    class LightReadingRenderer : public LoggingRenderer
    {
    public:
        // Keeps a reference to the caller's list, which therefore has to outlive the renderer.
        LightReadingRenderer(std::vector<AddLightDraw>& draws, const std::string& name)
            : LoggingRenderer(gForwardLoopLog, name, false), m_Draws(draws), m_Name(name)
        {}
        void Render(int subset, const ChannelAssigns& channels) override
        {
            // The usual log line is written as well, so this renderer can replace a plain one in a
            // test.
            LoggingRenderer::Render(subset, channels);
            GfxDevice& device = *GetGfxDevice();
            const BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
            // The values are read during the draw, which is the one moment when they have to
            // belong to the light being drawn.
            const Vector4f& position = builtins.GetVectorParam(kShaderVecWorldSpaceLightPos0);
            if (position.w == 1.0F)
                m_Draws.push_back(
                    {m_Name, position, builtins.GetMatrixParam(kShaderMatLightMatrix0), device.GetScissorRect()});
        }

    private:
        std::vector<AddLightDraw>& m_Draws;
        std::string m_Name;
    };
}

SUITE(ForwardShaderRenderLoopTests)
{
    // Each row builds one shader and one set of lights, prepares a single object, and compares the
    // pass records it got.
    TEST_FIXTURE(ForwardLoopFixture, Prepare_ChoosesSubShaderAndPasses_ByPathAndLights)
    {
        struct Row
        {
            const char* name;
            std::vector<std::vector<const char*> > subShaders;
            std::vector<ForwardLoopLightSetup> lights;
            bool vertexLitPath;
            const char* expected;
            uint32_t lightmapIndices = 0xFFFFFFFFu;
        };
        const ForwardLoopLightSetup mainLight = {kLightDirectional, kLightRenderModeAuto, false};
        const ForwardLoopLightSetup pointLight = {kLightPoint, kLightRenderModeImportant, false};
        // In the second row the main light takes the base pass and the point light adds an
        // additive one, so both records carry M and only the first carries F. On the vertex-lit
        // path a shader without a vertex sub-shader leaves no record at all. The last two rows
        // share a shader and differ only in the lightmap value, which picks between the Vertex and
        // the VertexLM pass.
        const Row rows[] = {
            {"main light only: no add pass", {{"ForwardBase", "ForwardAdd"}}, {mainLight}, false, "4F"},
            {"an extra pixel light: base and add", {{"ForwardBase", "ForwardAdd"}}, {mainLight, pointLight}, false, "4FM 5M"},
            {"unlit pass with a base pass", {{nullptr, "ForwardBase"}}, {}, false, "0FM 4M"},
            {"no forward sub-shader: vertex lit", {{"Vertex"}}, {mainLight, pointLight}, false, "1F"},
            {"vertex-lit path takes the vertex sub-shader", {{"ForwardBase"}, {"Vertex"}}, {pointLight}, true, "1F"},
            {"neither: dropped", {{"ForwardBase"}}, {pointLight}, true, ""},
            {"vertex lit, not lightmapped", {{"Vertex", "VertexLM"}}, {}, true, "1F"},
            {"vertex lit, lightmapped", {{"Vertex", "VertexLM"}}, {}, true, "2F", 0xFFFF0003u},
        };
        for (const Row& row : rows)
        {
            // The three lists belong to the fixture, so they are emptied for each row. Otherwise
            // object 0 would still be that of the first row.
            results.activeLights.Reset();
            results.visibleRecords.clear();
            objects.clear();
            AddLights(row.lights);
            AddObject(*Material(ShaderOf(row.subShaders)), Renderer("a"));
            // Has to happen before PrepareObjects, which picks the vertex-lit pass by this value.
            objects[0].lightmapIndices = row.lightmapIndices;
            LightEveryNode();
            settings.vertexLitPath = row.vertexLitPath;
            ForwardShaderRenderLoop loop(context, objects);
            loop.PrepareObjects(results.activeLights, settings);
            CHECK_EQUAL(row.expected, Describe(loop.m_PassData));
            if (row.expected != Describe(loop.m_PassData))
                printf("  row: %s\n", row.name);
        }
    }

    // A renderer keeps a reflection sample of its own only while it reads
    // probes and a cube slot covers it; without slots every object takes the
    // default sample.
    TEST_FIXTURE(ForwardLoopFixture, Prepare_KeepsAReflectionSample_OnlyForAReadingRendererUnderACubeSlot)
    {
        // The second row keeps the probe and changes only the usage, and the third keeps the usage
        // and drops the probe, so each condition is seen to fail by itself.
        struct Row
        {
            const char* name;
            bool cubeProbe;
            int usage;
            bool ownSample;
        };
        const Row rows[] = {
            {"a cube probe over a renderer that blends probes", true, kProbeUsageBlend, true},
            {"a cube probe over a renderer that reads none", true, kProbeUsageNone, false},
            {"no probe: the default sample", false, kProbeUsageBlend, false},
        };
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase"}}));
        for (const Row& row : rows)
        {
            // The manager is rebuilt for each row, so a row without a probe does not find one that
            // an earlier row registered.
            ReflectionProbes::CleanupClass();
            ReflectionProbes::InitializeClass();
            Norvo::GameObject* probeObject = nullptr;
            Cubemap* cube = nullptr;
            if (row.cubeProbe)
            {
                probeObject = NewTestObject<Norvo::GameObject>(false);
                std::string error;
                AddComponent(*probeObject, Transform::kClassID, nullptr, &error);
                // The probe stands at the centre of the object's box. Its own box is 4 wide, from
                // -2 to 2 and from z -7 to -3, and so holds the whole object, which reaches 1 unit
                // to each side.
                probeObject->GetTransformPtr()->SetPosition(Vector3f(0.0F, 0.0F, -5.0F));
                ReflectionProbe* probe =
                    static_cast<ReflectionProbe*>(AddComponent(*probeObject, ReflectionProbe::kClassID, nullptr, &error));
                probe->SetMode(ReflectionProbe::kProbeBaked);
                probe->SetBoxSize(Vector3f(4.0F, 4.0F, 4.0F));
                cube = NewTestObject<Cubemap>(true);
                cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0);
                probe->SetBakedTexture(PPtr<Texture>(cube));
                probeObject->Activate();
            }
            // Comes after the probe is active and before the loop prepares, so that the samples
            // include this row's probe.
            GetReflectionProbes().UpdateSampleData();
            results.activeLights.Reset();
            results.visibleRecords.clear();
            objects.clear();
            LoggingRenderer& renderer = Renderer("a");
            renderer.SetReflectionProbeUsage(row.usage);
            AddObject(*material, renderer);
            LightEveryNode();
            ForwardShaderRenderLoop loop(context, objects);
            loop.PrepareObjects(results.activeLights, settings);
            // REQUIRE ends the test on a failure, which keeps the next line from reading an
            // element of an empty list.
            REQUIRE CHECK_EQUAL(1u, loop.m_RendererData.size());
            const int32_t index = loop.m_RendererData[0].reflectionSampleIndex;
            // A negative index means that the object uses the default sample; 0 and above point
            // into the loop's own samples.
            CHECK_EQUAL(row.ownSample, index >= 0);
            if (row.ownSample != (index >= 0))
                printf("  row: %s\n", row.name);
            // Having an index is not enough: the sample behind it must hold the cube of this row's
            // probe.
            if (row.ownSample && index >= 0)
                CHECK_EQUAL(cube->GetTextureID().m_ID, loop.m_ReflectionSamples[size_t(index)].first.texture.m_ID);
            // The probe has to go before the next row tears the manager down.
            if (probeObject != nullptr)
                DestroyObjectHighLevel(probeObject);
        }
        // A fresh manager, as the start-up leaves one, for the suites after.
        ReflectionProbes::CleanupClass();
        // Leaves the manager initialised, since other suites in the same process rely on it.
        ReflectionProbes::InitializeClass();
    }

    // Prepares the same object and lights twice, first on the forward path and then on the
    // vertex-lit one. The first part proves that the scene would yield a shadow light and pixel
    // lights, so their absence later comes from the path alone.
    TEST_FIXTURE(ForwardLoopFixture, VertexLitPath_PreparesNoShadowLight_AndNoPixelLights)
    {
        AddLights({{kLightDirectional, kLightRenderModeAuto, true},
                   {kLightPoint, kLightRenderModeImportant, true},
                   {kLightPoint, kLightRenderModeImportant, true}});
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase", "ForwardAdd"}, {"Vertex"}}));
        AddObject(*material, Renderer("a"));
        LightEveryNode();

        // The forward path as the contrast: the shadowed main light and two pixel lights.
        {
            ForwardShaderRenderLoop loop(context, objects);
            // The directional light is first in the list and casts shadows, so it is returned as
            // the main shadow light. The two points remain as additive lights, which is within the
            // limit of 4 set by the fixture.
            CHECK_EQUAL(&results.activeLights.lights[0], loop.PrepareObjects(results.activeLights, settings));
            CHECK_EQUAL(2, BlockOf(loop, 0).addLightCount);
            // The first loop chose the forward sub-shader. Without this reset the second loop
            // would start from that choice and not look for the vertex one.
            objects[0].subShaderIndex = kSubShaderNotChosen;
        }

        results.sceneCullParameters.renderPath = kRenderPathVertexLit;
        // The second argument is true for the opaque list, so the missing shadows are due to the
        // render path and not to the list.
        ForwardPrepareSettings vertexSettings = CalculateForwardPrepareSettings(context, true);
        CHECK(vertexSettings.vertexLitPath);
        CHECK(!vertexSettings.canDoShadows);
        CHECK_EQUAL(0, vertexSettings.lightParams.pixelLightCount);

        ForwardShaderRenderLoop loop(context, objects);
        CHECK(loop.PrepareObjects(results.activeLights, vertexSettings) == nullptr);
        CHECK(loop.m_MainShadowMap.light == nullptr);
        CHECK_EQUAL(0u, loop.m_AdditionalShadowMaps.size());
        const ForwardLightsBlock& block = BlockOf(loop, 0);
        CHECK(block.mainLight == nullptr);
        CHECK_EQUAL(0, block.addLightCount);
        // With no main light and no pixel lights, the directional light and both points end up as
        // vertex lights: three in total.
        CHECK_EQUAL(3, block.vertexLightCount);
        CHECK_EQUAL("1F", Describe(loop.m_PassData));
    }

    // The light list may be absent or too short for the nodes. A node whose range has no end
    // offset must be treated as unlit and not read past the end.
    TEST_FIXTURE(ForwardLoopFixture, NodesWithoutLightOffsets_HaveNoLights)
    {
        AddLights({{kLightPoint, kLightRenderModeImportant, false}, {kLightPoint, kLightRenderModeAuto, false}});
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase", "ForwardAdd"}}));
        AddObject(*material, Renderer("a"));
        AddObject(*material, Renderer("b"));
        // No offsets at all, then offsets that stop short of the second node.
        for (size_t offsetCount : {size_t(0), size_t(2)})
        {
            results.perObjectLights.clear();
            results.perObjectLightOffsets.clear();
            if (offsetCount == 2)
            {
                // Two offsets, 0 and 1, describe the first node only, which gets light 0. The
                // second node would start at offset 1 but has no end offset behind it.
                results.perObjectLights.push_back(CulledLight{0, 5.0F});
                results.perObjectLightOffsets.push_back(0);
                results.perObjectLightOffsets.push_back(1);
            }
            for (RenderObjectData& object : objects)
                object.subShaderIndex = kSubShaderNotChosen;
            ForwardShaderRenderLoop loop(context, objects);
            loop.PrepareObjects(results.activeLights, settings);
            CHECK_EQUAL(offsetCount == 2 ? 1 : 0, BlockOf(loop, 0).addLightCount);
            // Neither count can be negative, so a sum of 0 means that both are 0.
            CHECK_EQUAL(0, BlockOf(loop, 1).addLightCount + BlockOf(loop, 1).vertexLightCount);
            // With two offsets, object a has a base and an additive pass while b keeps its base
            // pass alone. With no offsets both are left with the base pass, which is drawn even
            // without lights.
            CHECK_EQUAL(offsetCount == 2 ? "4FM 5M 4F" : "4F 4F", Describe(loop.m_PassData));
        }
    }

    TEST(Sort_JobCountGrowsWithRecordCount_AndTheResultIsOrdered)
    {
        struct Row
        {
            int records;
            int maxJobs;
        };
        // The sizes sit on either side of the steps: 63 records are sorted without a job and 64
        // may use one, 511 may use three and 512 four. 4000 records show that the number stays at
        // four.
        const Row rows[] = {{63, 0}, {64, 1}, {511, 3}, {512, 4}, {4000, 4}};
        // The fixed seed gives the same distances on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (const Row& row : rows)
        {
            SortFixture sort;
            // There are only 1000 distinct distances, so the largest row is certain to contain
            // ties.
            for (int i = 0; i < row.records; ++i)
                sort.Add().distance = -float(random() % 1000);
            // The counter is shared and still holds the count of the row before.
            CountingScheduler::scheduled = 0;
            CountingScheduler::Fence fence;
            SortRenderPassData<CountingScheduler>(sort.records, sort.objects.data(), true, false, fence);
            // One more for the clean-up job of a sort with job slots.
            const int jobs = CountingScheduler::scheduled - (row.maxJobs > 0 ? 1 : 0);
            // The number is an upper bound. How many jobs are really started depends on how the
            // partitions fall, so only the row with 0 is checked exactly.
            CHECK(jobs <= row.maxJobs);
            if (row.maxJobs == 0)
                CHECK_EQUAL(0, jobs);
            // Sorted is judged by the same comparison and with the same front-to-back setting as
            // the sort used; a different setting could reject a correct result. Ties may stand in
            // either order.
            CHECK(std::is_sorted(sort.records.begin(), sort.records.end(),
                                 RenderObjectSorter<true>{sort.objects.data(), false}));
        }
    }

    // The two passes of an object have the same distance here, so only the first-pass flag can
    // keep them apart. Each layer must show its three first passes before any second pass, and the
    // first layer must be finished before the next one starts.
    TEST(Sort_FirstPassesComeBeforeSecondPasses_WithinALayerKeyAndQueue)
    {
        SortFixture sort;
        const uint32_t multiple = RenderPassData::kObjectHasMultiplePasses;
        for (int i = 0; i < 6; ++i)
        {
            // The smaller key sorts first, so layer 0x80008000, written as a, comes before
            // 0x80018000, written as b.
            const uint32_t layer = i < 3 ? 0x80008000u : 0x80018000u;
            sort.Add(RenderPassData::kFirstPassOfObject | multiple, 0).layeringKey = layer;
            sort.objects.back().distance = -float(i);
            sort.Add(multiple, 1).layeringKey = layer;
            sort.objects.back().distance = -float(i);
        }
        // The second round sorts records that the first has already put in order, and must arrive
        // at the same text.
        for (bool frontToBack : {false, true})
        {
            QSortMTInlineScheduler::Fence fence;
            SortRenderPassData<QSortMTInlineScheduler>(sort.records, sort.objects.data(), true, frontToBack, fence);
            std::string order;
            for (const RenderPassData& record : sort.records)
                order += (sort.objects[record.objectIndex].layeringKey == 0x80008000u ? "a" : "b") +
                         std::string(record.data & RenderPassData::kFirstPassOfObject ? "1" : "2");
            CHECK_EQUAL("a1a1a1a2a2a2b1b1b1b2b2b2", order);
        }
    }

    // Checks each key against the one that follows it. The second record gets a better value for
    // the key under test and the first a better value for the next key. In the queue row the
    // second has queue 1999 and the first has the first-pass flag; if the flag were compared
    // before the queue, the first would win and the row would fail.
    TEST(Sort_KeysDecideInTheirOrder_ForBothLists)
    {
        typedef std::function<void(RenderObjectData&, RenderPassData&)> Change;
        const Change kNone = [](RenderObjectData&, RenderPassData&) {};
        // One below the common 0x80008000, the smallest step by which a layer key can win.
        const Change layer = [](RenderObjectData& o, RenderPassData&) { o.layeringKey = 0x80007FFFu; };
        const Change queue = [](RenderObjectData& o, RenderPassData&) { o.queueIndex = 1999; };
        const Change firstPass = [](RenderObjectData&, RenderPassData& r) { r.data |= RenderPassData::kFirstPassOfObject; };
        const Change near = [](RenderObjectData& o, RenderPassData&) { o.distance = -1.0F; };
        const Change far = [](RenderObjectData& o, RenderPassData&) { o.distance = -100.0F; };
        const Change lightmap = [](RenderObjectData& o, RenderPassData&) { o.lightmapIndices = 0; };
        const Change staticBatch = [](RenderObjectData& o, RenderPassData&) { o.staticBatchIndex = 3; };
        const Change passIndex = [](RenderObjectData&, RenderPassData& r) { r.passIndex = 0; };
        // Opaque records compare the priority as unsigned, where -1 becomes the largest value and
        // wins over 1. Transparent records compare it signed, where the 0 below wins.
        const Change bigPriority = [](RenderObjectData& o, RenderPassData&) { o.sortPriority = -1; };
        const Change smallPriority = [](RenderObjectData& o, RenderPassData&) { o.sortPriority = 0; };
        const Change materialSlot = [](RenderObjectData& o, RenderPassData&) { o.materialIndex = 0; };
        struct Row
        {
            const char* name;
            bool opaque;
            bool frontToBack;
            // The second record wins one key, the first the key after it.
            Change second;
            Change first;
            bool secondFirst;
        };
        // The fifth row is the only one that expects the first record to win. Without front to
        // back there is no coarse distance key, so the lightmap value of the first record decides
        // before the nearer second one is considered. The same two changes with front to back give
        // the opposite result in the row above it.
        const Row rows[] = {
            {"layer key", true, true, layer, queue, true},
            {"queue", true, true, queue, firstPass, true},
            {"opaque: first pass", true, true, firstPass, near, true},
            {"opaque: coarse distance", true, true, near, lightmap, true},
            {"opaque: no coarse key without front to back", true, false, near, lightmap, false},
            {"opaque: lightmap indices", true, false, lightmap, staticBatch, true},
            {"opaque: static batch, larger first", true, false, staticBatch, passIndex, true},
            {"opaque: pass index", true, false, passIndex, near, true},
            {"opaque: distance, nearer first", true, false, near, bigPriority, true},
            {"opaque: priority as unsigned, larger first", true, false, bigPriority, kNone, true},
            {"transparent: distance, farther first", false, true, far, smallPriority, true},
            {"transparent: priority, smaller first", false, true, smallPriority, materialSlot, true},
            {"transparent: material slot", false, true, materialSlot, firstPass, true},
            {"transparent: first pass", false, true, firstPass, lightmap, true},
            {"transparent: lightmap indices", false, true, lightmap, passIndex, true},
        };
        for (const Row& row : rows)
        {
            SortFixture sort;
            for (int i = 0; i < 2; ++i)
            {
                // The common values leave room for each change to win: no first-pass flag, pass
                // index 1, priority 1, material slot 1, lightmap value 2 and static batch 1. With
                // zeros, a change that sets a field to 0 would do nothing.
                RenderObjectData& object = sort.Add(0, 1);
                object.sortPriority = 1;
                object.materialIndex = 1;
                object.lightmapIndices = 2;
                object.staticBatchIndex = 1;
            }
            row.second(sort.objects[1], sort.records[1]);
            row.first(sort.objects[0], sort.records[0]);
            // Asks the comparison directly instead of sorting, so the answer depends on these two
            // records alone.
            const bool secondFirst =
                row.opaque ? RenderObjectSorter<true>{sort.objects.data(), row.frontToBack}(sort.records[1], sort.records[0])
                           : RenderObjectSorter<false>{sort.objects.data(), row.frontToBack}(sort.records[1], sort.records[0]);
            CHECK_EQUAL(row.secondFirst, secondFirst);
            if (row.secondFirst != secondFirst)
                printf("  row: %s\n", row.name);
            if (row.opaque)
            {
                // The opaque list can also be sorted on keys gathered per object, so the same pair
                // goes through that comparison too. A new or changed opaque key has to be put into
                // both, or the two sorts drift apart.
                const OpaqueSortKey keys[2] = {MakeOpaqueSortKey(sort.objects[0], row.frontToBack),
                                               MakeOpaqueSortKey(sort.objects[1], row.frontToBack)};
                const bool keyedSecondFirst = OpaqueKeySorter{keys}(sort.records[1], sort.records[0]);
                CHECK_EQUAL(row.secondFirst, keyedSecondFirst);
                if (row.secondFirst != keyedSecondFirst)
                    printf("  keyed row: %s\n", row.name);
            }
        }
    }

    // Objects drawn from small sets of every key (shaders and materials
    // included, one of each missing), so that records tie on any prefix of
    // the keys: sorting on the gathered keys must give the very order of the
    // object comparison.
    TEST_FIXTURE(ForwardLoopFixture, OpaqueSort_OnGatheredKeys_GivesTheOrderOfTheObjectComparison)
    {
        Norvo::Material* first = Material(ShaderOf({{"ForwardBase"}}));
        Norvo::Material* second = Material(ShaderOf({{"ForwardBase", "ForwardAdd"}}));
        // Shares the shader of the first material, so some pairs differ in the material but not in
        // the shader.
        Norvo::Material* third = shaders.MakeMaterial(*first->GetShader());
        // The null entries make the key gathering cope with objects that have no material or no
        // shader.
        Norvo::Material* const materials[] = {first, second, third, nullptr};
        Shader* const shaderChoices[] = {first->GetShader(), second->GetShader(), nullptr};
        // Repeated values make ties more frequent. The negative zero has a different bit pattern
        // from zero although the two compare equal, which matters to a key built from bits.
        const float distances[] = {-1.0F, -3.5F, -3.5F, -300.0F, -0.0F};
        const int32_t staticBatches[] = {0, 0, 7, -2};
        const int16_t priorities[] = {0, 1, -1};
        const uint32_t lightmaps[] = {0xFFFFu, 0x10002u};
        std::mt19937 random(11);
        // Takes the array by reference, so std::size knows its length.
        const auto pick = [&random](const auto& choices) { return choices[random() % std::size(choices)]; };
        SortFixture sort;
        for (int i = 0; i < 600; ++i)
        {
            const uint32_t passData = (random() % 2 ? uint32_t(RenderPassData::kFirstPassOfObject) : 0u);
            RenderObjectData& object = sort.Add(passData, uint16_t(random() % 2));
            object.layeringKey = random() % 4 ? 0x80008000u : 0x80018000u;
            // A negative queue has to sort before 2000. A key that took the queue as unsigned
            // would put it last.
            object.queueIndex = int16_t(random() % 3 ? 2000 : -5);
            object.distance = pick(distances);
            object.lightmapIndices = pick(lightmaps);
            object.staticBatchIndex = pick(staticBatches);
            object.material = pick(materials);
            object.shader = pick(shaderChoices);
            object.sortPriority = pick(priorities);
        }
        for (bool frontToBack : {false, true})
        {
            // Both sorts start from copies in the same order, so a difference in the results comes
            // from the comparison and not from the input.
            dynamic_array<RenderPassData> expected(sort.records);
            QSortMTInlineScheduler::Fence fence;
            SortRenderPassData<QSortMTInlineScheduler>(expected, sort.objects.data(), true, frontToBack, fence);
            dynamic_array<RenderPassData> keyed(sort.records);
            dynamic_array<OpaqueSortKey> keys(kMemTempAlloc);
            QSortMTInlineScheduler::Fence keyedFence;
            SortRenderPassData<QSortMTInlineScheduler>(keyed, sort.objects, true, frontToBack, keys, keyedFence);
            // The keys are gathered per object and not per record, since the passes of one object
            // share them.
            CHECK_EQUAL(sort.objects.size(), keys.size());
            // Each record has an object of its own, so equal object indices mean equal records.
            // The scan stops at the first mismatch, and a failure therefore reports the place
            // where the orders part.
            size_t firstDifference = 0;
            while (firstDifference < expected.size() && expected[firstDifference].objectIndex == keyed[firstDifference].objectIndex)
                ++firstDifference;
            CHECK_EQUAL(expected.size(), firstDifference);
        }
    }

    // A remembered order stands in for the sort only while it still sorts
    // this frame's records: any change to a key, a record or the order
    // itself gives the order of the object comparison.
    TEST_FIXTURE(ForwardLoopFixture, OpaqueSort_TakesARememberedOrder_OnlyWhileItStillSorts)
    {
        Norvo::Material* first = Material(ShaderOf({{"ForwardBase"}}));
        Norvo::Material* second = shaders.MakeMaterial(*first->GetShader());
        using Records = dynamic_array<RenderPassData>;
        using Order = dynamic_array<uint64_t>;
        // The change runs after the order was remembered and may touch the objects, the new
        // records or the order itself. The flag tells whether the sort may still take the
        // remembered order.
        struct Row
        {
            const char* name;
            std::function<void(SortFixture&, Records&, Order&)> change;
            bool reused;
        };
        // Object 3 at -4 sorts behind objects 1 and 4 at -2; moved to -0.5 it has to pass them, so
        // the old order no longer holds. The last row forges an entry: the object index sits above
        // the low 16 bits, and with six objects the value 6 shifted by 16 names one past the end.
        // It has to be rejected before anything is read through it.
        const Row rows[] = {
            {"nothing changed", [](SortFixture&, Records&, Order&) {}, true},
            {"an object came nearer", [](SortFixture& sort, Records&, Order&) { sort.objects[3].distance = -0.5F; },
             false},
            // Object 5 sorts between 0 and 2 by distance, so either way of
            // ordering the two materials moves it.
            {"an object changed material",
             [second](SortFixture& sort, Records&, Order&) { sort.objects[5].material = second; }, false},
            {"two remembered entries swapped",
             [](SortFixture&, Records&, Order& order) { std::swap(order[1], order[4]); }, false},
            {"a record fewer", [](SortFixture&, Records& records, Order&) { records.pop_back(); }, false},
            {"a pass nobody remembers",
             [](SortFixture&, Records& records, Order&) { records[2].passIndex = uint16_t(records[2].passIndex + 5); },
             false},
            {"an entry for an object beyond the list",
             [](SortFixture& sort, Records&, Order& order) { order[0] = uint64_t(sort.objects.size()) << 16; }, false},
        };
        for (const Row& row : rows)
        {
            SortFixture sort;
            // Objects 1 and 4 tie at -2, so the remembered order also has to hold for records with
            // equal distances.
            const float distances[] = {-9.0F, -2.0F, -30.0F, -4.0F, -2.0F, -16.0F};
            for (float distance : distances)
            {
                RenderObjectData& object = sort.Add();
                object.distance = distance;
                object.material = first;
                object.shader = first->GetShader();
            }
            // Object 5 has a second pass.
            RenderPassData later = sort.records.back();
            // The second pass has no first-pass flag, and that flag is compared before the
            // distance, so this record sorts behind the six first passes.
            later.passIndex = 1;
            later.data = 0;
            sort.records.push_back(later);
            // Sorting a copy leaves sort.records in the order of gathering, from which the next
            // frame starts again.
            Records records(sort.records);
            dynamic_array<OpaqueSortKey> keys(kMemTempAlloc);
            QSortMTInlineScheduler::Fence fence;
            SortRenderPassData<QSortMTInlineScheduler>(records, sort.objects, true, true, keys, fence);
            Order order(kMemTempAlloc);
            // Comes after the sort, because it is the sorted records that are remembered.
            RememberPassOrder(records, order);

            Records next(sort.records);
            // Has to come before the copy below, so that the expected order is worked out from the
            // changed records too.
            row.change(sort, next, order);
            Records expected(next);
            QSortMTInlineScheduler::Fence expectedFence;
            SortRenderPassData<QSortMTInlineScheduler>(expected, sort.objects.data(), true, true, expectedFence);
            QSortMTInlineScheduler::Fence nextFence;
            // The result is true only if the remembered order was taken over. In either case the
            // records must come out sorted.
            const bool reused = SortRenderPassData<QSortMTInlineScheduler>(next, sort.objects, true, true, keys,
                                                                           nextFence, &order);
            // Written as "object.pass", so the two records of object 5 read 5.0 and 5.1 and can be
            // told apart.
            std::string expectedOrder, sortedOrder;
            for (size_t i = 0; i < expected.size(); ++i)
            {
                expectedOrder += std::to_string(expected[i].objectIndex) + "." + std::to_string(expected[i].passIndex) +
                                 " ";
                sortedOrder += std::to_string(next[i].objectIndex) + "." + std::to_string(next[i].passIndex) + " ";
            }
            CHECK_EQUAL(expectedOrder, sortedOrder);
            CHECK_EQUAL(row.reused, reused);
            if (expectedOrder != sortedOrder || row.reused != reused)
                printf("  row: %s\n", row.name);
        }
    }

    // Frames of one camera's loop: each frame draws in the order of its own
    // objects, whatever the frame before drew.
    TEST_FIXTURE(ForwardLoopFixture, Frames_DrawInTheirOwnOrder_AfterTheOrderOfTheFrameBefore)
    {
        // The loop object stays the same for all frames of the test, so what one frame leaves in
        // it is there for the next.
        RenderLoop cameraLoop(*camera);
        context.m_RenderLoop = &cameraLoop;
        Norvo::Material* first = Material(ShaderOf({{"ForwardBase"}}));
        Norvo::Material* second = shaders.MakeMaterial(*first->GetShader());
        // The smaller ID draws first.
        if (second->GetInstanceID() < first->GetInstanceID())
            std::swap(first, second);
        AddObject(*first, Renderer("a"));
        AddObject(*second, Renderer("b"));
        AddObject(*second, Renderer("c"));
        const auto frame = [&] {
            gForwardLoopLog.clear();
            // Dynamic batching is switched off by the fourth argument. Otherwise b and c, which
            // share a material, could be drawn as one batch and the log would not show them
            // singly.
            DoForwardShaderRenderLoop(context, objects, true, true, results.activeLights, false, 0);
            std::string draws;
            for (const std::string& line : gForwardLoopLog)
                draws += (draws.empty() ? "" : " ") + line;
            return draws;
        };
        // The first frame has nothing before it, and the second repeats it unchanged. Both must
        // give the same order.
        CHECK_EQUAL("a.Render(0) b.Render(0) c.Render(0)", frame());
        CHECK_EQUAL("a.Render(0) b.Render(0) c.Render(0)", frame());
        // Now b holds the material that draws first, so it has to move ahead of a. The frame after
        // that repeats the new order.
        objects[0].material = second;
        objects[1].material = first;
        CHECK_EQUAL("b.Render(0) a.Render(0) c.Render(0)", frame());
        CHECK_EQUAL("b.Render(0) a.Render(0) c.Render(0)", frame());
        // The list is now shorter than the one drawn before, so no draw for c may come over from
        // the earlier frame.
        objects.pop_back();
        CHECK_EQUAL("b.Render(0) a.Render(0)", frame());
        // The camera loop is a local and is destroyed at the end of the test, while the context
        // belongs to the fixture and lives on a little longer.
        context.m_RenderLoop = nullptr;
    }

    TEST(FrontToBack_OnlyForSortModeOne_OrTheDefaultWithoutHiddenSurfaceRemoval)
    {
        // The capabilities are global, so the whole set is copied here and put back at the end for
        // the tests that follow.
        const GraphicsCaps saved = GetGraphicsCaps();
        struct Row
        {
            int mode;
            bool hiddenSurfaceRemoval;
            bool expected;
        };
        // Mode 0 follows the hardware. For modes 1 and 2 the rows pick the hardware value with
        // which mode 0 would give the opposite answer, so the mode is seen to decide.
        const Row rows[] = {{0, false, true}, {0, true, false}, {1, true, true}, {2, false, false}};
        for (const Row& row : rows)
        {
            GetGraphicsCaps().usesHiddenSurfaceRemoval = row.hiddenSurfaceRemoval;
            CHECK_EQUAL(row.expected, UseFrontToBackSort(row.mode));
        }
        GetGraphicsCaps() = saved;
    }

    TEST_FIXTURE(ForwardLoopFixture, EqualState_IsOnePassSetUpAndOneBatch_UnlessBatchingIsOff)
    {
        struct Row
        {
            const char* name;
            std::vector<const char*> passes;
            std::string subShaderTags;
            bool disableDynamicBatching;
            int staticBatchIndex;
            const char* expected;
        };
        // Switching dynamic batching off does not split objects with a static batch index, here 1;
        // with index 0 they are drawn singly. Objects with two passes are not batched either: the
        // first passes of a and b are drawn, then their second ones.
        const Row rows[] = {
            {"equal state", {"ForwardBase"}, "", false, 0, "a.RenderMultiple(2, dynamic)"},
            {"statically batched, batching off", {"ForwardBase"}, "", true, 1, "a.RenderMultiple(2, dynamic)"},
            {"dynamic batching off", {"ForwardBase"}, "", true, 0, "a.Render(0) b.Render(0)"},
            {"the shader forbids batching", {"ForwardBase"}, "Tags { \"DisableBatching\" = \"True\" }", false, 0,
             "a.Render(0) b.Render(0)"},
            {"two passes each", {"ForwardBase", nullptr}, "", false, 0, "a.Render(0) b.Render(0) a.Render(0) b.Render(0)"},
        };
        for (const Row& row : rows)
        {
            gForwardLoopLog.clear();
            results.visibleRecords.clear();
            objects.clear();
            Norvo::Material* material = Material(ShaderOf({row.passes}, row.subShaderTags));
            AddObject(*material, Renderer("a"));
            AddObject(*material, Renderer("b"));
            for (RenderObjectData& object : objects)
                object.staticBatchIndex = row.staticBatchIndex;
            // The recording runs on through all rows, so each row counts from where it starts.
            const size_t setUpsBefore = device.CountOf("SetShadersThreadable");
            DoForwardShaderRenderLoop(context, objects, true, row.disableDynamicBatching, results.activeLights, false, 0);
            std::string draws;
            for (const std::string& line : gForwardLoopLog)
                draws += (draws.empty() ? "" : " ") + line;
            CHECK_EQUAL(row.expected, draws);
            // The count follows the passes and not the draws. Even when a and b are drawn singly,
            // the second one uses the pass that the first set up.
            CHECK_EQUAL(row.passes.size(), device.CountOf("SetShadersThreadable") - setUpsBefore);
            if (row.expected != draws)
                printf("  row: %s\n", row.name);
        }
    }

    TEST_FIXTURE(ForwardLoopFixture, CameraEvents_RunInsideTheRenderEvent_OfTheirList)
    {
        // With a buffer on each event, one that ran in the wrong list or outside the render event
        // would appear in the nesting.
        cameratest::AttachBufferToEveryEvent(*camera);
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase"}}));
        AddObject(*material, Renderer("a"));
        device.ClearEntries();
        // The sixth argument is true for this call only, and the Clear event appears only in this
        // list.
        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, true, 0);
        context.m_RenderQueueStart = kTransparentQueueStart;
        context.m_RenderQueueEnd = kQueueRangeEnd;
        // The object has to move into the transparent range, or the second list would have nothing
        // to draw.
        objects[0].queueIndex = 3000;
        DoForwardShaderRenderLoop(context, objects, false, false, results.activeLights, false, 0);
        // "pass" where the object's shader pass is set up, right before its draw.
        const std::string text = renderlooptest::ProfileEventNesting(device, "SetShadersThreadable");
        CHECK_EQUAL("RenderForwardOpaque.Render{Clear{}CommandBuffer.BeforeForwardOpaque{}pass"
                    "CommandBuffer.AfterForwardOpaque{}}"
                    "RenderForwardAlpha.Render{CommandBuffer.BeforeForwardAlpha{}pass"
                    "CommandBuffer.AfterForwardAlpha{}}",
                    text);
        // The same object is drawn once by each list.
        CHECK((std::vector<std::string>{"a.Render(0)", "a.Render(0)"}) == gForwardLoopLog);
        CHECK_EQUAL("", OpenProfileEvents());
    }

    TEST_FIXTURE(ForwardLoopFixture, CameraRenderables_DrawAtTheirQueue_OnlyWithinTheListsRange)
    {
        // These live on the stack while the render manager holds their addresses, so they have to
        // be removed again before the test ends.
        LogRenderable below("renderable1000");
        LogRenderable opaque("renderable2100");
        LogRenderable transparent("renderable3000");
        GetRenderManager().AddCameraRenderable(&below, 1000);
        GetRenderManager().AddCameraRenderable(&opaque, 2100);
        GetRenderManager().AddCameraRenderable(&transparent, 3000);
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase"}}));
        AddObject(*material, Renderer("a"), 2000);
        AddObject(*material, Renderer("b"), 2200);
        // A material of its own keeps b from joining a in one batch, which would hide the place of
        // the renderable between them.
        objects[1].material = shaders.MakeMaterial(*material->GetShader());

        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, false, 0);
        context.m_RenderQueueStart = kTransparentQueueStart;
        context.m_RenderQueueEnd = kQueueRangeEnd;
        // Leaves only a, which then moves to queue 3500 so that renderable3000 has to be drawn
        // before it.
        objects.pop_back();
        objects[0].queueIndex = 3500;
        DoForwardShaderRenderLoop(context, objects, false, false, results.activeLights, false, 0);
        // The third run repeats the second with renderables switched off, so it adds only the draw
        // of a.
        context.m_DontRenderRenderables = true;
        DoForwardShaderRenderLoop(context, objects, false, false, results.activeLights, false, 0);

        GetRenderManager().RemoveCameraRenderable(&below);
        GetRenderManager().RemoveCameraRenderable(&opaque);
        GetRenderManager().RemoveCameraRenderable(&transparent);
        std::string order;
        for (const std::string& line : gForwardLoopLog)
            order += (order.empty() ? "" : " ") + line;
        // The first run gives queues 1000, 2000, 2100 and 2200, the second 3000 and 3500, and the
        // third only the object. No renderable appears in a list whose range does not hold its
        // queue.
        CHECK_EQUAL("renderable1000 a.Render(0) renderable2100 b.Render(0) renderable3000 a.Render(0) a.Render(0)", order);
    }

    TEST_FIXTURE(ForwardLoopFixture, Lists_TimeTheirDrawsInTheirOwnGPUSection_AndRestoreTheCallersAfter)
    {
        SectionRenderable opaque, transparent;
        GetRenderManager().AddCameraRenderable(&opaque, 2100);
        GetRenderManager().AddCameraRenderable(&transparent, 3000);
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase"}}));
        AddObject(*material, Renderer("a"), 2000);
        // 7 is neither of the sections the two lists use, so a list that did not restore the
        // caller's section would be noticed.
        g_CurrentGPUSection = 7;
        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, false, 0);
        CHECK_EQUAL(7, g_CurrentGPUSection);
        context.m_RenderQueueStart = kTransparentQueueStart;
        context.m_RenderQueueEnd = kQueueRangeEnd;
        objects[0].queueIndex = 3500;
        DoForwardShaderRenderLoop(context, objects, false, false, results.activeLights, false, 0);
        CHECK_EQUAL(7, g_CurrentGPUSection);
        // The section is global, so it goes back to 0 for the tests that follow.
        g_CurrentGPUSection = 0;
        GetRenderManager().RemoveCameraRenderable(&opaque);
        GetRenderManager().RemoveCameraRenderable(&transparent);
        // The opaque list draws in section 1 and the transparent one in section 2, each with a
        // single draw.
        CHECK(std::vector<int>{1} == opaque.sections);
        CHECK(std::vector<int>{2} == transparent.sections);
    }

    TEST(RenderState_EqualOnlyWhenEverythingThatSetsUpThePassMatches)
    {
        ActiveLight lights[3];
        // These addresses point to no object. The comparison may only compare them; reading
        // through one would crash the test.
        Norvo::Material* materials = reinterpret_cast<Norvo::Material*>(uintptr_t(0x1000));
        Norvo::Material* otherMaterial = reinterpret_cast<Norvo::Material*>(uintptr_t(0x1100));
        Prismal::Pass* passes = reinterpret_cast<Prismal::Pass*>(uintptr_t(0x2000));
        Prismal::Pass* otherPass = reinterpret_cast<Prismal::Pass*>(uintptr_t(0x2100));
        // The first two blocks hold the same lights at different addresses, so a comparison of the
        // block pointers alone would wrongly call them different.
        BlockWithLights blockA(&lights[0], {&lights[1]}, {&lights[2]});
        BlockWithLights blockB(&lights[0], {&lights[1]}, {&lights[2]});
        BlockWithLights otherMain(&lights[1], {&lights[1]}, {&lights[2]});
        BlockWithLights otherLight(&lights[0], {&lights[2]}, {&lights[2]});
        // Copying the struct copies the light pointers behind the block as well, so only the fade
        // changed below differs.
        BlockWithLights fadeFar = blockB;
        fadeFar.block.lastAddLightFade = 0.999F;
        BlockWithLights fadeNear = blockB;
        // Still a little below 1 as a float, but closer to it than the 1e-6 that the comparison
        // allows.
        fadeNear.block.lastVertexLightFade = 1.0F - 1e-7F;

        typedef std::function<void(ForwardShaderRenderState&, ForwardShaderRenderState&)> Change;
        struct Row
        {
            const char* name;
            Change change;
            bool equal;
        };
        // Positive fades compare in sixteenths: 0.5 times 16 is 8 and 0.55 times 16 is 8.8, the
        // same step, while 0.57 gives 9.12, the next one. A fade of 0.01 falls into the lowest
        // step and must still differ from no fade. Negative fades compare by their distance: -0.5
        // and -0.5000005 lie within 1e-6, -0.51 does not.
        const Row rows[] = {
            {"same values, other light block", [](ForwardShaderRenderState&, ForwardShaderRenderState&) {}, true},
            {"material", [&](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.material = otherMaterial; }, false},
            {"custom properties", [](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.customPropertiesHash = 7; }, false},
            {"shadow range bit", [](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.flags |= ForwardShaderRenderState::kWithinShadowRange; }, false},
            {"lightmaps", [](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lightmapIndices = 1; }, false},
            {"crossfades in one sixteenth", [](ForwardShaderRenderState& a, ForwardShaderRenderState& b) { a.lodFade = 0.5F; b.lodFade = 0.55F; }, true},
            {"crossfades in two sixteenths", [](ForwardShaderRenderState& a, ForwardShaderRenderState& b) { a.lodFade = 0.5F; b.lodFade = 0.57F; }, false},
            {"no fade against a fade", [](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lodFade = 0.01F; }, false},
            {"percentage fades within 1e-6", [](ForwardShaderRenderState& a, ForwardShaderRenderState& b) { a.lodFade = -0.5F; b.lodFade = -0.5000005F; }, true},
            {"percentage fades apart", [](ForwardShaderRenderState& a, ForwardShaderRenderState& b) { a.lodFade = -0.5F; b.lodFade = -0.51F; }, false},
            {"pass", [&](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.pass = otherPass; }, false},
            {"no light block", [](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lightBlock = nullptr; }, false},
            {"main light", [&](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lightBlock = &otherMain.block; }, false},
            {"a light of the list", [&](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lightBlock = &otherLight.block; }, false},
            {"fade apart", [&](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lightBlock = &fadeFar.block; }, false},
            {"fade within 1e-6", [&](ForwardShaderRenderState&, ForwardShaderRenderState& b) { b.lightBlock = &fadeNear.block; }, true},
        };
        for (const Row& row : rows)
        {
            ForwardShaderRenderState a;
            a.material = materials;
            a.pass = passes;
            // Leaves the shadow range bit clear, since the row that sets it would otherwise change
            // nothing.
            a.flags = 3;
            a.lightBlock = &blockA.block;
            ForwardShaderRenderState b = a;
            // Even the row without a change compares two different blocks, so equality has to come
            // from their contents.
            b.lightBlock = &blockB.block;
            row.change(a, b);
            CHECK_EQUAL(row.equal, a == b);
            if (row.equal != (a == b))
                printf("  row: %s\n", row.name);
        }
    }

    // Four objects stand in the scene and only the first two may count. The third is turned off as
    // a receiver, and the fourth lies at z -500, far outside the cull radius of 100.
    TEST_FIXTURE(ForwardLoopFixture, ShadowReceivers_GrowTheMainShadowMap_OnlyWithinRangeAndWhenReceiving)
    {
        AddLights({{kLightDirectional, kLightRenderModeAuto, true}});
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase"}}));
        LoggingRenderer& receiver = Renderer("receiver");
        LoggingRenderer& notReceiving = Renderer("notReceiving");
        notReceiving.SetReceiveShadows(false);
        AddObject(*material, receiver);
        AddObject(*material, receiver);
        AddObject(*material, notReceiving);
        AddObject(*material, receiver);
        // The nodes are moved after the objects were added, which works because the objects point
        // to these very entries.
        results.visibleRecords[1].worldAABB.m_Center = Vector3f(10.0F, 0.0F, -5.0F);
        results.visibleRecords[2].worldAABB.m_Center = Vector3f(-20.0F, 0.0F, -5.0F);
        results.visibleRecords[3].worldAABB.m_Center = Vector3f(0.0F, 0.0F, -500.0F);
        LightEveryNode();

        ForwardShaderRenderLoop loop(context, objects);
        CHECK_EQUAL(&results.activeLights.lights[0], loop.PrepareObjects(results.activeLights, settings));
        CHECK_EQUAL(&results.activeLights.lights[0], loop.m_MainShadowMap.light);
        // The two boxes have their centres at x 0 and x 10 and reach 1 unit to each side, so
        // together they span x -1 to 11, y -1 to 1 and z -6 to -4. Had the third object counted,
        // the minimum would be x -21.
        CHECK(Vector3f(-1.0F, -1.0F, -6.0F) == loop.m_MainShadowMap.receiverBounds.GetMin());
        CHECK(Vector3f(11.0F, 1.0F, -4.0F) == loop.m_MainShadowMap.receiverBounds.GetMax());

        // The transparent list gathers no shadows.
        CHECK(!CalculateForwardPrepareSettings(context, false).canDoShadows);
    }

    // The first directional light is the main one and goes into the base pass. The second one and
    // the point each take an additive pass, which makes three draws and three set-ups.
    TEST_FIXTURE(ForwardLoopFixture, AdditionalLights_DrawOnePassEach_LocalLightsInTheirScissor)
    {
        AddLights({{kLightDirectional, kLightRenderModeAuto, false},
                   {kLightDirectional, kLightRenderModeImportant, false},
                   {kLightPoint, kLightRenderModeImportant, false}});
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase", "ForwardAdd"}}));
        AddObject(*material, Renderer("a"));
        LightEveryNode();
        const size_t setUpsBefore = device.CountOf("SetShadersThreadable");
        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, false, 0);
        std::string draws;
        for (const std::string& line : gForwardLoopLog)
            draws += (draws.empty() ? "" : " ") + line;
        CHECK_EQUAL("a.Render(0) a.Render(0) a.Render(0)", draws);
        CHECK_EQUAL(3u, device.CountOf("SetShadersThreadable") - setUpsBefore);
        // Only the point light is limited to a part of the screen; an additional directional light
        // sets no scissor.
        CHECK_EQUAL(1u, device.CountOf("SetScissorRect"));
    }

    // Each local light's pass draws inside its scissor; the scissor test is
    // switched off once, after the last of them, not around every pass.
    TEST_FIXTURE(ForwardLoopFixture, LocalLightPasses_KeepTheScissorSet_UntilAPassWithoutOne)
    {
        AddLights({{kLightDirectional, kLightRenderModeAuto, false},
                   {kLightPoint, kLightRenderModeImportant, false},
                   {kLightPoint, kLightRenderModeImportant, false}});
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase", "ForwardAdd"}}));
        AddObject(*material, Renderer("a"));
        AddObject(*material, Renderer("b"));
        LightEveryNode();
        device.ClearEntries();
        // The expected text reads as PV for the shared base pass, RP and RV for the two points of
        // a, RP and RV for those of b, and D at the end. The first point of b sets its pass up
        // again although a used the same one.
        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, false, 0);
        // The two base passes share one set-up; V: the base batch's instance
        // values, then each second point light's own to the pass the first
        // set up.
        CHECK_EQUAL("PVRPRVRPRVD", ForwardLoopPassSequence::PassSequenceOf(device));
        CHECK(!device.IsScissorEnabled());
    }
    // Each additive draw holds the matrix and scissor of the light it draws,
    // with more lights than the loop keeps the set-ups of and the objects
    // taking them in changing orders and mixes.
    TEST_FIXTURE(ForwardLoopFixture, AdditiveDraws_TakeTheirOwnLightsMatrixAndScissor_OverManyLights)
    {
        using namespace ForwardLoopLightValues;
        // Neighbouring objects take different points, so values kept from an earlier light would
        // show up as a wrong matrix or scissor.
        const int kPoints = 11;
        const int kObjects = 13;
        std::vector<ForwardLoopLightSetup> setups = {{kLightDirectional, kLightRenderModeAuto, false}};
        for (int point = 0; point < kPoints; ++point)
            setups.push_back({kLightPoint, kLightRenderModeImportant, false});
        AddLights(setups);
        for (int point = 0; point < kPoints; ++point)
        {
            // Entry 0 is the directional light, so point n is entry n + 1.
            ActiveLight& light = results.activeLights.lights[size_t(point) + 1];
            // Position and width grow with the number, so no two lights share a rectangle. The
            // last one starts at 0.5 and is 0.3 wide, still within the screen.
            light.screenRect = Rectf(0.05F * float(point), 0.03F * float(point), 0.2F + 0.01F * float(point), 0.4F);
            light.lightData->m_Range = 4.0F + float(point);
            // The x position equals the number of the point, which is how a draw is later matched
            // to its light. The two matrices are inverses and have to be changed together.
            light.lightData->m_LocalToWorld.SetTranslate(Vector3f(float(point), 2.0F * float(point), -3.0F));
            light.lightData->m_WorldToLocal.SetTranslate(Vector3f(-float(point), -2.0F * float(point), 3.0F));
        }
        // The viewport does not start at 0, so its offset has to enter into the scissor.
        context.m_CameraViewport = Rectf(10.0F, 20.0F, 640.0F, 480.0F);

        std::vector<AddLightDraw> draws;
        // Held by pointer so that the renderers stay where they are while the list grows, as the
        // objects already refer to them.
        std::vector<std::unique_ptr<LightReadingRenderer>> readers;
        Norvo::Material* material = Material(ShaderOf({{"ForwardBase", "ForwardAdd"}}));
        // Object k: the directional light and three points, which move on
        // through the list from object to object.
        std::vector<std::vector<int>> pointsOf;
        results.perObjectLightOffsets.clear();
        results.perObjectLights.clear();
        for (int object = 0; object < kObjects; ++object)
        {
            readers.push_back(std::make_unique<LightReadingRenderer>(draws, "o" + std::to_string(object)));
            AddObject(*material, *readers.back());
            // Object 0 takes points 0, 3 and 8, object 1 takes 5, 8 and 4. The formula can repeat
            // a point: object 3 gets 4, 7 and 7, and object 7 gets 2, 5 and 2. Such an object is
            // expected to draw the light twice.
            const std::vector<int> points = {(object * 5) % kPoints, (object * 5 + 3) % kPoints,
                                             (object * 7 + 8) % kPoints};
            pointsOf.push_back(points);
            results.perObjectLightOffsets.push_back(uint32_t(results.perObjectLights.size()));
            // The lists are written by hand instead of by LightEveryNode, but in the same form:
            // the directional light first with the highest value, then the points with 9, 8 and 7.
            results.perObjectLights.push_back(CulledLight{0, 10.0F});
            for (size_t k = 0; k < points.size(); ++k)
                results.perObjectLights.push_back(CulledLight{int32_t(points[k]) + 1, 9.0F - float(k)});
        }
        // Closes the range of the last object, which would otherwise have no lights.
        results.perObjectLightOffsets.push_back(uint32_t(results.perObjectLights.size()));

        DoForwardShaderRenderLoop(context, objects, true, false, results.activeLights, false, 0);

        std::vector<std::string> drawn, expected;
        for (int object = 0; object < kObjects; ++object)
        {
            for (int point : pointsOf[size_t(object)])
                expected.push_back("o" + std::to_string(object) + " light " + std::to_string(point));
        }
        int wrongValues = 0;
        for (const AddLightDraw& draw : draws)
        {
            // The positions are small whole numbers, which a float holds exactly, so the
            // conversion gives the number back.
            const int point = int(draw.position.x);
            CHECK(point >= 0 && point < kPoints);
            // A position that belongs to no point is reported above and then skipped, so that it
            // does not index past the lights.
            if (point < 0 || point >= kPoints)
                continue;
            drawn.push_back(draw.renderer + " light " + std::to_string(point));
            const ActiveLight& light = results.activeLights.lights[size_t(point) + 1];
            Matrix4x4f matrix;
            // The expected values come from the functions that compute a light's matrix and
            // scissor, called afresh for the light that the position names.
            CHECK(CalculateLightMatrix(*light.lightData, &matrix));
            const RectInt scissor = LightScissorRect(light.screenRect, context.m_CameraViewport, false, device);
            // The bytes are compared without a tolerance, because the same calculation on the same
            // input has to give the same bits.
            const bool same = memcmp(matrix.m_Data, draw.matrix.m_Data, sizeof(matrix.m_Data)) == 0 &&
                              scissor == draw.scissor;
            if (!same)
            {
                ++wrongValues;
                printf("  %s, light %d: matrix or scissor of another light\n", draw.renderer.c_str(), point);
            }
        }
        // The order of the draws is not under test here, only which object drew which light, so
        // both lists are sorted before they are compared.
        std::sort(drawn.begin(), drawn.end());
        std::sort(expected.begin(), expected.end());
        CHECK(expected == drawn);
        // Prints the two counts when draws are missing or too many. 13 objects with three points
        // each make 39.
        CHECK_EQUAL(expected.size(), drawn.size());
        CHECK_EQUAL(0, wrongValues);
    }

    // An object's next light keeps the pass its previous light set up, and
    // gets only its own values, when both choose the same program with the
    // same light texture; anything else sets the pass up again.
    TEST(NextLight_KeepsThePreviousLightsPass_OnlyForTheSameProgramAndLightTexture)
    {
        // A light of a row: its type and its cookie (-1 none, else which of two).
        struct RowLight
        {
            LightType type;
            int cookie;
        };
        struct Row
        {
            const char* name;
            std::vector<RowLight> additive;
            // After the base pass and its batch (PV): per light its scissor
            // (R), then a pass set up (P) or its values alone (V); D the
            // scissor test off.
            const char* sequence;
        };
        // With three points the first sets the pass up and the other two send only their values,
        // hence RP, RV, RV. A cookie on the second point, or a change from spot to point, chooses
        // another program and sets the pass up again. Two spots with different cookies share the
        // program but not the light texture, which is enough for a new set-up.
        const Row rows[] = {
            {"two points", {{kLightPoint, -1}, {kLightPoint, -1}}, "PVRPRVD"},
            {"three points", {{kLightPoint, -1}, {kLightPoint, -1}, {kLightPoint, -1}}, "PVRPRVRVD"},
            {"point, then a point with a cookie", {{kLightPoint, -1}, {kLightPoint, 0}}, "PVRPRPD"},
            {"spots with the same cookie", {{kLightSpot, 0}, {kLightSpot, 0}}, "PVRPRVD"},
            {"spots with other cookies", {{kLightSpot, 0}, {kLightSpot, 1}}, "PVRPRPD"},
            {"spot, then a point", {{kLightSpot, -1}, {kLightPoint, -1}}, "PVRPRPD"},
        };
        for (const Row& row : rows)
        {
            // A new fixture for each row gives it its own device, lights and objects, so nothing
            // has to be emptied by hand. The cookies come from it as well and are used only within
            // the row.
            ForwardLoopFixture fixture;
            Texture2D* cookies[2] = {fixture.NewTestObject<Texture2D>(true), fixture.NewTestObject<Texture2D>(true)};
            for (Texture2D* cookie : cookies)
                cookie->InitTexture(4, 4, kTexFormatARGB32, 0, 1, -1, 0);
            std::vector<ForwardLoopLightSetup> lights = {{kLightDirectional, kLightRenderModeAuto, false}};
            for (const RowLight& light : row.additive)
                lights.push_back(
                    {light.type, kLightRenderModeImportant, false, light.cookie < 0 ? nullptr : cookies[light.cookie]});
            fixture.AddLights(lights);
            Norvo::Material* material = fixture.Material(ShaderOf({{"ForwardBase", "ForwardAdd"}}));
            fixture.AddObject(*material, fixture.Renderer("a"));
            fixture.LightEveryNode();
            // Drops what building the scene recorded, so that the sequence starts with the base
            // pass.
            fixture.device.ClearEntries();
            DoForwardShaderRenderLoop(fixture.context, fixture.objects, true, false, fixture.results.activeLights,
                                      false, 0);
            const std::string sequence = ForwardLoopPassSequence::PassSequenceOf(fixture.device);
            CHECK_EQUAL(row.sequence, sequence);
            if (sequence != row.sequence)
                printf("  row: %s\n", row.name);
        }
    }
}
