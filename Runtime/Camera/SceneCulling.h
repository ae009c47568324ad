#pragma once
// One camera's scene culling: occlusion portal queries for the static list,
// frustum, layer and LOD tests for every list, the visible records, the
// script and module callbacks, all fanned out to jobs from the main thread.
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Hook.h"

class Camera;

// The whole scene culling of one camera, after its static occlusion query
// was started. Script callbacks run here, on the main thread.
void CullScene(SceneCullingParameters& parameters, const Camera* camera, CullResults& results);
// Schedules the portal query that fills visible list 0; clears the output's
// use-occlusion flag when the query cannot run or fails.
void CullStaticSceneWithUmbra(JobFence& fence, const SceneCullingParameters& parameters, CullingOutput& output);
// Schedules the list-culling jobs into the job set, after dependsOn.
void CullDynamicScene(JobFence& jobSet, const JobFence& dependsOn, const SceneCullingParameters& parameters,
                      CullingOutput& output);
// Every intermediate renderer of the camera becomes a visible record,
// without any visibility test.
void CullIntermediateRenderersOnly(const SceneCullingParameters& parameters, CullResults& results);

// Sends OnWillRenderObject to each renderer with add/remove of renderers
// prevented in the renderer scene.
// The LOD cross-fade of a scene node for the camera its parameters cull for.
float CalculateSceneNodeLODFade(const SceneNode& node, const SceneCullingParameters& parameters);

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers);

// After scripts ran inside a cull or a render (they may disable or destroy
// renderers, or render another camera that adds some): the results take
// the renderer scene's node arrays again and drop every renderer gone from
// the scene since, from the visible records (with their lights) and the
// callback lists. The scene keeps the nodes of removed renderers while the
// results hold them, so the pointers are compared, never read.
void DropRenderersRemovedByScripts(CullResults& results);

// Whether a renderer has left the scene while removals wait, asked again
// and again as scripts run.
class RemovedRenderers
{
public:
    RemovedRenderers() : m_Sorted(kMemTempAlloc) {}
    bool Contains(const BaseRenderer* renderer);

private:
    dynamic_array<const BaseRenderer*> m_Sorted;
    size_t m_PendingCount = 0;
};
// How the message reaches one renderer; the built-in sends it to the
// renderer's component.
typedef void (*WillRenderObjectSender)(BaseRenderer& renderer);
extern HookSlot<WillRenderObjectSender> gWillRenderObjectSenderHook;
