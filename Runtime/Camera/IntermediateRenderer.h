#pragma once
// Lightweight renderers without a game object that draw one mesh (or one
// batch of UI geometry) for one frame with a given matrix, bounds, material
// and layer. They come from pools, sit in a camera's list or the scene-wide
// list, are culled like scene renderers and are destroyed by that list's
// Clear after use.
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class Camera;
class GfxBuffer;
class IntermediateRenderers;
class Mesh;
class RenderNodeQueue;
class VertexDeclaration;

class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer();
    ~IntermediateRenderer() override;

    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Norvo::Material> material, int layer,
                    ShadowCastingMode castShadows, bool receiveShadows);

    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Norvo::Material> GetMaterial(int) const override { return m_Material; }
    // The transform is fixed at initialisation.
    void UpdateTransformInfo() override {}

    virtual uint32_t GetLayerMask() const { return 1u << m_Layer; }
    virtual Mesh* GetMesh() const { return nullptr; }
    virtual void OnAssetDeleted() = 0;
    virtual void OnAssetBoundsChanged() {}
    virtual void UpdateAABB() {}

    // Copies the sheet into the shared properties unless their hashes match,
    // and makes them the renderer's custom properties.
    void CopyCustomPropertiesFrom(const ShaderPropertySheet& properties);
    // A shared sheet referenced elsewhere is replaced by a private copy.
    void UnshareProperties();
    ShaderPropertySheet& GetWritableSharedProperties();
    const ShaderPropertySheet& GetSharedProperties() const { return *m_SharedProperties; }

protected:
    // Appends this renderer as one node drawing the mesh, its changed
    // buffers uploaded first when on the main thread; the node's index.
    int AddMeshRenderNode(RenderNodeQueue& queue, Mesh& mesh, int list, int index, int tag);

    // Membership in the drawn asset's list of intermediate users.
    class AssetUserLink : public IntermediateUser
    {
    public:
        explicit AssetUserLink(IntermediateRenderer& owner) : m_Owner(owner) {}
        void OnIntermediateAssetNotify(IntermediateUserNotification kind) override;

    private:
        IntermediateRenderer& m_Owner;
    };

    AssetUserLink m_AssetUsers;
    PPtr<Norvo::Material> m_Material;
    ShaderPropertySheet* m_SharedProperties;
    int m_Layer = 0;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    // From the class's pool; null without one.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);

    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, PPtr<Norvo::Material> material, int layer,
                    ShadowCastingMode castShadows, bool receiveShadows, int subMesh);

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    void RenderSubMesh(int subMesh, const ChannelAssigns& channels);
    int AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag) override;
    bool AllowsBatching() const override { return m_Mesh != nullptr; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;
    int GetSubsetIndex(int) const override { return m_SubMeshIndex; }
    Mesh* GetMesh() const override { return m_Mesh; }
    void OnAssetDeleted() override { m_Mesh = nullptr; }

private:
    Mesh* m_Mesh = nullptr;
    int m_SubMeshIndex = 0;
};

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    struct SubBatch
    {
        DrawBuffersRange range;
        const ShaderPropertySheet* properties;
    };

    CanvasBatchIntermediateRenderer();
    // From the class's pool; null without one.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* memory);

    void Initialize(GfxBuffer* vertices, VertexDeclaration* declaration, uint32_t stride, GfxBuffer* indices,
                    const Matrix4x4f& matrix, uint16_t sortPriority, const AABB& bounds, PPtr<Norvo::Material> material,
                    int layer, ShadowCastingMode castShadows, bool receiveShadows);
    void AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties);
    size_t GetSubBatchCount() const { return m_SubBatches.size(); }
    const SubBatch& GetSubBatch(size_t index) const { return m_SubBatches[index]; }
    // Canvases order their batches by sorting layer and order.
    void SetSortingKey(uint32_t key) { m_SortingKey = key; }

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetDistanceSortPriority() const override { return m_SortPriority; }
    void OnAssetDeleted() override { m_SubBatches.clear_and_free(); }

private:
    uint16_t m_SortPriority = 0;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    uint32_t m_Stride = 0;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    dynamic_array<SubBatch> m_SubBatches;
};

// Both take a pooled renderer, initialise it and add it to the camera's list
// (or, without a camera, the scene-wide list). The first form uses the
// mesh's own bounds (empty at the origin without a mesh). Null when the pool
// or the list is not there.
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Norvo::Material> material,
                                                      int layer, ShadowCastingMode castShadows, bool receiveShadows,
                                                      int subMesh, Camera* camera);
MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                      PPtr<Norvo::Material> material, int layer,
                                                      ShadowCastingMode castShadows, bool receiveShadows, int subMesh,
                                                      Camera* camera);
CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(GfxBuffer* vertices, VertexDeclaration* declaration,
                                                               uint32_t stride, GfxBuffer* indices, const Matrix4x4f& matrix,
                                                               uint16_t sortPriority, const AABB& bounds,
                                                               PPtr<Norvo::Material> material, int layer,
                                                               ShadowCastingMode castShadows, bool receiveShadows,
                                                               Camera* camera);
// An existing renderer; it is destroyed at once when there is no list for it.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera);

// The list of a camera: its own, unless a suite puts another lookup. A
// lookup's null answer (or a null camera) sends renderers to the scene-wide
// list.
typedef IntermediateRenderers* (*CameraIntermediateRenderersFunc)(Camera& camera);
extern HookSlot<CameraIntermediateRenderersFunc> gCameraIntermediateRenderersHook;
// The camera's own list; null without the lookup (its renderers are then in
// the scene-wide list).
IntermediateRenderers* GetCameraIntermediateRenderers(Camera& camera);
// The draws without a camera: the renderer scene's list, which the player
// loop empties at the end of every frame.
IntermediateRenderers& GetSceneIntermediateRenderers();
