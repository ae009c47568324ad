// The canvas's frame work: drive the rect when asked, rebuild the order,
// take the renderers' pending changes, then schedule new batches; and the
// two drawing paths, which reach nested canvases through their batches:
// overlays drawn here through the device, camera and world canvases handed
// to the cameras as intermediate renderers.
#include "Runtime/UI/Canvas.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIGeometryJobs.h"
#include <cmath>

namespace
{
    ProfilerInformation gCanvasRender("Canvas.Render", kGroupRender);
    ProfilerInformation gCanvasRenderOverlays("Canvas.RenderOverlays", kGroupRender);
    ProfilerInformation gCanvasBuildBatch("Canvas.BuildBatch", kGroupRender);
}

namespace UI
{
    // Runs parent first and then recurses, so each nested canvas works after its parent's order
    // and batches are settled. The rect comes first, and the wait stands before the first step
    // that may rewrite the instructions.
    void Canvas::UpdateBatches(bool forceRectUpdate)
    {
        const bool rectUpdate = forceRectUpdate || m_RectUpdatePending;
        if (rectUpdate)
        {
            UpdateCanvasRectTransform(true);
            m_RectUpdatePending = false;
        }
        const float alpha = CalculateCanvasAlpha();
        // The last batches' jobs may still read the instructions (a canvas
        // updated, then not drawn: batch mode, a script's Camera.Render, a
        // reflection probe): the order and the renderers' changes rewrite
        // them, and no schedule may overlap those jobs.
        WaitOnBatchGeneration(m_Batches);
        UpdateBatchOrder();
        if (CanvasManager* manager = GetCanvasManager())
            manager->UpdateDirtyRenderers(this);
        // Tested only after the order and the renderers' changes, so a bit set by either step is
        // handled in this same update.
        if (m_CanvasData.HasFlag(kBatchesDirty))
        {
            PROFILER_AUTO_OBJECT(gCanvasBuildBatch, this);
            // A fully transparent canvas still schedules, but with zero instructions, which
            // replaces its old batches with none. The dirty bit is cleared all the same, so new
            // batches come only once something sets it again.
            const uint32_t count = alpha > 0.0F ? uint32_t(m_CanvasData.instructions.size()) : 0;
            ScheduleUIJobsForInstructions(m_Batches, count, m_CanvasData.instructions.data(), alpha,
                                          uint32_t(std::max(m_CanvasData.vertexTotal, 0)),
                                          uint32_t(std::max(m_CanvasData.indexTotal, 0)),
                                          GetRenderMode() != WorldSpace);
            m_CanvasData.ClearFlag(kBatchesDirty);
            SetCachedMeshBoundsDirty();
        }
        // The combined value is passed on, not forceRectUpdate, so an update pending on this
        // canvas alone also reaches the canvases below it.
        for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
            m_NestedCanvases[i]->UpdateBatches(rectUpdate);
    }

    // Recomputes the default on every call, so a new screen size or a moved root shows at once.
    // The reference is to a member that the next call may overwrite.
    const Matrix4x4f& Canvas::GetProjectionMatrix()
    {
        if (m_UseDefaultProjection)
        {
            const ScreenManager* screen = GetScreenManagerPtr();
            const float width = screen != nullptr ? float(screen->GetWidth()) : 0.0F;
            const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0F;
            Matrix4x4f ortho;
            // One unit is one pixel with the origin at the lower left: on a 1920 by 1080 screen, x
            // = 0 maps to -1 and x = 1920 to 1.
            ortho.SetOrtho(0.0F, width, 0.0F, height, -1000.0F, 1000.0F);
            const Matrix4x4f root = GetRootLocalToWorldMatrix();
            MultiplyMatrices4x4REF(&ortho, &root, &m_OverlayProjection);
        }
        return m_OverlayProjection;
    }

    // The matrix is later used exactly as given, with identity view and world matrices, so it has
    // to include the root canvas's local-to-world transform itself.
    void Canvas::SetProjectionMatrix(const Matrix4x4f& projection)
    {
        m_UseDefaultProjection = false;
        m_OverlayProjection = projection;
    }

    void Canvas::SetupOverlayMatrices()
    {
        GfxDevice& device = *GetGfxDevice();
        device.SetProjectionMatrix(GetProjectionMatrix());
        // The projection already carries the root's local-to-world matrix; any other view or world
        // matrix here would transform the vertices twice.
        const Matrix4x4f identity = Matrix4x4f().SetIdentity();
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
    }

    void Canvas::DrawRawMesh(const Batch& batch, GfxBuffer* vertexBuffer, GfxBuffer* indexBuffer)
    {
        Norvo::Material* material = batch.material;
        if (material == nullptr || material->GetShader() == nullptr)
            return;
        const int passCount = material->GetPassCount();
        if (passCount < 1)
            return;
        GfxDevice& device = *GetGfxDevice();
        const int last = batch.firstSubBatch + batch.subBatchCount;
        // Passes are the outer loop: every sub-batch is drawn with one pass before the next pass
        // is set. A pass that yields no channels is skipped without ending the others.
        for (int pass = 0; pass < passCount; ++pass)
        {
            const ChannelAssigns* channels = material->SetPassSlow(pass, *g_SharedPassContext, 0, true);
            if (channels == nullptr)
                continue;
            // With firstSubBatch 2 and subBatchCount 3 this draws 2, 3 and 4; the second bound
            // keeps a range that runs past the list from reading beyond it.
            for (int i = batch.firstSubBatch; i < last && i < int(m_Batches.subBatches.size()); ++i)
            {
                if (vertexBuffer == nullptr || indexBuffer == nullptr)
                    continue;
                const SubBatch& subBatch = m_Batches.subBatches[i];
                if (subBatch.properties != nullptr)
                    device.SetShaderPropertiesShared(*subBatch.properties);
                VertexStreamSource stream;
                stream.buffer = vertexBuffer;
                stream.stride = m_Batches.vertexStride;
                device.DrawBuffers(indexBuffer, &stream, 1, &subBatch.drawRange, 1, m_Batches.vertexDeclaration, *channels);
            }
        }
    }

    void Canvas::RenderOverlays()
    {
        PROFILER_AUTO_OBJECT(gCanvasRenderOverlays, this);
        GfxDevice* device = GetGfxDevice();
        if (device != nullptr)
            device->BeginProfileEvent("Canvas.RenderOverlays");
        // The batch list and the buffers are results of the jobs, so nothing below may read them
        // earlier.
        WaitOnBatchGeneration(m_Batches);
        size_t nextNested = 0;
        for (size_t b = 0; b < m_Batches.batches.size(); ++b)
        {
            const Batch& batch = m_Batches.batches[b];
            // An injection batch holds a nested canvas's place in the drawing order. The first one
            // stands for the first nested canvas, the second for the second, so both lists have to
            // be in the same order.
            if (batch.isCanvasInjection && nextNested < m_NestedCanvases.size())
            {
                m_NestedCanvases[nextNested++]->RenderOverlays();
                continue;
            }
            if (device == nullptr)
                continue;
            // Set again for each batch, because a nested canvas drawn in between leaves its own
            // projection on the device.
            SetupOverlayMatrices();
            DrawRawMesh(batch, m_Batches.vertexBuffer, m_Batches.indexBuffer);
        }
        // Without batches nothing marks the nested canvases' places.
        if (m_Batches.batches.empty())
        {
            for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
                m_NestedCanvases[i]->RenderOverlays();
        }
        if (device != nullptr)
            device->EndProfileEvent();
    }

    // The counter is shared by reference through the recursion, so indexes rise in drawing order
    // across canvases. Starting at 0, a batch, a nested canvas with two batches and another batch
    // get 1, then 2 and 3, then 4.
    void Canvas::EmitWorldGeometry(Camera* camera, uint16_t& emitCounter, bool forCamera)
    {
        WaitOnBatchGeneration(m_Batches);
        // A camera outside the manager's list gets nothing unless the call is made for that
        // camera; a null camera passes.
        if (camera != nullptr && !forCamera && !camera->IsAddedToManager())
            return;
        const Norvo::GameObject* gameObject = GetGameObjectPtr();
        const int layer = gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
        const Matrix4x4f matrix = GetRootLocalToWorldMatrix();
        size_t nextNested = 0;
        for (size_t b = 0; b < m_Batches.batches.size(); ++b)
        {
            const Batch& batch = m_Batches.batches[b];
            if (batch.isCanvasInjection && nextNested < m_NestedCanvases.size())
            {
                m_NestedCanvases[nextNested++]->EmitWorldGeometry(camera, emitCounter, forCamera);
                continue;
            }
            ++emitCounter;
            DrawIntermediateRenderer(batch, matrix, layer, camera, emitCounter);
        }
    }

    void Canvas::DrawIntermediateRenderer(const Batch& batch, const Matrix4x4f& matrix, int layer, Camera* camera,
                                          uint16_t index)
    {
        // Bounds and sort key both come from the canvas that decides the sorting, so all batches
        // sorted under it share one box and one key, and only the index tells them apart.
        Canvas& sorting = GetOrderOverrideCanvas();
        const MinMaxAABB& bounds = sorting.EncapsulateChildrenMeshBounds();
        // Bounds that nothing was added to are still inverted, with an infinite minimum; their
        // center and extent would be meaningless.
        if (bounds.m_Min == Vector3f::infinityVec || bounds.m_Max == -Vector3f::infinityVec)
            return;
        const AABB box(bounds.GetCenter(), bounds.GetExtent());
        CanvasBatchIntermediateRenderer* renderer = AddCanvasIntermediateRenderer(
            m_Batches.vertexBuffer, m_Batches.vertexDeclaration, m_Batches.vertexStride, m_Batches.indexBuffer, matrix,
            index, box, batch.material, layer, kShadowCastingOff, false, camera);
        if (renderer == nullptr)
            return;
        const int layerValue = GetTagManager().GetSortingLayerValueFromUniqueID(sorting.m_SortingLayerID);
        renderer->SetSortingKey(SortKeyFor(layerValue, sorting.m_SortingOrder));
        const int last = batch.firstSubBatch + batch.subBatchCount;
        for (int i = batch.firstSubBatch; i < last && i < int(m_Batches.subBatches.size()); ++i)
            renderer->AddSubBatch(m_Batches.subBatches[i].drawRange, m_Batches.subBatches[i].properties);
    }

    // The layer fills the upper 16 bits, so it outweighs any order. Layer 0 with order 0 gives
    // 0x80008000, and layer -1 with order 5 gives 0x7FFF8005, which sorts before it. Both inputs
    // have to fit a signed 16-bit range, or they spill into each other.
    uint32_t Canvas::SortKeyFor(int sortingLayerValue, int sortingOrder)
    {
        return uint32_t(sortingLayerValue + 32768) * 65536u + uint32_t(sortingOrder + 32768);
    }

    // Recurses through the nested canvases, each using its own cache. A change below therefore has
    // to mark every ancestor dirty too, or an ancestor keeps returning its old box.
    const MinMaxAABB& Canvas::EncapsulateChildrenMeshBounds()
    {
        if (m_ChildrenBoundsDirty)
        {
            WaitOnBatchGeneration(m_Batches);
            MinMaxAABB bounds = m_Batches.bounds;
            for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
                bounds.Encapsulate(m_NestedCanvases[i]->EncapsulateChildrenMeshBounds());
            m_CachedChildrenBounds = bounds;
            m_ChildrenBoundsDirty = false;
        }
        return m_CachedChildrenBounds;
    }
}
