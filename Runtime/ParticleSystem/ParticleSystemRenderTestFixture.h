#pragma once
// Test support for particle rendering: systems with their renderers on a
// recording device that keeps every geometry-job list it is given and the
// chunk bytes each draw reads, meshes built from plain arrays, and cameras.
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/SpriteDrawDevice.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystemMeshParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/ParticleSystem/ParticleSystemTestFixture.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstring>
#include <vector>

class ParticleDrawDevice : public SpriteDrawDevice
{
public:
    struct JobRecord
    {
        uint32_t stride;
        uint32_t vertexCount;
        uint32_t indexCount;
        bool hasData;
    };
    struct ListRecord
    {
        GfxPrimitiveType topology;
        std::vector<JobRecord> jobs;
    };

    void ScheduleDynamicVBOGeometryJobsInternal(GeometryJobFunc jobFunc, GeometryJobInstruction* instructions,
                                                uint32_t instructionCount, GfxPrimitiveType topology,
                                                DynamicVBOChunkHandle* handles) override
    {
        ListRecord list{topology, {}};
        for (uint32_t i = 0; i < instructionCount; ++i)
            list.jobs.push_back({instructions[i].vertexStride, instructions[i].vertexCount, instructions[i].indexCount,
                                 instructions[i].data != nullptr});
        lists.push_back(list);
        SpriteDrawDevice::ScheduleDynamicVBOGeometryJobsInternal(jobFunc, instructions, instructionCount, topology, handles);
    }

    std::vector<ListRecord> lists;
};

class ParticleRenderFixture : public ParticleSystemFixture
{
public:
    ParticleRenderFixture() : m_SavedCaps(GetGraphicsCaps())
    {
        GetGraphicsCaps().swizzleVertexColors = false;
        GetGraphicsCaps().supportsNativeQuads = false;
        // Cameras measure their far plane across the screen.
        screen.width = screen.height = 100;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        channels.Bind(kShaderChannelColor, kVertexCompColor);
        channels.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    }
    ~ParticleRenderFixture() override
    {
        ParticleSystem::SyncJobs();
        GetMeshVertexFormatManager().ReleaseAll();
        GetGraphicsCaps() = m_SavedCaps;
    }

    static ParticleSystemRenderer& RendererOf(ParticleSystem& system)
    {
        return *const_cast<ParticleSystemRenderer*>(GetParticleSystemRenderer(system));
    }

    // A system of n particles of size 1 lined up along x at z = -10.
    ParticleSystem& MakeQuadSystem(size_t n, const char* name = "Particles")
    {
        ParticleSystem& system = MakeSystem(name);
        system.GetState().emitterScale = Vector3f(1.0F, 1.0F, 1.0F);
        AddParticles(system, n);
        ParticleSystemParticles& particles = system.GetParticles();
        for (size_t i = 0; i < n; ++i)
        {
            particles.position[i] = Vector3f(float(i), 0.0F, -10.0F);
            particles.size[i] = 1.0F;
        }
        return system;
    }

    Camera* MakeCamera(bool orthographic = false)
    {
        Camera* camera = NewTestObject<Camera>(true);
        camera->SetOrthographic(orthographic);
        camera->SetWorldToCameraMatrix(Matrix4x4f::identity);
        return camera;
    }

    // A mesh of one sub-mesh; uvDimensions[c] components in texture
    // coordinate c (0 for none).
    Mesh* MakeMesh(uint32_t vertexCount, const std::vector<uint32_t>& indices, bool normals = false,
                   const std::vector<int>& uvDimensions = {}, const ColorRGBA32* color = nullptr)
    {
        Mesh* mesh = NewTestObject<Mesh>(true);
        std::vector<Vector3f> positions(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
            positions[v] = Vector3f(float(v), 0.0F, 0.0F);
        mesh->SetVertices(positions.data(), positions.size());
        if (normals)
        {
            std::vector<Vector3f> up(vertexCount, Vector3f(0.0F, 1.0F, 0.0F));
            mesh->SetNormals(up.data(), up.size());
        }
        for (size_t c = 0; c < uvDimensions.size(); ++c)
        {
            if (uvDimensions[c] == 0)
                continue;
            std::vector<float> uv(size_t(vertexCount) * uvDimensions[c], 0.25F);
            mesh->SetUv(int(c), uv.data(), uvDimensions[c], vertexCount);
        }
        if (color != nullptr)
        {
            std::vector<ColorRGBA32> colors(vertexCount, *color);
            mesh->SetColors(colors.data(), colors.size());
        }
        if (!indices.empty())
            mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
        return mesh;
    }

    void Schedule(std::vector<BaseRenderer*> renderers, const Camera& camera)
    {
        ParticleSystemGeometryJob::ScheduleJobs(renderers.data(), renderers.size(), &camera);
    }

    RecordingScreenManager screen;
    // Draws the renderers as one batch, as the render loop does.
    void DrawBatch(const std::vector<ParticleSystemRenderer*>& renderers)
    {
        std::vector<BatchInstanceData> items(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
            items[i].renderer = renderers[i];
        RenderMultipleMeshData batch;
        batch.instances = items.data();
        batch.instanceCount = items.size();
        if (!renderers.empty())
            renderers[0]->RenderMultiple(batch, channels);
    }

    ParticleDrawDevice device;
    ScopedGfxDeviceForTests scope{&device, &device};
    ChannelAssigns channels;

private:
    GraphicsCaps m_SavedCaps;
};
