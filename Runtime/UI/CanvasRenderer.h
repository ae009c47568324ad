#pragma once
// The component through which a UI element hands its geometry to the
// nearest canvas: a mesh, up to eight materials, a texture, a colour, a clip
// rectangle and a cull flag. Setters only record which parts of its
// instructions are stale and join the canvas manager's dirty set; the
// manager has SyncDirtyElements copy them once per frame. A renderer with a
// pop instruction brackets its children: the canvas places the second
// instruction after them, drawn with the pop materials.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/SubMesh.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class Mesh;
class SharedMeshData;
class Texture;

namespace UI
{
    class Canvas;

    class CanvasRenderer : public Norvo::Component
    {
        DECLARE_OBJECT_CLASS(CanvasRenderer, Norvo::Component, 222)
        DECLARE_OBJECT_SERIALIZE()
    public:
        // Pending sync steps (m_SyncFlags).
        enum SyncType : uint16_t
        {
            kSyncWorldRect = 0x1,
            kSyncTransform = 0x2,
            kSyncBounds = 0x4,
            kSyncMaterial = 0x8,
            kSyncClipRect = 0x10,
            kSyncVertexPtr = 0x20,
            kSyncColor = 0x40,
            kSyncInheritedAlpha = 0x80,
            kSyncDepth = 0x100,
            kSyncCulling = 0x200,
            kSyncWhileInactive = 0x400,
            kSyncBreaksBatch = 0x800,
            // What a pending move refreshes: world rect, transform, bounds and
            // inactive syncing.
            kSyncMovement = 0x407
        };

        enum InstructionType
        {
            kInstructionMain = 0,
            kInstructionPop = 1
        };

        enum SyncFlag
        {
            kSyncMainInstruction = 1,
            kSyncPopInstruction = 2
        };

        CanvasRenderer(MemLabelId label, ObjectCreationMode mode);
        ~CanvasRenderer() override;
        void ThreadedCleanup() {}

        static void InitializeClass();
        static void CleanupClass() {}
        static void RegisterMessageCallbacks();

        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void CheckConsistency() override;
        void WillDestroyComponent() override;
        void MainThreadCleanup() override;

        // More than eight sub-meshes warns once; only the first eight count.
        void SetMesh(Mesh* mesh);
        int GetMaterialCount() const { return int(m_Materials.size()); }
        void SetMaterialCount(int count);
        // An index outside the list logs an error and changes nothing.
        void SetMaterial(Norvo::Material* material, int index);
        Norvo::Material* GetMaterial(int index) const;
        int GetPopMaterialCount() const { return int(m_PopMaterials.size()); }
        void SetPopMaterialCount(int count);
        void SetPopMaterial(Norvo::Material* material, int index);
        Norvo::Material* GetPopMaterial(int index) const;
        void SetTexture(Texture* texture);
        TextureID GetTextureID() const { return m_Texture; }
        // Always requests a colour sync, even for the same colour.
        void SetColor(const ColorRGBAf& color);
        const ColorRGBAf& GetColor() const { return m_Color; }
        bool GetShouldCull() const { return m_ShouldCull; }
        void SetShouldCull(bool cull);
        void EnableRectClipping(const Rectf& rect);
        void DisableRectClipping();
        bool GetRectClipping() const { return m_RectClipping; }
        bool GetHasPopInstruction() const { return m_HasPopInstruction; }
        void SetHasPopInstruction(bool value);
        // Empties the renderer; applied at the next sync even while inactive.
        void Clear();
        void DirtySyncTypeFlag(uint16_t bits);
        void DirtySyncTypeFlagPreservingBatch(uint16_t bits);

        void AttachToCanvas(Canvas* canvas, InstructionType type);
        void SetNextTransformChangedTriggeredByCanvas() { m_IgnoreNextTransformChange = true; }
        void SyncDirtyElements();
        void UpdatePotentialMeshCounts();
        int GetSyncFlag() const;

        uint16_t GetSyncFlags() const { return m_SyncFlags; }
        bool HasPendingMovement() const { return (m_SyncFlags & kSyncMovement) != 0; }
        Canvas* GetCanvas() const { return m_Canvas; }
        const CanvasHandle& GetMainHandle() const { return m_MainHandle; }
        const CanvasHandle& GetPopHandle() const { return m_PopHandle; }
        int GetPotentialVertexCount() const { return m_PotentialVertexCount; }
        int GetPotentialIndexCount() const { return m_PotentialIndexCount; }

        // Message handlers.
        void TransformChanged(int mask);
        void OnParentingChanged();
        void OnCanvasGroupChanged();
        void CanvasHierarchyChanged();
        // Called by a canvas that goes away: a renderer that still points at
        // it lets go.
        void ForgetCanvas(const Canvas* canvas);

    private:
        void MarkDirty(uint16_t bits);
        void SetMaterialIn(dynamic_array<PPtr<Norvo::Material> >& list, Norvo::Material* material, int index);
        static void SetListCount(dynamic_array<PPtr<Norvo::Material> >& list, int count, CanvasRenderer& owner);
        void SyncInstruction(const CanvasHandle& handle, const dynamic_array<PPtr<Norvo::Material> >& materials,
                             uint16_t flags, bool keepBatch, float inheritedAlpha);
        void ReleaseMeshData();

        ColorRGBAf m_Color;
        SharedMeshData* m_MeshData;
        MinMaxAABB m_LocalBounds;
        dynamic_array<SubMesh> m_SubMeshes;
        dynamic_array<PPtr<Norvo::Material> > m_Materials;
        dynamic_array<PPtr<Norvo::Material> > m_PopMaterials;
        TextureID m_Texture;
        bool m_TextureIsAlpha8;
        uint16_t m_SyncFlags;
        bool m_ShouldCull;
        bool m_RectClipping;
        Rectf m_ClipRect;
        bool m_HasPopInstruction;
        Canvas* m_Canvas;
        int32_t m_PotentialVertexCount;
        int32_t m_PotentialIndexCount;
        bool m_IgnoreNextTransformChange;
        // A sub-mesh too large for one canvas draw was reported (once per renderer).
        bool m_WarnedOfOversizedSubMesh = false;
        CanvasHandle m_MainHandle;
        CanvasHandle m_PopHandle;
    };

    // Order dirty on the parent canvases of `canvas`, up to and including the
    // first one that holds instructions.
    void MarkParentCanvasDirtyAsNeeded(Canvas* canvas);

    // Stores the class hooks.
    void RegisterClass_CanvasRenderer();
}
