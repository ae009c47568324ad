#pragma once
// Draws the billboard of one asset at its game object's position, scaled by
// the object's world scale and turned by its rotation about the world y axis;
// the vertex shader makes it face the camera. The asset is cached and the
// renderer joins its user list, so that size changes and the asset's
// destruction reach it.
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Utilities/LinkedList.h"

class BillboardAsset;

class BillboardRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(BillboardRenderer, Renderer, 227)
    DECLARE_OBJECT_SERIALIZE()
public:
    BillboardRenderer(MemLabelId label, ObjectCreationMode mode);
    ~BillboardRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<BillboardAsset> GetBillboard() const { return m_Billboard; }
    void SetBillboard(const PPtr<BillboardAsset>& billboard);
    // Follows the reference: a different asset is cached with its material
    // and dirties transform and bounds.
    void UpdateCachedBillboard();
    BillboardAsset* GetCachedBillboard() const { return m_CachedBillboard; }

    // What the asset's messages do.
    void DidDeleteBillboard();
    void DidModifyBillboardBounds();

    // The values handed to the shader per instance.
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    float GetRotation() const { return m_Rotation; }
    float GetFourthValue() const { return m_FourthValue; }
    // A tree's wind oscillation time.
    void SetFourthValue(float value) { m_FourthValue = value; }

    // The asset's bounds; empty at the origin without one.
    void UpdateLocalAABB() override;
    // A translation with the world scale (x, y, x) and no rotation: the
    // rotation about y goes to the shader.
    void UpdateTransformInfo() override;

    // The material cached with the asset, whatever the index; the renderer's
    // own slots are not drawn.
    int GetMaterialCount() const override { return m_CachedMaterial.IsNull() ? 0 : 1; }
    PPtr<Norvo::Material> GetMaterial(int) const override { return m_CachedMaterial; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // Render's draw alone.
    void RenderInstance(const ChannelAssigns& channels) const;
    bool AllowsBatching() const override { return m_CachedBillboard != nullptr; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

private:
    PPtr<BillboardAsset> m_Billboard;
    ListNode<Object> m_UserNode;
    BillboardAsset* m_CachedBillboard = nullptr;
    PPtr<Norvo::Material> m_CachedMaterial;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Rotation = 0.0f;
    float m_FourthValue = 0.0f;
};

void RegisterClass_BillboardRenderer();
