#pragma once
// What a renderer does to the renderer scene, seen from below the renderer
// layer. The scene installs itself; while nothing is installed renderers
// stay out of any scene (handle -1). The scene tells a
// renderer that its node moved through BaseRenderer::NotifySceneHandleChange.
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Geometry/AABB.h"
#include <cstdint>

class BaseRenderer;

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
}
