/*
 * Turns the particle renderers visible to one camera into geometry jobs and runs those jobs.
 * ScheduleJobs builds one record per renderer that needs new geometry, notes where its data will
 * start, and hands the device up to two lists, one of mesh copies and one of billboard quads. The
 * device fills in a record's header and calls back through RunGeometryJob into RenderJob, which
 * writes the geometry, drops the references and deletes the record. Renderers of a list share one
 * chunk, so the byte offsets summed up while scheduling must follow the order and sizes of the
 * instructions.
 */
#include "Runtime/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystemBillboards.h"
#include "Runtime/ParticleSystem/ParticleSystemMeshParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleSystemTempBuffer.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <algorithm>
#include <cstring>
#include <new>

namespace
{
    ProfilerInformation gScheduleGeometryJobsMarker("ParticleSystem.ScheduleGeometryJobs", kGroupParticles);
    ProfilerInformation gGeometryJobMarker("ParticleSystem.GeometryJob", kGroupParticles);

    // With a vertex stride of 52 this is 208 bytes, so ten particles take 2080. The 64-bit type
    // keeps the product with a particle count from wrapping.
    const uint64_t kQuadBytesPerParticle = 4 * kParticleQuadVertexStride;

    // The cast back to the record works because the header is its first member.
    void RunGeometryJob(GeometryJobData* data)
    {
        ParticleSystemGeometryJob::RenderJob(reinterpret_cast<ParticleSystemGeometryJob*>(data));
    }

    // Cleared modules leave the store null, and a null store is how RenderJob tells the shared
    // index job from a particle job. ScheduleJobs fills the modules in for the latter.
    ParticleSystemGeometryJob* NewJobRecord()
    {
        void* memory = NORVO_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ParticleSystemGeometryJob), 16);
        ParticleSystemGeometryJob* job = new (memory) ParticleSystemGeometryJob();
        job->modules = ParticleSystemRenderModules{};
        return job;
    }

    // The record was placed in allocator memory, so it is destroyed by hand and freed with the
    // same label that NewJobRecord used.
    void DeleteJobRecord(ParticleSystemGeometryJob* job)
    {
        job->~ParticleSystemGeometryJob();
        NORVO_FREE(kMemTempJobAlloc, job);
    }

    // Gives null when the renderer has no game object or the object carries no component of
    // exactly this type; ScheduleJobs then counts zero particles.
    ParticleSystem* SystemOfRenderer(const ParticleSystemRenderer& renderer)
    {
        const Norvo::GameObject* gameObject = renderer.GetGameObjectPtr();
        if (gameObject == nullptr)
            return nullptr;
        return static_cast<ParticleSystem*>(gameObject->QueryComponentExactTypeImplementation(ParticleSystem::kClassID));
    }

    // Splits each quad into the triangles 0, 1, 2 and 0, 2, 3. A remainder below six indices is
    // left unwritten, so a count of 7 writes one quad. Sixteen bits reach quad 16383, whose last
    // vertex is 65535; the caller caps the count accordingly.
    void WriteQuadIndices(uint16_t* out, uint32_t indexCount)
    {
        const uint32_t quads = indexCount / 6;
        for (uint32_t q = 0; q < quads; ++q, out += 6)
        {
            const uint16_t first = uint16_t(4 * q);
            out[0] = first;
            out[1] = uint16_t(first + 1);
            out[2] = uint16_t(first + 2);
            out[3] = first;
            out[4] = uint16_t(first + 2);
            out[5] = uint16_t(first + 3);
        }
    }

    GeometryJobInstruction MakeInstruction(UniqueSmallID fence, ParticleSystemGeometryJob* job, uint32_t stride,
                                           uint32_t vertexCount, uint32_t indexCount)
    {
        GeometryJobInstruction instruction;
        instruction.fence = fence;
        instruction.data = &job->header;
        instruction.vertexStride = stride;
        instruction.vertexCount = vertexCount;
        instruction.indexCount = indexCount;
        return instruction;
    }

    // Hands the list's chunk to its renderers; a refused chunk leaves them
    // with nothing to draw.
    void ScheduleList(GfxDevice& device, GeometryJobInstruction* instructions, uint32_t count, GfxPrimitiveType topology,
                      DynamicVBOChunkHandle** handles, UniqueSmallID fence)
    {
        DynamicVBOChunkHandle handle;
        device.ScheduleDynamicVBOGeometryJobsInternal(&RunGeometryJob, instructions, count, topology, &handle);
        // One pointer is enough, because a list of native quads asks for vertices but no indices.
        // The null entry skipped below belongs to the index job, which has no renderer.
        const bool granted = handle.vbPtr != nullptr || handle.ibPtr != nullptr;
        for (uint32_t i = 0; i < count; ++i)
            if (handles[i] != nullptr)
                *handles[i] = granted ? handle : DynamicVBOChunkHandle();
        device.PutGeometryJobFence(fence);
    }
}

// Walks the renderers once, collecting instructions, handle addresses and offsets side by side,
// and schedules the lists afterwards. For two billboard systems of 10 and 3 particles the offsets
// are 0 and 2080, and the shared index job asks for 60 indices.
void ParticleSystemGeometryJob::ScheduleJobs(BaseRenderer** renderers, unsigned long count, const Camera* camera)
{
    PROFILER_AUTO(gScheduleGeometryJobsMarker);
    GfxDevice* devicePtr = GetGfxDevice();
    // Returns before any fence ID exists, so there is nothing to give back here.
    if (renderers == nullptr || count == 0 || camera == nullptr || devicePtr == nullptr)
        return;
    GfxDevice& device = *devicePtr;
    DynamicVBO& vbo = device.GetDynamicVBO();

    // The quad arrays have one slot more than there are renderers, for the shared index job.
    ParticleSystemTempBuffer quadBuffer((count + 1) * sizeof(GeometryJobInstruction));
    ParticleSystemTempBuffer meshBuffer(count * sizeof(GeometryJobInstruction));
    ParticleSystemTempBuffer quadHandleBuffer((count + 1) * sizeof(DynamicVBOChunkHandle*));
    ParticleSystemTempBuffer meshHandleBuffer(count * sizeof(DynamicVBOChunkHandle*));
    GeometryJobInstruction* quadInstructions = quadBuffer.As<GeometryJobInstruction>();
    GeometryJobInstruction* meshInstructions = meshBuffer.As<GeometryJobInstruction>();
    DynamicVBOChunkHandle** quadHandles = quadHandleBuffer.As<DynamicVBOChunkHandle*>();
    DynamicVBOChunkHandle** meshHandles = meshHandleBuffer.As<DynamicVBOChunkHandle*>();

    UniqueIDGenerator& ids = device.GetGeometryJobIDGenerator();
    // Both IDs are created before it is known which lists will have jobs; the one left unused is
    // destroyed at the end.
    const UniqueSmallID quadFence = ids.CreateID();
    const UniqueSmallID meshFence = ids.CreateID();
    const float farWidth = camera->CalculateFarPlaneWorldSpaceLength();
    const int cameraID = camera->GetInstanceID();

    uint32_t quadCount = 0;
    uint32_t meshCount = 0;
    uint64_t quadVertexOffset = 0;
    uint64_t meshVertexOffset = 0;
    uint64_t meshIndexOffset = 0;
    uint32_t maxParticles = 0;
    for (unsigned long k = 0; k < count; ++k)
    {
        ParticleSystemRenderer* renderer = dynamic_cast<ParticleSystemRenderer*>(renderers[k]);
        if (renderer == nullptr)
            continue;
        ParticleSystem* system = SystemOfRenderer(*renderer);
        ParticleSystemRendererGeometry& geometry = renderer->GetGeometry();
        // Geometry is reused only while its chunk is still valid and was built for the same
        // camera, since billboards and sorting depend on the view.
        if (vbo.IsHandleValid(geometry.chunkHandle) && geometry.lastCameraInstanceID == cameraID)
            continue;
        // The count is stored before the early exits, so a renderer with nothing to draw does not
        // keep an old one. A missing system counts as zero and leaves the loop before the pointer
        // is used.
        const size_t particleCount = system != nullptr ? system->GetParticleCount() : 0;
        geometry.particleCount = uint32_t(particleCount);
        geometry.lastCameraInstanceID = cameraID;
        const ParticleSystemRendererData& settings = renderer->GetData();
        const bool meshMode = settings.renderMode == kParticleRenderMesh;
        if (meshMode && (settings.cachedMeshes[0] == nullptr || settings.cachedMeshes[0]->GetVertexCount() == 0))
        {
            // Clears what an earlier build left, so the draws find no meshes.
            geometry.meshDataCopy.meshCount = 0;
            continue;
        }
        // Four vertices a particle must stay addressable in 32 bits.
        if (particleCount == 0 || particleCount > UINT32_MAX / 4)
            continue;
        // Marks the renderer built for this camera at once, so a second
        // mention in the same list is skipped; the list's chunk replaces it.
        geometry.chunkHandle = vbo.AllocateHandle();

        ParticleSystemGeometryJob* job = NewJobRecord();
        job->particlesTempData.Allocate(uint32_t(particleCount), system->GetUVModule().enabled);
        // Takes the reference on the store that RenderJob releases. It comes before
        // PrepareForRender, which reads the particles through it.
        job->modules = ParticleSystemRenderModules::Acquire(*system);
        renderer->PrepareForRender(*system, *camera, farWidth, *job->modules.particles, job->tempData);
        job->rendererData = settings;
        // Zero meshes sends RenderJob down the billboard path; the mesh branch below fills the
        // data in.
        job->tempData.meshData.meshCount = 0;

        if (meshMode)
        {
            ParticleSystemTempMeshData& meshData = job->tempData.meshData;
            renderer->PrepareForMeshRender(meshData, *system);
            // The minimum of 1 keeps the rounding below from dividing by zero.
            const uint64_t stride = std::max<uint64_t>(1, meshData.vertexStride);
            // Rounds up to a multiple of this system's stride, so that its data starts at a whole
            // vertex. After 10 vertices of 36 bytes the offset is 360, which a stride of 48 raises
            // to 384.
            meshVertexOffset = (meshVertexOffset + stride - 1) / stride * stride;
            // The chunk ends are running totals, so the last one is the total for the whole
            // system.
            const uint32_t vertices = meshData.chunkCount != 0 ? meshData.chunkVertexEnd[meshData.chunkCount - 1] : 0;
            const uint32_t indices = meshData.chunkCount != 0 ? meshData.chunkIndexEnd[meshData.chunkCount - 1] : 0;
            meshInstructions[meshCount] = MakeInstruction(meshFence, job, meshData.vertexStride, vertices, indices);
            geometry.vertexByteOffset = uint32_t(meshVertexOffset);
            geometry.indexByteOffset = uint32_t(meshIndexOffset);
            geometry.drawMatrix = job->tempData.localToWorld;
            geometry.meshDataCopy = meshData;
            job->drawnMeshData = &geometry.meshDataCopy;
            meshHandles[meshCount++] = &geometry.chunkHandle;
            meshVertexOffset += stride * vertices;
            meshIndexOffset += 2 * uint64_t(indices);
        }
        else
        {
            // One set of indices serves all billboard systems, because each draws from its own
            // first vertex; it only has to be long enough for the largest.
            maxParticles = std::max(maxParticles, uint32_t(particleCount));
            quadInstructions[quadCount] = MakeInstruction(quadFence, job, kParticleQuadVertexStride, uint32_t(4 * particleCount), 0);
            geometry.vertexByteOffset = uint32_t(quadVertexOffset);
            geometry.indexByteOffset = 0;
            geometry.drawMatrix = job->tempData.localToWorld;
            quadHandles[quadCount++] = &geometry.chunkHandle;
            quadVertexOffset += kQuadBytesPerParticle * particleCount;
        }
    }

    const bool nativeQuads = GetGraphicsCaps().supportsNativeQuads;
    if (quadCount != 0 && !nativeQuads)
    {
        ParticleSystemGeometryJob* indexJob = NewJobRecord();
        // 16-bit indices limit the shared set to the quads of one draw: 20000 particles still ask
        // for 6 * 16384 = 98304 indices.
        const uint32_t indices = 6 * std::min<uint32_t>(maxParticles, kParticleMaxQuadsPerDraw);
        // The index job comes last and takes no vertices, so the offsets computed above stay
        // right.
        quadInstructions[quadCount] = MakeInstruction(quadFence, indexJob, 1, 0, indices);
        quadHandles[quadCount++] = nullptr;
    }

    if (meshCount != 0)
        ScheduleList(device, meshInstructions, meshCount, kPrimitiveTriangles, meshHandles, meshFence);
    if (quadCount != 0)
        ScheduleList(device, quadInstructions, quadCount, nativeQuads ? kPrimitiveQuads : kPrimitiveTriangles, quadHandles,
                     quadFence);
    if (meshCount == 0)
        ids.DestroyID(meshFence);
    if (quadCount == 0)
        ids.DestroyID(quadFence);
    if (meshCount != 0 || quadCount != 0)
        ParticleSystem::OnGeometryJobsScheduled(device.InsertCPUFence());
}

// Takes one of three paths: shared indices, billboards or mesh copies. With null outputs it writes
// nothing, but the cleanup at the end still runs, since the job owns its references and its
// record. For meshes, a particle count that no longer matches empties the chunk table, so nothing
// is drawn from unwritten space.
void ParticleSystemGeometryJob::RenderJob(ParticleSystemGeometryJob* job)
{
    PROFILER_AUTO(gGeometryJobMarker);
    if (job == nullptr)
        return;
    GeometryJobData& header = job->header;
    ParticleSystemParticles* particles = job->modules.particles;
    if (particles == nullptr && header.indexData != nullptr)
    {
        WriteQuadIndices(static_cast<uint16_t*>(header.indexData), header.indexAmount);
    }
    else if (header.vertexData != nullptr && particles != nullptr)
    {
        // Completes the values PrepareForRender began on the main thread, so it has to run before
        // either writer uses them.
        ParticleSystemRenderer::PrepareForRenderThreaded(job->modules, job->particlesTempData, *particles, job->tempData,
                                                         job->rendererData);
        if (job->tempData.meshData.meshCount == 0)
        {
            // The store keeps the count the space was reserved for while the
            // job runs; anything else writes nothing rather than past it.
            if (uint64_t(particles->array_size()) * 4 == header.vertexAmount &&
                job->particlesTempData.particleCount == particles->array_size())
                DrawParticles(job->tempData, job->rendererData, *particles, job->particlesTempData,
                              static_cast<ParticleSystemVertex*>(header.vertexData));
        }
        else if (job->particlesTempData.particleCount == particles->array_size())
        {
            WriteMeshParticles(job->tempData, job->rendererData, *particles, job->particlesTempData, header.vertexData,
                               header.vertexAmount, static_cast<uint16_t*>(header.indexData), header.indexAmount,
                               job->drawnMeshData);
        }
        else if (job->drawnMeshData != nullptr)
            job->drawnMeshData->chunkCount = 0;
    }

    if (particles != nullptr)
    {
        ParticleSystemTempMeshData& meshData = job->tempData.meshData;
        // Drops the references on the mesh data that PrepareForMeshRender took while scheduling.
        for (int j = 0; j < std::min<int>(meshData.meshCount, kParticleSystemMaxMeshes); ++j)
            if (meshData.meshes[j].sharedData != nullptr)
                meshData.meshes[j].sharedData->Release();
        // This may delete the store, so the particles must not be read after it.
        job->modules.Release();
    }
    job->particlesTempData.Free();
    DeleteJobRecord(job);
}
