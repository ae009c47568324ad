#pragma once
// The component that owns a tree of UI elements. Every canvas renderer below
// it (up to the next canvas) contributes instructions to its CanvasData; the
// canvas orders them with placeholders for its nested canvases, drives its
// own rect transform in the screen-space modes and is listed by the canvas
// manager when it is a root or overrides sorting. A nested canvas takes its
// render mode, camera, scale factor and target display from its root, and
// its sorting from the nearest ancestor-or-self that overrides sorting.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/UI/CanvasData.h"
#include "Runtime/UI/UIBatchRecords.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>

class Camera;
class GfxBuffer;
class Transform;
struct MessageIdentifier;

namespace UI
{
    class Canvas : public Behaviour
    {
        DECLARE_OBJECT_CLASS(Canvas, Behaviour, 223)
        DECLARE_OBJECT_SERIALIZE()
    public:
        enum RenderMode : int32_t
        {
            ScreenSpaceOverlay = 0,
            ScreenSpaceCamera = 1,
            WorldSpace = 2
        };

        Canvas(MemLabelId label, ObjectCreationMode mode);
        ~Canvas() override;
        void ThreadedCleanup() {}

        // The message handlers, the canvas manager and the device-reset hook.
        static void InitializeClass();
        static void CleanupClass();
        static void RegisterMessageCallbacks();

        void MainThreadCleanup() override;
        void WillDestroyComponent() override;
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void CheckConsistency() override;
        void AddToManager() override;
        void RemoveFromManager() override;
        // Frees the device geometry; the next batch update regenerates it.
        virtual void UnloadFromGfxDevice();

        // Properties. Setters that do not apply to this canvas change nothing.
        RenderMode GetRenderMode() const;
        void SetRenderMode(RenderMode mode);
        Camera* GetCamera() const;
        void SetCamera(Camera* camera);
        float GetPlaneDistance() const { return m_PlaneDistance; }
        void SetPlaneDistance(float distance);
        float GetScaleFactor() const { return GetRootCanvas().m_ScaleFactor; }
        void SetScaleFactor(float scale);
        float GetReferencePixelsPerUnit() const { return GetRootCanvas().m_ReferencePixelsPerUnit; }
        void SetReferencePixelsPerUnit(float pixelsPerUnit);
        bool GetPixelPerfect() const;
        void SetPixelPerfect(bool pixelPerfect);
        bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
        void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
        bool GetReceivesEvents() const { return m_ReceivesEvents; }
        bool GetOverrideSorting() const { return m_OverrideSorting; }
        void SetOverrideSorting(bool value);
        Canvas& GetOrderOverrideCanvas();
        const Canvas& GetOrderOverrideCanvas() const;
        int GetSortingLayerID() const { return GetOrderOverrideCanvas().m_SortingLayerID; }
        void SetSortingLayerID(int id);
        std::string GetSortingLayerName() const;
        void SetSortingLayerName(const std::string& name);
        int16_t GetSortingOrder() const { return GetOrderOverrideCanvas().m_SortingOrder; }
        void SetSortingOrder(int16_t order);
        int16_t GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
        void UpdateCachedSortingLayerValue();
        int GetTargetDisplay() const { return GetRootCanvas().m_TargetDisplay; }
        void SetTargetDisplay(int display);

        // The hierarchy of canvases.
        Canvas* GetParentCanvas() const { return m_ParentCanvas; }
        bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
        Canvas& GetRootCanvas();
        const Canvas& GetRootCanvas() const;
        const dynamic_array<Canvas*>& GetNestedCanvases() const { return m_NestedCanvases; }
        bool NestedCanvasListContains(const Canvas* canvas) const;
        void AddNestedCanvas(Canvas* canvas);
        void RemoveNestedCanvas(Canvas* canvas);
        // Order dirty on this canvas and every nested one below it.
        void MarkAllNestedCanvasesDirty();
        // Both dirty bits.
        void SetDirty() { m_CanvasData.SetFlag(kBatchesAndOrderDirty); }
        float GetNestedDepth() const { return m_NestedDepth; }
        void SetNestedDepth(float depth) { m_NestedDepth = depth; }
        CanvasData& GetCanvasData() { return m_CanvasData; }
        const CanvasData& GetCanvasData() const { return m_CanvasData; }
        Batches& GetBatches() { return m_Batches; }
        Matrix4x4f GetRootWorldToLocalMatrix() const;
        Matrix4x4f GetRootLocalToWorldMatrix() const;
        Transform* GetTransform() const;

        // Re-parenting: finds the nearest active ancestor canvas and moves
        // this canvas between the manager's list and nested lists.
        void SyncTransformParent();
        void UpdateCanvasInvMatrix();
        void SyncDepth();
        void TransformChanged(int mask);
        void CanvasHierarchyChanged();

        // Rect transform driving of screen-space roots.
        void UpdateCanvasRectTransform(bool alignWithCamera);
        void AlignCanvasRectTransformWithCamera();
        // Only adds to the mask; sends nothing.
        void AlignCanvasRectTransformWithCamera(int& changeMask);
        Rectf GetPixelRect() const;

        // Instruction order, event indexes and alpha.
        void UpdateBatchOrder();
        void ClearNestedCanvasDepths();
        void UpdateEventIndexes();
        void UpdateEventIndexesRecursive(int& counter);
        float CalculateCanvasAlpha() const;

        // The frame's work: instruction order and renderer syncs, then the
        // batches; nested canvases follow their parent.
        void UpdateBatches(bool forceRectUpdate);
        void RenderOverlays();
        void EmitWorldGeometry(Camera* camera, uint16_t& emitCounter, bool forCamera);
        void SetCachedMeshBoundsDirty();

        // Drawing. The overlay projection covers the screen in pixels, times
        // the root canvas's local-to-world matrix, unless one was set.
        const Matrix4x4f& GetProjectionMatrix();
        void SetProjectionMatrix(const Matrix4x4f& projection);
        void SetupOverlayMatrices();
        void DrawRawMesh(const Batch& batch, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer);
        void DrawIntermediateRenderer(const Batch& batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                                      uint16_t index);
        // Bounds of the own batch geometry, and of it with every nested
        // canvas's, cached until a regeneration or re-parenting below.
        const MinMaxAABB& GetCanvasMeshBounds() const { return m_Batches.bounds; }
        const MinMaxAABB& EncapsulateChildrenMeshBounds();
        const MinMaxAABB& GetRootCanvasMeshBounds() { return GetOrderOverrideCanvas().EncapsulateChildrenMeshBounds(); }
        // The cameras' sort key of a batch: layer value and order, each
        // moved by 32768 into 16 unsigned bits.
        static uint32_t SortKeyFor(int sortingLayerValue, int sortingOrder);

    private:
        void SetCanvasDirtyAndParent();
        void LeaveListPlace(Canvas* parent);
        void TakeListPlace(Canvas* parent);
        void BroadcastToHierarchy(const ::MessageIdentifier& message);
        bool IsListedByManager() const { return m_ParentCanvas == nullptr || m_OverrideSorting; }

        // Stored.
        RenderMode m_RenderMode;
        PPtr<Camera> m_Camera;
        float m_PlaneDistance;
        bool m_PixelPerfect;
        bool m_ReceivesEvents;
        bool m_OverrideSorting;
        bool m_OverridePixelPerfect;
        int32_t m_SortingLayerID;
        int16_t m_SortingOrder;
        int8_t m_TargetDisplay;

        // Run time.
        bool m_UseDefaultProjection;
        Matrix4x4f m_OverlayProjection;
        CanvasData m_CanvasData;
        Batches m_Batches;
        Canvas* m_ParentCanvas;
        float m_NestedDepth;
        float m_ScaleFactor;
        float m_ReferencePixelsPerUnit;
        MinMaxAABB m_CachedChildrenBounds;
        bool m_ChildrenBoundsDirty;
        bool m_RectUpdatePending;
        int16_t m_CachedSortingLayerValue;
        dynamic_array<Canvas*> m_NestedCanvases;
    };

    // The hierarchy walk that attaches renderers to a canvas in drawing order.
    void AddRenderersToCanvas(Transform& transform, Canvas& canvas, int& counter);
    void SetNestedCanvasInstruction(Canvas& nested, UIInstruction& instruction);
    // Less-than of two nested canvases of one parent.
    bool CompareCanvasDepth(const Canvas* a, const Canvas* b);
    // The product of the enabled canvas groups' alphas from `from` up to, not
    // including, `stop`, times inherited unless a group ignores its parents.
    float CalculateNestedAlpha(Transform* from, Transform* stop, float inherited);
    // Tells the renderers below that their next transform change comes from
    // the canvas; stops at other canvases.
    void SendIgnoreNextTransformChangedRecursive(Transform& transform, const Canvas* canvas);
    void UnloadAllCanvases();
    // The nearest Canvas on the game object or an ancestor, active or not.
    Canvas* FindAncestorCanvas(Norvo::GameObject& gameObject);
}

namespace UI
{
    // Stores the class hooks.
    void RegisterClass_Canvas();
}
