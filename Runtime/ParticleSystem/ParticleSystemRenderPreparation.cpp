// What a particle renderer does for each camera: the values its geometry job
// needs, taken on the main thread and completed inside the job, and the
// submission of what the jobs wrote.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemMeshParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderEvaluation.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemSort.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    ProfilerInformation gParticleSubmitMarker("ParticleSystem.SubmitVBO", kGroupRender);

    const char* const kTooManyMeshVertices = "Mesh particle system has too many vertices - some particles will be ignored";
    // Position, normal, colour, first texture coordinate, tangent.
    const uint32_t kBillboardChannelMask = 143;
    // Each particle is a quad of four vertices; this is the step in bytes from one particle to the
    // next in the vertex buffer.
    const uint32_t kBillboardBytesPerParticle = 4 * kParticleQuadVertexStride;

    // Returns a zero vector instead of dividing when the input is too short to have a direction,
    // so callers must expect a zero axis.
    Vector3f AxisUnit(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > Vector3f::epsilon ? v / length : Vector3f(0.0F, 0.0F, 0.0F);
    }

    bool IsConstant(const MinMaxCurve& curve) { return curve.minMaxState == kMMCScalar; }

    // Needs at least one element, since the first is read without a check. The negated comparison
    // makes a NaN count as different, so a channel of several values that holds one is never
    // reported as uniform.
    bool ChannelSame(const dynamic_array<float>& channel, size_t count)
    {
        const float first = channel[0];
        for (size_t i = 1; i < count; ++i)
            if (!(channel[i] == first))
                return false;
        return true;
    }

    // Tells whether one rotation serves all particles. The modules are asked first because that is
    // cheap: a rotation module that is on, or a start rotation that is not constant, rules it out.
    // The stored values are then compared as well, because constant settings do not prove that the
    // particles already alive agree.
    bool SharedRotation(const ParticleSystemRenderModules& modules, const ParticleSystemParticles& particles)
    {
        const InitialModule* initial = modules.initial;
        const bool staticRotation = initial == nullptr || !initial->enabled ||
                                    (IsConstant(initial->startRotation) &&
                                     (!initial->rotation3D || (IsConstant(initial->startRotationX) && IsConstant(initial->startRotationY))));
        const bool rotationOn = modules.rotation != nullptr && modules.rotation->enabled;
        const bool bySpeedOn = modules.rotationBySpeed != nullptr && modules.rotationBySpeed->enabled;
        if (rotationOn || bySpeedOn || !staticRotation)
            return false;
        const size_t count = particles.array_size();
        if (count <= 1)
            return true;
        if (!ChannelSame(particles.rotation[2], count))
            return false;
        // The other two axes matter only when the particles use 3D rotation; otherwise they are
        // not read.
        return !particles.uses3DRotation || (ChannelSame(particles.rotation[0], count) && ChannelSame(particles.rotation[1], count));
    }

    // The format is looked up on the first call only, and later calls return the same pointer.
    MeshVertexFormat* BillboardVertexFormat()
    {
        // Formats live as long as the manager, so the pointer is kept.
        static MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefault(kBillboardChannelMask);
        return format;
    }
}

// The first half of the preparation. It copies what is needed from the system, its transform and
// the camera into tempData, so that PrepareForRenderThreaded can go on without touching those
// objects. A system without a game object or transform is treated as standing at the origin
// without rotation.
void ParticleSystemRenderer::PrepareForRender(const ParticleSystem& system, const Camera& camera, float farWidth,
                                              const ParticleSystemParticles&, ParticleSystemTempData& tempData) const
{
    if (m_Data.renderMode == kParticleRenderMesh)
        SetUsesAxisOfRotationRec(const_cast<ParticleSystem&>(system), true);
    const Norvo::GameObject* gameObject = system.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    const Matrix4x4f systemMatrix = transform != nullptr ? system.CalculateLocalToWorldMatrix(*transform) : Matrix4x4f::identity;
    Matrix4x4f rotation;
    QuaternionToMatrix(transform != nullptr ? transform->GetRotation() : Quaternionf::identity(), rotation);
    // Clears the translation column, so the matrix can only turn a vector and never move it.
    rotation.Get(0, 3) = rotation.Get(1, 3) = rotation.Get(2, 3) = 0.0F;

    // Both pairs are cleared and only the one for the camera's projection is filled, so the pair
    // that does not apply stays zero.
    tempData.perspectiveMinSize = tempData.perspectiveMaxSize = 0.0F;
    tempData.orthoMinSize = tempData.orthoMaxSize = 0.0F;
    if (camera.GetOrthographic())
    {
        tempData.orthoMinSize = m_Data.minParticleSize * farWidth;
        tempData.orthoMaxSize = m_Data.maxParticleSize * farWidth;
    }
    else
    {
        const float far = camera.GetFar();
        // The perspective limits are sizes per unit of depth, with the sign opposite to that of
        // farWidth: a minimum of 0.5 with a width of 200 at distance 100 gives 0.5 * -200 / 100 =
        // -1.
        tempData.perspectiveMinSize = (m_Data.minParticleSize * -farWidth) / far;
        tempData.perspectiveMaxSize = (m_Data.maxParticleSize * -farWidth) / far;
    }
    tempData.worldToCamera = camera.GetWorldToCameraMatrix();
    // Particles that do not move with the transform are already stored in world space, so applying
    // the system matrix to them would place them twice.
    tempData.localToWorld = system.GetReadOnlyState().moveWithTransform ? systemMatrix : Matrix4x4f::identity;
    tempData.emitterRotation = rotation;
    // Still in world space here; the threaded half turns it into view space.
    tempData.cameraVelocity = camera.GetVelocity();
    tempData.emitterScale = system.GetState().emitterScale;
    int tilesX, tilesY;
    system.GetNumTiles(tilesX, tilesY);
    tempData.tilesX = uint16_t(tilesX);
    // The top of this field carries the sheet frame flag, so the flag is kept while the tile count
    // is replaced.
    tempData.tilesY = uint16_t((tempData.tilesY & kParticleHasSheetFramesBit) | uint16_t(tilesY));
}

// The second half, run on the values PrepareForRender left in tempData. The matrices come first
// because sorting and all the axes below depend on them.
void ParticleSystemRenderer::PrepareForRenderThreaded(const ParticleSystemRenderModules& modules,
                                                      ParticleSystemParticlesTempData& particlesTemp,
                                                      ParticleSystemParticles& particles, ParticleSystemTempData& tempData,
                                                      const ParticleSystemRendererData& rendererData)
{
    MultiplyMatrices3x4(tempData.worldToCamera, tempData.localToWorld, tempData.localToCamera);
    InvertMatrix4x4_General3D(tempData.worldToCamera.GetPtr(), tempData.cameraToWorld.GetPtr());
    const Matrix4x4f& view = tempData.worldToCamera;
    // Converted in place, so this may run only once for each PrepareForRender; a second run would
    // turn the velocity again.
    tempData.cameraVelocity = view.MultiplyVector3(tempData.cameraVelocity);

    // Must come before the modules are evaluated: colours, sizes and frames are written by
    // particle index, and sorting later would leave them with the wrong particles.
    if (rendererData.sortMode != kParticleSortNone)
        Sort(tempData.localToCamera, tempData.cameraToWorld, particles, rendererData.sortMode);
    UpdateModulesNonIncremental(modules, particles, particlesTemp, 0, particles.array_size());

    // At least one tile each way, so the reciprocals below stay finite. A sheet of 4 by 2 gives 8
    // tiles and steps of 0.25 and 0.5.
    const uint16_t tilesDown = std::max<uint16_t>(1, tempData.TilesDown());
    const uint16_t tilesAcross = std::max<uint16_t>(1, tempData.tilesX);
    tempData.numTiles = float(tilesAcross) * float(tilesDown);
    tempData.invTilesX = 1.0F / float(tilesAcross);
    tempData.invTilesY = 1.0F / float(tilesDown);
    // Stores the clamped count and sets the flag from whether a frame array exists, replacing
    // whatever flag was there before.
    tempData.tilesY = uint16_t(tilesDown | (particlesTemp.sheetIndex != nullptr ? kParticleHasSheetFramesBit : 0));

    const int mode = rendererData.renderMode;
    if (mode == kParticleRenderVerticalBillboard)
    {
        Vector3f forward = view.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F));
        forward.y = 0.0F;
        // The cross product with up gives a horizontal axis. If nothing is left of the direction
        // once its height is dropped, AxisUnit returns zero and xSpan is zero too.
        const Vector3f x = AxisUnit(Cross(Vector3f(0.0F, 1.0F, 0.0F), forward));
        tempData.xSpan = view.MultiplyVector3(x);
        tempData.ySpan = view.MultiplyVector3(Vector3f(0.0F, 1.0F, 0.0F));
    }
    else
    {
        // The two directions of the world's ground plane, seen from the camera. Their cross
        // product, (-1, 0, 0) x (0, 0, 1) = (0, 1, 0), is world up, which becomes the bend axis of
        // horizontal billboards below.
        tempData.xSpan = view.MultiplyVector3(Vector3f(-1.0F, 0.0F, 0.0F));
        tempData.ySpan = view.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F));
    }

    // Maps a normal direction of 0 to 1 onto 0 to 90 degrees, in radians. At 0 the bend vector
    // vanishes and bendZ is at its largest; at 1 the sine is 1 and bendZ is practically zero.
    const float angle = rendererData.normalDirection * 90.0F * 0.017453292F;
    Vector3f axis(0.0F, 0.0F, 1.0F);
    if (mode == kParticleRenderHorizontalBillboard || mode == kParticleRenderVerticalBillboard)
        axis = view.MultiplyVector3(AxisUnit(Cross(tempData.xSpan, tempData.ySpan)));
    // The axis is in view space up to here, so it is taken back to world space.
    tempData.bendVector = tempData.cameraToWorld.MultiplyVector3(axis * sinf(angle));
    tempData.bendZ = (mode == kParticleRenderBillboard ? 0.70710677F : 1.0F) * cosf(angle);
    tempData.sharedRotation = SharedRotation(modules, particles);
}

// Collects what a mesh particle job needs: the usable meshes with their indices, a table that
// splits the particles into chunks, and one vertex layout wide enough for all the meshes.
// RenderMultiple later walks the same chunk table.
void ParticleSystemRenderer::PrepareForMeshRender(ParticleSystemTempMeshData& meshData, const ParticleSystem& system) const
{
    meshData.meshCount = 0;
    meshData.texCoordCount = 0;
    meshData.chunkCount = 0;
    meshData.maxVertexCount = 0;
    // Resets all slots, including those past the new mesh count, so no pointer from an earlier
    // call remains.
    for (ParticleMeshData& entry : meshData.meshes)
        entry = ParticleMeshData{};
    // Counting stops at the first missing or empty mesh: with a mesh, a null and another mesh the
    // count is 1 and the last is ignored. The bound is tested before the slot is read, and null
    // before the vertex count.
    while (meshData.meshCount < kParticleSystemMaxMeshes && m_Data.cachedMeshes[meshData.meshCount] != nullptr &&
           m_Data.cachedMeshes[meshData.meshCount]->GetVertexCount() != 0)
        ++meshData.meshCount;

    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    for (int j = 0; j < meshData.meshCount; ++j)
    {
        Mesh& mesh = *m_Data.cachedMeshes[j];
        ParticleMeshData& entry = meshData.meshes[j];
        entry.sharedData = mesh.AcquireSharedMeshData();
        const VertexData& vertices = entry.sharedData->m_VertexData;
        for (int c = 0; c < 4; ++c)
        {
            const uint8_t dimension = std::min<uint8_t>(vertices.GetChannel(ShaderChannel(kShaderChannelTexCoord0 + c)).dimension, 4);
            entry.texCoordDimensions[c] = dimension;
            ChannelFormatDimension& out = layout.channels[kShaderChannelTexCoord0 + c];
            // All meshes share one vertex layout, so each channel takes its widest use: two
            // components in one mesh and four in another give four.
            out.dimension = std::max(out.dimension, dimension);
            if (dimension != 0)
                meshData.texCoordCount = std::max<uint16_t>(meshData.texCoordCount, uint16_t(c + 1));
        }
        entry.indexCount = uint32_t(m_MeshIndices[j].size());
        // A bare pointer into the renderer's own index list, so that list must not be changed or
        // resized while the mesh data is in use.
        entry.indices = m_MeshIndices[j].data();
        meshData.maxVertexCount = std::max<int32_t>(meshData.maxVertexCount, int32_t(vertices.GetVertexCount()));
    }

    // The chunk table, over the particles in their current order. Totals are
    // kept in 64 bits; a total past 32 bits ends the table like the chunk limit.
    if (meshData.meshCount != 0)
    {
        const ParticleSystemParticles& particles = system.GetParticles();
        const size_t count = particles.array_size();
        // v and i are the vertices and indices of the particles accepted so far, over all chunks;
        // chunkStart is the value of v at which the open chunk began.
        uint64_t v = 0, i = 0, chunkStart = 0;
        bool stopped = false;
        for (size_t p = 0; p < count; ++p)
        {
            // The mesh follows from the particle's seed, so the same particle gets the same mesh
            // for as long as the mesh count stays the same. A negative choice adds nothing to the
            // totals.
            const int choice = ChooseParticleMesh(particles.randomSeed[p], meshData.meshCount);
            if (choice < 0)
                continue;
            const uint64_t vertexCount = meshData.meshes[choice].sharedData->m_VertexData.GetVertexCount();
            const uint64_t indexCount = meshData.meshes[choice].indexCount;
            // The chunk is closed before the particle that would reach the limit. With a limit of
            // 100 and meshes of 24 vertices, four particles make 96; the fifth would make 120, so
            // the chunk ends at particle 4 and vertex 96.
            if (v + vertexCount >= chunkStart + kParticleMeshChunkVertexLimit || v + vertexCount > UINT32_MAX ||
                i + indexCount > UINT32_MAX)
            {
                const int chunk = meshData.chunkCount++;
                // The ends are exclusive and count from the start of the whole system, not of the
                // chunk: particle p already belongs to the next one.
                meshData.chunkParticleEnd[chunk] = uint32_t(p);
                meshData.chunkVertexEnd[chunk] = uint32_t(v);
                meshData.chunkIndexEnd[chunk] = uint32_t(i);
                chunkStart = v;
                // Tested right after a chunk is written, so the table is never written past its
                // last slot. Particles from p on are left out.
                if (meshData.chunkCount == kParticleSystemMaxMeshChunks || v + vertexCount > UINT32_MAX ||
                    i + indexCount > UINT32_MAX)
                {
                    WarningString(kTooManyMeshVertices);
                    stopped = true;
                    break;
                }
            }
            v += vertexCount;
            i += indexCount;
        }
        // Closes the chunk still open after the last particle. After an early stop the table
        // already ends at the last accepted particle and must not be extended to count.
        if (!stopped && meshData.chunkCount < kParticleSystemMaxMeshChunks)
        {
            const int chunk = meshData.chunkCount++;
            meshData.chunkParticleEnd[chunk] = uint32_t(count);
            meshData.chunkVertexEnd[chunk] = uint32_t(v);
            meshData.chunkIndexEnd[chunk] = uint32_t(i);
        }
    }

    meshData.normalTangentMask = 0;
    if (meshData.meshCount != 0)
    {
        // The first mesh alone decides whether the vertices carry normals and tangents, for all
        // meshes.
        const uint32_t available = m_Data.cachedMeshes[0]->GetAvailableChannels();
        // A tangent brings the normal with it: 0x82 sets bits 1 and 7, while 2 is the normal
        // alone.
        if (available & (1u << kShaderChannelTangent))
            meshData.normalTangentMask = 0x82;
        else if (available & (1u << kShaderChannelNormal))
            meshData.normalTangentMask = 2;
    }
    // Bits 0 and 2, position and colour, are always present, and texture coordinates start at bit
    // 3. Two sets give (8 << 2) - 8 = 24, bits 3 and 4; with a normal the mask is 2 | 24 | 5 = 31.
    // No sets give 0.
    meshData.channelMask = meshData.normalTangentMask | ((8u << meshData.texCoordCount) - 8u) | 5u;
    VertexChannelsInfo channels{};
    // Fills the channel description as well as returning the stride, so it has to run before the
    // format is looked up.
    meshData.vertexStride = uint16_t(BuildSingleStreamChannelInfo(meshData.channelMask, layout, channels.channels));
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetMeshVertexFormat(channels);
    meshData.vertexDeclaration = format != nullptr ? format->GetVertexDeclaration(meshData.channelMask, nullptr) : nullptr;
}

// Draws this renderer alone by way of a batch of one. The culling callback is invoked for it
// first, because RenderMultiple only submits what m_Geometry already holds. Without a current
// camera nothing is drawn.
void ParticleSystemRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr;
    if (camera == nullptr)
        return;
    BaseRenderer* single = this;
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Invoke(&single, 1, camera);
    BatchInstanceData instance;
    instance.renderer = this;
    RenderMultipleMeshData batch;
    batch.instances = &instance;
    batch.instanceCount = 1;
    RenderMultiple(batch, channels);
}

// Submits finished geometry in two passes: first the mesh renderers, each with a matrix of its
// own, then the billboards, which share the identity matrix. In a mixed batch all meshes are
// therefore drawn before any billboard, whatever their order in the batch.
void ParticleSystemRenderer::RenderMultiple(const RenderMultipleMeshData& batch, const ChannelAssigns& channels)
{
    PROFILER_AUTO(gParticleSubmitMarker);
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    DynamicVBO& vbo = device->GetDynamicVBO();

    for (size_t k = 0; k < batch.instanceCount; ++k)
    {
        // The cast gives null for renderers of another kind, which are skipped.
        ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(batch.instances[k].renderer);
        if (renderer == nullptr || renderer->m_Data.renderMode != kParticleRenderMesh)
            continue;
        const ParticleSystemRendererGeometry& geometry = renderer->m_Geometry;
        const ParticleSystemTempMeshData& mesh = geometry.meshDataCopy;
        if (geometry.particleCount == 0 || mesh.meshCount == 0 || !vbo.IsHandleValid(geometry.chunkHandle))
            continue;
        device->SetWorldMatrixAndType(geometry.drawMatrix, kTransformNoScale);
        uint32_t previousVertices = 0;
        uint32_t previousIndices = 0;
        const int chunks = std::min<int>(mesh.chunkCount, kParticleSystemMaxMeshChunks);
        for (int j = 0; j < chunks; ++j)
        {
            DynamicVBO::DrawParams params;
            params.stride = mesh.vertexStride;
            // An offset in bytes despite its name: with a stride of 40 and 96 vertices before this
            // chunk, it starts 3840 bytes after the renderer's own offset. Indices take two bytes
            // each.
            params.firstVertex = geometry.vertexByteOffset + previousVertices * mesh.vertexStride;
            // The table holds running totals, so a chunk's size is the difference to the previous
            // end: ends of 96 and 192 leave 96 vertices for the second.
            params.vertexCount = mesh.chunkVertexEnd[j] - previousVertices;
            params.firstIndex = geometry.indexByteOffset + 2 * previousIndices;
            params.indexCount = mesh.chunkIndexEnd[j] - previousIndices;
            // A chunk can be empty, for example when no particle was given a mesh, and is then not
            // submitted.
            if (params.vertexCount != 0 && params.indexCount != 0)
                vbo.DrawChunk(geometry.chunkHandle, channels, mesh.channelMask, mesh.vertexDeclaration, &params);
            // Moves on even when the draw was skipped, so the next chunk still starts at the right
            // place.
            previousVertices = mesh.chunkVertexEnd[j];
            previousIndices = mesh.chunkIndexEnd[j];
        }
    }

    // Also replaces the matrix that the last mesh renderer left on the device.
    device->SetWorldMatrixAndType(Matrix4x4f::identity, kTransformNoScale);
    MeshVertexFormat* format = nullptr;
    for (size_t k = 0; k < batch.instanceCount; ++k)
    {
        ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(batch.instances[k].renderer);
        if (renderer == nullptr || renderer->m_Data.renderMode == kParticleRenderMesh)
            continue;
        const ParticleSystemRendererGeometry& geometry = renderer->m_Geometry;
        if (geometry.particleCount == 0 || !vbo.IsHandleValid(geometry.chunkHandle))
            continue;
        if (const ShaderPropertySheet* properties = renderer->GetCustomProperties())
            device->SetShaderPropertiesShared(*properties);
        // Fetched only once a billboard renderer has something to draw, then reused for the rest
        // of the batch.
        if (format == nullptr)
            format = BillboardVertexFormat();
        VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
        for (uint32_t drawn = 0; drawn < geometry.particleCount;)
        {
            // Large systems are split into several draws: with a limit of 1000 quads, 2500
            // particles go out as 1000, 1000 and 500.
            const uint32_t n = std::min<uint32_t>(geometry.particleCount - drawn, kParticleMaxQuadsPerDraw);
            DynamicVBO::DrawParams params;
            params.stride = kParticleQuadVertexStride;
            params.firstVertex = geometry.vertexByteOffset + drawn * kBillboardBytesPerParticle;
            params.vertexCount = 4 * n;
            // Every draw starts at index 0 again, since firstVertex already selects its quads. Six
            // indices make the two triangles of each quad.
            params.firstIndex = 0;
            params.indexCount = 6 * n;
            vbo.DrawChunk(geometry.chunkHandle, channels, kBillboardChannelMask, declaration, &params);
            drawn += n;
        }
    }
    gpu_time_sample();
}
