#pragma once
// The component base of every scene renderer: the shared render data of
// BaseRenderer, material slots, the sub-mesh list of a static batch,
// lightmaps, probes, the sorting key and the per-renderer property sheet.
// It also keeps the renderer's node in the renderer scene: becoming eligible
// only queues the renderer, the next full renderer update adds it; becoming
// ineligible removes it at once.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <string>

class LODGroup;
class Transform;
namespace Norvo { class Material; }

class Renderer : public Norvo::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer, Norvo::Component, 25)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<PPtr<Norvo::Material> > MaterialArray;
    typedef dynamic_array<uint32_t> IndexArray;
    typedef List<ListNode<Renderer> > RendererList;

    Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    static void InitializeClass();
    static void CleanupClass();

    // No material slot.
    void Reset() override;
    // A renderer added from code has exactly one (empty) slot.
    void SmartReset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void MainThreadCleanup() override;
    void Deactivate(Norvo::DeactivateOperation operation) override;
    void SupportedMessagesDidChange(int mask) override;

    // Draws nothing: the renderer kinds that draw override it.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    // Culling's reports: the flag, the event callbacks and the scripts'
    // "OnBecameVisible" / "OnBecameInvisible".
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    // The game object's layer, 0 while unattached.
    int GetLayer() const override;

    // Materials and static-batch subsets.
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // Null for an index outside the slots.
    PPtr<Norvo::Material> GetMaterial(int index) const override;
    const MaterialArray& GetMaterialArray() const { return m_Materials; }
    // Indices below the count only; no resize, no bounds change.
    void SetMaterial(PPtr<Norvo::Material> material, int index);
    // New slots hold null.
    void SetMaterialCount(int count);
    // Copies of both; no bounds change.
    void SetMaterialArray(const MaterialArray& materials, const IndexArray& subsetIndices);
    // The renderer's own copy of slot index, made on first request (the slot
    // array grows to hold index).
    Norvo::Material* GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode);

    // The sub-mesh list of a static batch: entry i, or i when the list is empty.
    int GetSubsetIndex(int index) const override;
    virtual void SetSubsetIndex(int index, int subsetIndex);
    const IndexArray& GetSubsetIndices() const { return m_SubsetIndices; }
    int GetSubsetIndexCount() const { return int(m_SubsetIndices.size()); }
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    // A subset list of another length than the slots is brought to it.
    void HealSubsetIndices();
    // The renderer leaves its static batch.
    void ClearSubsetIndices();
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }

    // Lightmaps: -1 and 0 to 65534 are kept; anything else logs and leaves none.
    void SetLightmapIndexInt(int index, LightmapType type);
    void SetLightmapST(const Vector4f& scaleOffset, LightmapType type);

    // Sorting.
    int GetSortingLayerID() const { return m_SortingLayerID; }
    // An ID the tag manager does not know logs and changes nothing.
    void SetSortingLayerID(int id);
    // A name not in the list means the default layer.
    void SetSortingLayerName(const std::string& name);
    std::string GetSortingLayerName() const;
    int GetSortingLayer() const { return m_SortingLayer; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int16_t order);
    void SetupSortingOverride();
    // Layer value first, order within it, both as unsigned 16-bit halves.
    static uint32_t CalculateSortingKey(int16_t layerValue, int16_t order);

    // Probes.
    // The anchor's position, else the centre of finite world bounds, else the origin.
    Vector3f GetLightProbeInterpolationPosition();

    // A sheet this renderer alone holds, made on demand; the caller
    // recomputes its hash after changing it.
    ShaderPropertySheet& GetCustomPropertiesRememberToUpdateHash();
    // Nothing when the hashes already agree. Either replaces what the sheet
    // held, then lets the renderer put its own properties back.
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& source);
    void ClearCustomProperties();

    // Enabled and visible state. Becoming eligible queues the renderer for
    // the next full update; becoming ineligible leaves the scene at once.
    // SetVisible is false when a script told that the renderer became
    // invisible destroyed it: its caller must not touch it any more.
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool GetVisible() const { return m_Visible; }
    bool SetVisible(bool visible);
    bool IsOnUpdateList() const { return m_UpdateListNode.IsInList(); }
    // Concrete renderers call it when their geometry or state changed.
    void UpdateManagerState(bool needsUpdate);
    // Joins or leaves the scene and refreshes the node.
    virtual void UpdateRenderer();
    // A renderer that keeps properties of its own in the sheet (the sprite
    // renderer's textures) puts them back after a script's property block
    // or an animator replaced or cleared it; others keep nothing there.
    virtual void CustomPropertiesReplaced() {}
    // A full pass first takes the renderers queued during the previous pass.
    static void UpdateAllRenderersInternal(bool fullPass);
    // The two lists, for tests.
    static const RendererList& GetRenderersToUpdate();
    static const RendererList& GetNextFrameUpdateRenderers();

    // The renderer scene. Leaving it tells a renderer that was seen that it
    // became invisible: false when a script told so destroyed the renderer.
    virtual void AddToScene();
    virtual bool RemoveFromScene();
    bool IsInScene() const { return m_SceneHandle != -1; }
    // The index of the renderer's node in the renderer scene, -1 without one.
    int GetSceneHandle() const override { return m_SceneHandle; }
    void NotifySceneHandleChange(int handle) override { m_SceneHandle = handle; }
    // Bounds, cull-callback flag, layer and LOD data of the node.
    void UpdateSceneHandle();
    void UpdateLODGroup();
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    // The LOD group calls it when it caches or forgets the renderer.
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

    // Stale bounds; the node is queued once for the scene's recalculation.
    void BoundsChanged();
    void TransformChanged(int mask);
    void LayerChanged();

    // The game object's transform; for a static batch its root, else the
    // hidden identity transform.
    Transform& GetTransform();
    Matrix4x4f GetWorldToLocalMatrix();
    Matrix4x4f GetLocalToWorldMatrix();
    static Transform& GetIdentityTransform();

    // World matrix and type from the transform, local bounds from
    // UpdateLocalAABB, world bounds transformed from them.
    void UpdateTransformInfo() override;
    // Kinds with geometry compute their local bounds here; empty at the origin by default.
    virtual void UpdateLocalAABB();

protected:
    // Scene membership is wanted: enabled, visible and on an active game object.
    bool ShouldBeInScene() const;

private:
    void LinkToUpdateList();
    void UnlinkFromUpdateList() { m_UpdateListNode.RemoveFromList(); }
    void WriteNodeCullCallbackFlag();

    int m_SceneHandle = -1;
    MaterialArray m_Materials;
    IndexArray m_SubsetIndices;
    PPtr<Transform> m_StaticBatchRoot;
    LODGroup* m_LODGroup = nullptr;
    ListNode<Renderer> m_UpdateListNode;
    bool m_Enabled = true;
    bool m_Visible = true;
    int32_t m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;
    int16_t m_SortingLayer = 0;
};

void RegisterClass_Renderer();
