/*
 * Keeps one node, box and visibility byte per renderer under a shared index, the handle, and tells
 * live renderers when theirs changes. Removal fills the gap with the last node, except in the
 * static part, whose slots are only emptied. While callbacks run or cull results are in use,
 * removals are queued so that indices stay put. A rebuild settles dirty boxes, dissolves the old
 * static part and then sorts nodes into occlusion object order. Visibility runs in periods:
 * culling output sets flags and announces newly seen renderers, and NotifyInvisible closes the
 * period.
 */
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>

namespace
{
    const int kSceneRendererClassID = 25;

    ProfilerInformation gRecalcBounds("Recalc Bounds", kGroupRender);

    Norvo::RendererScene* gRendererScene = nullptr;

    void CreateRendererScene(void*)
    {
        gRendererScene = NORVO_NEW(Norvo::RendererScene, kMemRenderer)();
        Norvo::SetIRendererScene(gRendererScene);
    }
    void DestroyRendererScene(void*)
    {
        // Withdrawn before the delete so that callers can't reach a half-destroyed scene through
        // the interface.
        Norvo::SetIRendererScene(nullptr);
        NORVO_DELETE(gRendererScene, kMemRenderer);
    }
    RegisterRuntimeInitializeAndCleanup gRendererSceneLifetime(CreateRendererScene, DestroyRendererScene);
}

// Constant initialization makes the slot usable from other static initializers, whatever order
// they run in.
constinit HookSlot<SceneOcclusionDataSource> gSceneOcclusionDataSourceHook;

namespace Norvo
{
    RendererScene& GetRendererScene()
    {
        return *gRendererScene;
    }

    RendererScene* GetRendererScenePtr()
    {
        return gRendererScene;
    }

    RendererScene::RendererScene()
        : m_PendingRemoval(kMemRenderer), m_Nodes(kMemRenderer), m_Bounds(kMemRenderer), m_Visibility(kMemRenderer),
          m_DirtyAABBList(kMemRenderer)
    {
        // The callback serves the global scene; a second scene (tests) adds no second entry.
        m_RegisteredCallback = !GlobalCallbacks::Get().afterCullingOutputReady.IsRegistered(SceneAfterCullingOutputReady);
        if (m_RegisteredCallback)
            GlobalCallbacks::Get().afterCullingOutputReady.Register(SceneAfterCullingOutputReady);
    }

    RendererScene::~RendererScene()
    {
        ClearIntermediateRenderers();
        CleanupUmbra();
        // Only the scene that registered the callback takes it out, so the end of a second scene
        // leaves the global one notified.
        if (m_RegisteredCallback)
            GlobalCallbacks::Get().afterCullingOutputReady.Unregister(SceneAfterCullingOutputReady);
    }

    // The three arrays grow together so that one index fits them all; a new node goes to the end,
    // which is the dynamic part.
    int RendererScene::AppendNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
    {
        SceneNode node;
        node.renderer = renderer;
        node.layer = layer;
        m_Nodes.push_back(node);
        m_Bounds.push_back(bounds);
        m_Visibility.push_back(0);
        return int(m_Nodes.size()) - 1;
    }

    int RendererScene::AddRenderer(BaseRenderer* renderer)
    {
        if (m_PreventAddRemove != 0)
            return -1;
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        return AppendNode(renderer, uint32_t(renderer->GetLayer()), bounds);
    }

    BaseRenderer* RendererScene::RemoveRenderer(int handle)
    {
        if (handle < 0 || handle >= GetNodeCount())
        {
            DebugStringToFile("Invalid SceneHandle", 0, "Runtime/Camera/RendererScene", __LINE__, kLogModeError);
            return nullptr;
        }
        BaseRenderer* renderer = m_Nodes[handle].renderer;
        if (m_PreventAddRemove != 0 || m_DeferRemovals != 0)
        {
            // From here on the node is no longer its renderer's, which may be
            // destroyed before the node goes: nothing reaches the renderer
            // through it. Culling jobs may still read the pointer.
            m_PendingRemoval.push_back(handle);
            m_Nodes[handle].pendingRemoval = true;
            return renderer;
        }
        RemoveImmediately(handle);
        return renderer;
    }

    void RendererScene::RemoveImmediately(int handle)
    {
        if (handle < m_StaticCount)
        {
            // The slot stays so that static indices keep matching the occlusion data.
            SceneNode& node = m_Nodes[handle];
            node.renderer = nullptr;
            node.boundsDirty = false;
            node.pendingRemoval = false;
            m_Visibility[handle] = 0;
            return;
        }
        // With five nodes and handle 1 removed, node 4 moves to slot 1, its renderer is told, and
        // the arrays shrink to 4. Removing the last node needs no move.
        const int last = GetNodeCount() - 1;
        if (handle != last)
        {
            // The pending list stores handles, so the entry of a waiting node has to follow it, or
            // RemovePendingRenderers would no longer find it.
            if (m_Nodes[last].pendingRemoval)
                MovePendingRemoval(last, handle);
            m_Nodes[handle] = m_Nodes[last];
            m_Bounds[handle] = m_Bounds[last];
            // A moved node counts as seen, so it gets no spurious became-visible.
            m_Visibility[handle] = m_Visibility[last] != 0 ? kVisibleThisPeriod : 0;
            // The entry under the old handle now lies past the end and is skipped; without a new
            // one the flag would stay set and SetDirtyAABB would keep ignoring the node.
            if (m_Nodes[handle].boundsDirty)
                m_DirtyAABBList.push_back(handle);
            NotifyHandleChange(handle);
        }
        m_Nodes.resize_uninitialized(last);
        m_Bounds.resize_uninitialized(last);
        m_Visibility.resize_uninitialized(last);
    }

    void RendererScene::NotifyHandleChange(int handle)
    {
        const SceneNode& node = m_Nodes[handle];
        if (node.renderer != nullptr && !node.pendingRemoval)
            node.renderer->NotifySceneHandleChange(handle);
    }

    void RendererScene::MovePendingRemoval(int from, int to)
    {
        for (int32_t& entry : m_PendingRemoval)
        {
            if (entry == from)
            {
                entry = to;
                return;
            }
        }
    }

    void RendererScene::SetDirtyAABB(int handle)
    {
        SceneNode& node = m_Nodes[handle];
        if (node.boundsDirty)
            return;
        node.boundsDirty = true;
        m_DirtyAABBList.push_back(handle);
    }

    void RendererScene::RecalculateDirtyBounds()
    {
        PROFILER_AUTO(gRecalcBounds);
        const int count = GetNodeCount();
        for (int handle : m_DirtyAABBList)
        {
            // Removals may have left stale entries behind.
            if (handle >= count || !m_Nodes[handle].boundsDirty)
                continue;
            SceneNode& node = m_Nodes[handle];
            // A waiting node keeps its old box, but its flag is still cleared because the list is
            // emptied below.
            if (node.renderer != nullptr && !node.pendingRemoval)
                node.renderer->GetWorldAABB(m_Bounds[handle]);
            node.boundsDirty = false;
        }
        m_DirtyAABBList.clear();
    }

    void RendererScene::BeginCameraRender()
    {
        if (!m_RequestOcclusionRebuild)
            return;
        // A rebuild changes handles, so it has to run before the camera's culling takes indices.
        // The request is served once, even if there turns out to be no occlusion data.
        m_RequestOcclusionRebuild = false;
        InitializeUmbra();
    }

    void RendererScene::EndCameraRender()
    {
        RemovePendingRenderers();
    }

    void RendererScene::RemovePendingRenderers()
    {
        if (m_PendingRemoval.empty() || m_DeferRemovals != 0)
            return;
        // With handles 2 and 5 waiting among six nodes, 5 drops off the end first and node 4 then
        // fills slot 2.
        std::sort(m_PendingRemoval.begin(), m_PendingRemoval.end());
        // Largest first: a swap with the last node never moves a node that
        // is still waiting.
        for (size_t i = m_PendingRemoval.size(); i-- > 0;)
        {
            const int handle = m_PendingRemoval[i];
            // A handle listed twice is removed once: after the first removal its slot holds a node
            // that isn't waiting, or lies past the end.
            if (handle < GetNodeCount() && m_Nodes[handle].pendingRemoval)
                RemoveImmediately(handle);
        }
        m_PendingRemoval.clear_and_free();
    }

    void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
    {
        // A counter, so brackets can nest and each true needs its false. Reaching zero removes
        // nothing by itself; waiting nodes go with NotifyInvisible, the last DeferRemovals or
        // EndCameraRender.
        m_PreventAddRemove += prevent ? 1 : -1;
    }

    void RendererScene::DeferRemovals(bool defer)
    {
        m_DeferRemovals += defer ? 1 : -1;
        if (m_DeferRemovals == 0 && m_PreventAddRemove == 0)
            RemovePendingRenderers();
    }

    void RendererScene::GetRenderersPendingRemoval(dynamic_array<const BaseRenderer*>& out) const
    {
        out.clear();
        for (int handle : m_PendingRemoval)
            if (handle < GetNodeCount() && m_Nodes[handle].pendingRemoval)
                out.push_back(m_Nodes[handle].renderer);
        std::sort(out.begin(), out.end());
    }

    void RendererScene::NotifyInvisible()
    {
        // The scripts told may remove renderers (a pool deactivating its
        // object); the nodes stay in place until every node has been told.
        SetPreventAddRemoveRenderer(true);
        for (int i = 0; i < GetNodeCount(); ++i)
        {
            const uint8_t flags = m_Visibility[i];
            // A byte of 5 (seen and announced) becomes 2. If nothing marks the node before the
            // next call, the byte is still exactly 2, so it drops to 0 and the renderer is told.
            // Seen again, it would be 3, go back to 2 and cause no callback.
            m_Visibility[i] = (flags & kVisibleThisPeriod) != 0 ? kVisiblePreviousPeriod : 0;
            if (flags == kVisiblePreviousPeriod && m_Nodes[i].renderer != nullptr && !m_Nodes[i].pendingRemoval)
                m_Nodes[i].renderer->RendererBecameInvisible();
        }
        SetPreventAddRemoveRenderer(false);
        // An outer bracket may still be open, and its loop relies on the indices.
        if (!IsPreventAddRemoveRenderer())
            RemovePendingRenderers();
    }

    void RendererScene::SceneAfterCullingOutputReady(const IndexList* visible, const RendererCullData* lists)
    {
        RendererScene& scene = GetRendererScene();
        // Culls over other node arrays (culling groups, custom lists) are not this scene's.
        const IndexList none;
        // The address of the node array tells whose cull it was. Each list is checked on its own,
        // so foreign indices don't mark nodes here.
        const bool ownsStatic = lists[kStaticRenderers].nodes == scene.GetStaticSceneNodes();
        const bool ownsDynamic = lists[kDynamicRenderers].nodes == scene.GetDynamicSceneNodes();
        scene.NotifyVisible(ownsStatic ? visible[kStaticRenderers] : none,
                            ownsDynamic ? visible[kDynamicRenderers] : none);
    }

    void RendererScene::NotifyVisible(const IndexList& staticVisible, const IndexList& dynamicVisible)
    {
        const int count = GetNodeCount();
        for (int i = 0; i < staticVisible.size; ++i)
            if (staticVisible[i] >= 0 && staticVisible[i] < m_StaticCount)
                m_Visibility[staticVisible[i]] |= kVisibleThisPeriod;
        for (int i = 0; i < dynamicVisible.size; ++i)
        {
            // With three static nodes, dynamic index 2 is handle 5.
            const int handle = m_StaticCount + dynamicVisible[i];
            if (dynamicVisible[i] >= 0 && handle < count)
                m_Visibility[handle] |= kVisibleThisPeriod;
        }

        SetPreventAddRemoveRenderer(true);
        for (int i = 0; i < count; ++i)
        {
            // Only a byte of exactly 1 is news: 3 means seen in the previous period too, and 5
            // means already announced in this one.
            if (m_Visibility[i] != kVisibleThisPeriod || m_Nodes[i].renderer == nullptr || m_Nodes[i].pendingRemoval)
                continue;
            m_Nodes[i].renderer->RendererBecameVisible();
            m_Visibility[i] |= kBecameVisibleSent;
        }
        // Unlike NotifyInvisible, this removes nothing afterwards, so the indices in the caller's
        // visible lists keep their meaning.
        SetPreventAddRemoveRenderer(false);
    }

    void RendererScene::SetOcclusionPortalEnabled(unsigned int portal, bool open)
    {
        if (IUmbra* umbra = GetIUmbra())
            umbra->SetOcclusionPortalEnabled(m_UmbraTome, m_GateState, portal, open);
    }

    void RendererScene::CleanupUmbra()
    {
        m_UmbraTome = nullptr;
        m_StaticCount = 0;
        NORVO_FREE(kMemCulling, m_GateState);
        m_GateState = nullptr;
        for (SceneNode& node : m_Nodes)
            node.occlusionIndex = -1;
        // Empty static slots go; the static part is empty now, so these
        // removals swap with the last node.
        for (int i = 0; i < GetNodeCount();)
        {
            // The index advances only past a kept node, because a removal brings the last node,
            // perhaps empty itself, into slot i.
            if (m_Nodes[i].renderer == nullptr)
                RemoveImmediately(i);
            else
                ++i;
        }
    }

    void RendererScene::CleanupPVSAndRequestRebuild()
    {
        CleanupUmbra();
        m_RequestOcclusionRebuild = true;
    }

    void RendererScene::SwapNodes(int a, int b)
    {
        // If both or neither wait, the list already names the right handles; a lone waiting node
        // takes its entry along.
        if (m_Nodes[a].pendingRemoval != m_Nodes[b].pendingRemoval)
        {
            const bool aWaits = m_Nodes[a].pendingRemoval;
            MovePendingRemoval(aWaits ? a : b, aWaits ? b : a);
        }
        std::swap(m_Nodes[a], m_Nodes[b]);
        std::swap(m_Bounds[a], m_Bounds[b]);
        std::swap(m_Visibility[a], m_Visibility[b]);
        NotifyHandleChange(a);
        NotifyHandleChange(b);
    }

    void RendererScene::InitializeUmbra()
    {
        // Has to come first: SwapNodes doesn't correct the dirty list, so no node may be dirty
        // once the sorting starts.
        RecalculateDirtyBounds();
        CleanupUmbra();

        SceneOcclusionData data;
        IUmbra* umbra = GetIUmbra();
        const SceneOcclusionDataSource source = gSceneOcclusionDataSourceHook.Get();
        if (umbra == nullptr || source == nullptr || !source(data) || data.tome == nullptr)
            return;
        const int objectCount = umbra->GetUmbraObjectCount(data.tome);
        for (int i = 0; i < objectCount; ++i)
        {
            const int userID = umbra->GetObjectUserID(data.tome, i);
            BaseRenderer* renderer = nullptr;
            if (userID >= 0 && userID < data.rendererCount)
            {
                // An ID may name an object that is gone or isn't a renderer; renderer then stays
                // null and the object index gets an empty slot.
                Object* object = Object::IDToPointer(data.rendererInstanceIDs[userID]);
                if (object != nullptr && object->IsDerivedFrom(kSceneRendererClassID))
                    renderer = dynamic_cast<BaseRenderer*>(object);
            }
            // The handle counts only if its node points back at the renderer, which rules out
            // renderers that aren't in this scene.
            const int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
            // A renderer named by a second object keeps its first index; the
            // second object gets an empty slot, so every index has a node.
            if (handle >= 0 && handle < GetNodeCount() && m_Nodes[handle].renderer == renderer &&
                m_Nodes[handle].occlusionIndex == -1)
                m_Nodes[handle].occlusionIndex = i;
            else
                m_Nodes[AppendNode(nullptr, 0, AABB(Vector3f::zero, Vector3f::zero))].occlusionIndex = i;
        }

        for (int p = 0; p < GetNodeCount(); ++p)
        {
            // Each swap puts one node into its final slot, so the loop ends. Occlusion indices 1,
            // -1, 0 in slots 0 to 2 become -1, 1, 0 after the first swap and 0, 1, -1 after the
            // second.
            for (int k = m_Nodes[p].occlusionIndex; k != -1 && k != p; k = m_Nodes[p].occlusionIndex)
                SwapNodes(p, k);
        }
        m_UmbraTome = data.tome;
        // From here on the first objectCount nodes are static, and removing one only empties its
        // slot.
        m_StaticCount = objectCount;
        m_GateState = umbra->SetupPortals();
    }
}
