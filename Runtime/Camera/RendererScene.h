#pragma once
// The scene-wide store of what cameras cull: one scene node and one world box
// per renderer in two parallel arrays that culling jobs read directly. The
// front is the static part, one node per object of the baked occlusion data
// in its order (an occlusion object index is a node index); the dynamic part
// follows in no particular order. Also holds the scene-wide intermediate
// renderers, the dirty-bounds queue, per-node visibility across frames and
// the removals deferred while scripts run inside culling.
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererSceneInterface.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class BaseRenderer;
struct IndexList;
struct RendererCullData;
namespace Umbra { class Tome; }

// The level's baked occlusion data as the scene builds its static part from
// it: the tome, and the renderer instance IDs its objects' user IDs index.
struct SceneOcclusionData
{
    const Umbra::Tome* tome = nullptr;
    const int32_t* rendererInstanceIDs = nullptr;
    int rendererCount = 0;
};
// False without scene settings or without a tome. Installed by the level's
// occlusion settings; absent, the scene has no static part.
typedef bool (*SceneOcclusionDataSource)(SceneOcclusionData& data);
extern HookSlot<SceneOcclusionDataSource> gSceneOcclusionDataSourceHook;

namespace Norvo
{
    class RendererScene : public IRendererScene
    {
    public:
        // Visibility byte flags of a node.
        enum
        {
            kVisibleThisPeriod = 1,
            kVisiblePreviousPeriod = 2,
            kBecameVisibleSent = 4
        };

        RendererScene();
        ~RendererScene() override;
        RendererScene(const RendererScene&) = delete;
        RendererScene& operator=(const RendererScene&) = delete;

        // The new node's handle, or -1 and nothing added while add/remove is
        // prevented.
        int AddRenderer(BaseRenderer* renderer);
        // The node's renderer, or null after "Invalid SceneHandle". While
        // prevented the node stays in place, marked, until EndCameraRender;
        // the scene never calls its renderer again.
        BaseRenderer* RemoveRenderer(int handle) override;
        // What renderers reach through the scene interface.
        int AddRenderer(BaseRenderer& renderer) override { return AddRenderer(&renderer); }
        SceneNode& GetNode(int handle) override { return m_Nodes[handle]; }
        void SetBounds(int handle, const AABB& bounds) override { m_Bounds[handle] = bounds; }
        void AddDirtyBounds(int handle) override { SetDirtyAABB(handle); }
        void RecalculateDirtyBounds();
        // Marks the node's bounds stale (listed once until recalculated).
        void SetDirtyAABB(int handle);

        // Bracket every on-screen camera: a requested rebuild of the static
        // part happens at the start, deferred removals at the end.
        void BeginCameraRender();
        void EndCameraRender();
        void SetPreventAddRemoveRenderer(bool prevent);
        bool IsPreventAddRemoveRenderer() const { return m_PreventAddRemove != 0; }
        // Counted, for as long as a cull's results hold node indices and
        // renderer pointers: a renderer removed meanwhile (a script disables
        // or destroys it) keeps its node, flagged, so that no index moves and
        // no reader reaches the renderer through it; the last to end removes
        // the nodes.
        void DeferRemovals(bool defer);
        // The renderers whose nodes wait for removal, sorted: gone from the
        // scene, perhaps destroyed, never to be read through the pointer.
        void GetRenderersPendingRemoval(dynamic_array<const BaseRenderer*>& out) const;
        bool HasPendingRemovals() const { return !m_PendingRemoval.empty(); }
        size_t GetPendingRemovalCount() const { return m_PendingRemoval.size(); }

        // Closes the visibility period of the previous frame: sends
        // became-invisible to renderers seen then and not since. Removals
        // the callbacks ask for wait until every node has been told.
        void NotifyInvisible();
        // The after-culling-output callback of the global scene.
        static void SceneAfterCullingOutputReady(const IndexList* visible, const RendererCullData* lists);
        // list 0 holds static node indices, list 1 dynamic ones counted from
        // the start of the dynamic part.
        void NotifyVisible(const IndexList& staticVisible, const IndexList& dynamicVisible);

        void SetOcclusionPortalEnabled(unsigned int portal, bool open);
        void CleanupUmbra();
        void CleanupPVSAndRequestRebuild();
        void InitializeUmbra();
        bool IsOcclusionRebuildRequested() const { return m_RequestOcclusionRebuild; }
        const Umbra::Tome* GetUmbraTome() const { return m_UmbraTome; }
        void* GetUmbraGateState() const { return m_GateState; }

        IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
        void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }

        int GetNodeCount() const { return int(m_Nodes.size()); }
        SceneNode& GetRendererNode(int handle) { return m_Nodes[handle]; }
        const SceneNode& GetRendererNode(int handle) const { return m_Nodes[handle]; }
        AABB& GetRendererAABB(int handle) { return m_Bounds[handle]; }
        uint8_t GetVisibilityFlags(int handle) const { return m_Visibility[handle]; }

        int GetStaticObjectCount() const { return m_StaticCount; }
        int GetDynamicObjectCount() const { return GetNodeCount() - m_StaticCount; }
        int GetIntermediateObjectCount() const { return int(m_IntermediateRenderers.GetRendererCount()); }
        const SceneNode* GetStaticSceneNodes() const { return m_Nodes.data(); }
        const SceneNode* GetDynamicSceneNodes() const { return m_Nodes.data() + m_StaticCount; }
        const AABB* GetStaticBoundingBoxes() const { return m_Bounds.data(); }
        const AABB* GetDynamicBoundingBoxes() const { return m_Bounds.data() + m_StaticCount; }

    private:
        void RemoveImmediately(int handle);
        // The deferred removals, largest handle first.
        void RemovePendingRenderers();
        // Keeps the pending list naming a waiting node where it now sits.
        void MovePendingRemoval(int from, int to);
        // Tells the node's renderer where its node now is, unless the node
        // waits for removal.
        void NotifyHandleChange(int handle);
        void SwapNodes(int a, int b);
        int AppendNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);

        IntermediateRenderers m_IntermediateRenderers;
        dynamic_array<int32_t> m_PendingRemoval;
        dynamic_array<SceneNode> m_Nodes;
        dynamic_array<AABB> m_Bounds;
        dynamic_array<uint8_t> m_Visibility;
        dynamic_array<int32_t> m_DirtyAABBList;
        void* m_GateState = nullptr;
        const Umbra::Tome* m_UmbraTome = nullptr;
        int m_StaticCount = 0;
        int m_PreventAddRemove = 0;
        int m_DeferRemovals = 0;
        bool m_RequestOcclusionRebuild = false;
        bool m_RegisteredCallback = false;
    };

    RendererScene& GetRendererScene();
    // Null outside the runtime's lifetime.
    RendererScene* GetRendererScenePtr();
}
