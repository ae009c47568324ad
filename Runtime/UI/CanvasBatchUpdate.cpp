// The canvas's frame work: drive the rect when asked, rebuild the order,
// take the renderers' pending changes, then the batches; and the walks of
// the drawing passes, which reach nested canvases through their batches.
#include "Runtime/UI/Canvas.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/UI/CanvasManager.h"

namespace UI
{
    void Canvas::UpdateBatches(bool forceRectUpdate)
    {
        const bool rectUpdate = forceRectUpdate || m_RectUpdatePending;
        if (rectUpdate)
        {
            UpdateCanvasRectTransform(true);
            m_RectUpdatePending = false;
        }
        UpdateBatchOrder();
        if (CanvasManager* manager = GetCanvasManager())
            manager->UpdateDirtyRenderers(this);
        if (m_CanvasData.HasFlag(kBatchesDirty))
        {
            // No schedule may overlap the last one's jobs.
            WaitOnBatchGeneration(m_Batches);
            m_CanvasData.ClearFlag(kBatchesDirty);
            SetCachedMeshBoundsDirty();
        }
        for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
            m_NestedCanvases[i]->UpdateBatches(rectUpdate);
    }

    void Canvas::RenderOverlays()
    {
        WaitOnBatchGeneration(m_Batches);
        size_t nextNested = 0;
        for (const Batch& batch : m_Batches.batches)
        {
            if (batch.isCanvasInjection && nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->RenderOverlays();
        }
        // Without batches nothing marks the nested canvases' places.
        if (m_Batches.batches.empty())
        {
            for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
                m_NestedCanvases[i]->RenderOverlays();
        }
    }

    void Canvas::EmitWorldGeometry(Camera* camera, uint16_t& emitCounter, bool forCamera)
    {
        WaitOnBatchGeneration(m_Batches);
        if (camera != nullptr && !forCamera && !camera->IsAddedToManager())
            return;
        size_t nextNested = 0;
        for (const Batch& batch : m_Batches.batches)
        {
            if (batch.isCanvasInjection && nextNested < m_NestedCanvases.size())
                m_NestedCanvases[nextNested++]->EmitWorldGeometry(camera, emitCounter, forCamera);
        }
    }
}
