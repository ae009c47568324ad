#pragma once
// What a renderer does to the renderer scene and to the LOD group that
// caches it, seen from below the renderer layer. The scene and the LOD
// groups install themselves; while nothing is installed renderers stay out
// of any scene (handle -1) and belong to no LOD group. The scene tells a
// renderer that its node moved through BaseRenderer::NotifySceneHandleChange.
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include <cstdint>

class BaseRenderer;
class LODGroup;

namespace Norvo
{
    class IRendererScene
    {
    public:
        virtual ~IRendererScene() {}

        // The new node's handle, or -1 when the scene adds nothing.
        virtual int AddRenderer(BaseRenderer& renderer) = 0;
        // Removes the node (or defers its removal); null after reporting
        // "Invalid SceneHandle" for a handle the scene does not have.
        virtual BaseRenderer* RemoveRenderer(int handle) = 0;

        // Handles below the node count only.
        virtual SceneNode& GetNode(int handle) = 0;
        virtual void SetBounds(int handle, const AABB& bounds) = 0;
        // Queues the node's bounds for the next recalculation.
        virtual void AddDirtyBounds(int handle) = 0;
    };

    // Null while no scene exists.
    IRendererScene* GetIRendererScene();
    void SetIRendererScene(IRendererScene* scene);

    // The LOD group that cached a renderer answers for it.
    struct LODGroupRendererHooks
    {
        // The group's index and the mask of its levels holding the renderer.
        void (*getIndexAndMask)(LODGroup& group, BaseRenderer& renderer, uint16_t& index, uint32_t& mask) = nullptr;
        void (*removeFromCachedRenderers)(LODGroup& group, BaseRenderer& renderer) = nullptr;
    };
    void SetLODGroupRendererHooks(const LODGroupRendererHooks& hooks);
    const LODGroupRendererHooks& GetLODGroupRendererHooks();
}
