#pragma once
// The component base of every scene renderer: the shared render data of
// BaseRenderer, material slots, the sub-mesh list of a static batch, the
// renderer scene's handle and the transform refresh. The sprite renderer
// sits here too; the mesh renderer has its own unit.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/dynamic_array.h"

class LODGroup;
class Sprite;

class Renderer : public Norvo::Component, public BaseRenderer
{
    DECLARE_OBJECT_CLASS(Renderer, Norvo::Component, 25)
    DECLARE_OBJECT_SERIALIZE()
public:
    Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode);
    // For renderer classes that do not exist yet.
    Renderer(MemLabelId label, ObjectCreationMode mode);
    ~Renderer() override;

    // No material slot.
    void Reset() override;
    // A renderer added from code has exactly one (empty) slot.
    void SmartReset() override;

    // Draws nothing: the renderer kinds that draw override it.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // The game object's layer, 0 while unattached.
    int GetLayer() const override;
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Norvo::Material> GetMaterial(int index) const override;
    // Indices below the count only.
    void SetMaterial(PPtr<Object> material, int index);
    void SetMaterialCount(int count);

    // The sub-mesh list of a static batch: entry i, or i when the list is empty.
    int GetSubsetIndex(int index) const override;
    virtual void SetSubsetIndex(int index, int subsetIndex);
    int GetSubsetIndexCount() const { return int(m_SubsetIndices.size()); }
    bool IsPartOfStaticBatch() const { return !m_SubsetIndices.empty(); }
    // The renderer leaves its static batch.
    void ClearSubsetIndices();

    // World matrix and type from the transform, local bounds from
    // UpdateLocalAABB, world bounds transformed from them.
    void UpdateTransformInfo() override;
    // Kinds with geometry compute their local bounds here; empty at the origin by default.
    virtual void UpdateLocalAABB();

    // Stale bounds, refreshed on the next transform refresh.
    void BoundsChanged();

    // The index of the renderer's node in the renderer scene, -1 without one.
    int GetSceneHandle() const { return m_SceneHandle; }
    void NotifySceneHandleChange(int handle) { m_SceneHandle = handle; }

    // The LOD group that claimed this renderer; null when none.
    LODGroup* GetLODGroup() const { return m_LODGroup; }
    void SetLODGroup(LODGroup* group) { m_LODGroup = group; }

private:
    dynamic_array<PPtr<Object> > m_Materials;
    dynamic_array<int32_t> m_SubsetIndices;
    int m_SceneHandle = -1;
    LODGroup* m_LODGroup = nullptr;
};

class SpriteRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer, 212)
    DECLARE_OBJECT_SERIALIZE()
public:
    SpriteRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererSprite, label, mode) {}

    void Reset() override;
    // May be unset.
    PPtr<Sprite> GetSprite() const { return m_Sprite; }
    void SetSprite(PPtr<Sprite> sprite) { m_Sprite = sprite; }

private:
    PPtr<Sprite> m_Sprite;
};

void RegisterClass_Renderer();
void RegisterClass_SpriteRenderer();
