#pragma once
// Per camera, one job per visible particle renderer writes its quads or
// mesh copies into one dynamic-buffer chunk per list (billboards, meshes),
// on the job workers. A record carries copies of everything its geometry
// needs and one reference on the particle store; the job frees the record
// and drops the reference, deleting the store when it was the last.
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRendererTypes.h"

class BaseRenderer;
class Camera;

struct ParticleSystemGeometryJob
{
    // First: the device fills it before the job runs.
    GeometryJobData header;
    ParticleSystemTempData tempData;
    ParticleSystemParticlesTempData particlesTempData;
    ParticleSystemRendererData rendererData;
    // The store and the render-side modules; the store is null in the job
    // that writes the shared quad indices.
    ParticleSystemRenderModules modules;
    // Mesh particles: the renderer's copy the draws read, whose chunk table
    // the job writes once it has sorted the particles. The jobs are done
    // before the scheduling call returns, so the renderer outlives them.
    ParticleSystemTempMeshData* drawnMeshData = nullptr;

    // Main thread, once per camera after the particle update jobs are done.
    static void ScheduleJobs(BaseRenderer** renderers, unsigned long count, const Camera* camera);
    // On a job worker.
    static void RenderJob(ParticleSystemGeometryJob* job);
};
