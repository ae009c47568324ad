// The instruction order of a canvas: one instruction per renderer
// instruction of its own subtree in hierarchy order, a placeholder where
// each nested canvas's first element stands, event indexes that follow the
// drawing order across nested canvases, and the alpha of canvas groups.
#include "Runtime/UI/Canvas.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include <algorithm>

namespace UI
{
    namespace
    {
        CanvasRenderer* RendererOn(Norvo::GameObject* gameObject)
        {
            if (gameObject == nullptr)
                return nullptr;
            return static_cast<CanvasRenderer*>(gameObject->QueryComponentExactTypeImplementation(CanvasRenderer::kClassID));
        }

        void AddChildrenToCanvas(Transform& transform, Canvas& canvas, int& counter)
        {
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
            {
                if (Transform* child = transform.GetChild(i))
                    AddRenderersToCanvas(*child, canvas, counter);
            }
        }

        // The canvas of `canvas`'s nested list that `found` lies in, if any.
        Canvas* NestedCanvasHolding(Canvas& canvas, Canvas* found)
        {
            Canvas* nested = found;
            while (nested != nullptr && nested->GetParentCanvas() != &canvas && nested->GetParentCanvas() != nullptr)
                nested = nested->GetParentCanvas();
            return nested != nullptr && canvas.NestedCanvasListContains(nested) ? nested : nullptr;
        }
    }

    void AddRenderersToCanvas(Transform& transform, Canvas& canvas, int& counter)
    {
        Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
        CanvasRenderer* renderer = RendererOn(gameObject);
        if (renderer == nullptr)
        {
            AddChildrenToCanvas(transform, canvas, counter);
            return;
        }
        Canvas* found = FindAncestorCanvas(*gameObject);
        if (found == &canvas)
        {
            renderer->AttachToCanvas(&canvas, CanvasRenderer::kInstructionMain);
            AddChildrenToCanvas(transform, canvas, counter);
            if (renderer->GetHasPopInstruction())
                renderer->AttachToCanvas(&canvas, CanvasRenderer::kInstructionPop);
            return;
        }
        // A nested canvas is met at its first renderer; canvases that are not
        // in the nested list (inactive, or sorting on their own) add nothing.
        Canvas* nested = NestedCanvasHolding(canvas, found);
        if (nested == nullptr || nested->GetNestedDepth() != -1.0F)
            return;
        CanvasData& data = canvas.GetCanvasData();
        data.instructions.emplace_back();
        UIInstruction& instruction = data.instructions.back();
        SetNestedCanvasInstruction(*nested, instruction);
        instruction.depth = int32_t(data.instructions.size() - 1);
        nested->SetNestedDepth(float(counter));
        ++counter;
    }

    void SetNestedCanvasInstruction(Canvas& nested, UIInstruction& instruction)
    {
        instruction.isCanvasInjectionIndex = true;
        Transform* transform = nested.GetTransform();
        Matrix4x4f local;
        local.SetIdentity();
        Rectf rect;
        if (transform != nullptr)
        {
            local = transform->GetLocalToWorldMatrix();
            if (transform->IsDerivedFrom(RectTransform::kClassID))
                rect = static_cast<RectTransform*>(transform)->GetRect();
        }
        MultiplyMatrices3x4(nested.GetCanvasData().rootWorldToLocal, local, instruction.transform);
        instruction.localBounds = MinMaxAABB(Vector3f(rect.x, rect.y, 0.0F), Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0F));
        TransformAABBSlow(instruction.localBounds, instruction.transform, instruction.worldBounds);
        const VectorizedBox box = MakeVectorizedBox(instruction.worldBounds);
        instruction.minNegMax = box.minNegMax;
        instruction.maxNegMin = box.maxNegMin;
    }

    bool CompareCanvasDepth(const Canvas* a, const Canvas* b)
    {
        if (a->GetRenderMode() != Canvas::ScreenSpaceOverlay && a->GetCachedSortingLayerValue() != b->GetCachedSortingLayerValue())
            return a->GetCachedSortingLayerValue() < b->GetCachedSortingLayerValue();
        if (a->GetSortingOrder() != b->GetSortingOrder())
            return a->GetSortingOrder() < b->GetSortingOrder();
        if (a->GetNestedDepth() == -1.0F)
            return false;
        if (b->GetNestedDepth() == -1.0F)
            return true;
        return a->GetNestedDepth() < b->GetNestedDepth();
    }

    void Canvas::ClearNestedCanvasDepths()
    {
        for (Canvas* nested : m_NestedCanvases)
            nested->m_NestedDepth = -1.0F;
    }

    void Canvas::UpdateBatchOrder()
    {
        if (!m_CanvasData.HasFlag(kOrderDirty))
            return;
        ClearCanvasData(m_CanvasData);
        ClearNestedCanvasDepths();
        int counter = 0;
        if (Transform* transform = GetTransform())
            AddRenderersToCanvas(*transform, *this, counter);
        std::sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareCanvasDepth);
        UpdateEventIndexes();
        m_CanvasData.ClearFlag(kOrderDirty);
        m_CanvasData.SetFlag(kBatchesDirty);
    }

    void Canvas::UpdateEventIndexes()
    {
        int counter = 0;
        GetOrderOverrideCanvas().UpdateEventIndexesRecursive(counter);
    }

    void Canvas::UpdateEventIndexesRecursive(int& counter)
    {
        int instruction = 0;
        size_t nextNested = 0;
        for (CanvasHandle* handle : m_CanvasData.renderers)
        {
            // Removed renderers leave nulls; a handle that moved on to another
            // canvas is that canvas's to number.
            if (handle != nullptr && handle->data == &m_CanvasData)
            {
                while (instruction < handle->instructionIndex && nextNested < m_NestedCanvases.size())
                {
                    m_NestedCanvases[nextNested++]->UpdateEventIndexesRecursive(counter);
                    ++instruction;
                }
                handle->eventIndex = counter++;
            }
            ++instruction;
        }
        while (nextNested < m_NestedCanvases.size())
            m_NestedCanvases[nextNested++]->UpdateEventIndexesRecursive(counter);
    }

    float CalculateNestedAlpha(Transform* from, Transform* stop, float inherited)
    {
        float alpha = 1.0F;
        for (Transform* transform = from; transform != nullptr && transform != stop; transform = transform->GetParent())
        {
            Norvo::GameObject* gameObject = transform->GetGameObjectPtr();
            Norvo::Component* component =
                gameObject != nullptr ? gameObject->QueryComponentExactTypeImplementation(CanvasGroup::kClassID) : nullptr;
            CanvasGroup* group = static_cast<CanvasGroup*>(component);
            if (group == nullptr || !group->GetEnabled())
                continue;
            alpha *= group->GetAlpha();
            if (group->GetIgnoreParentGroups())
                return alpha;
        }
        return alpha * inherited;
    }

    float Canvas::CalculateCanvasAlpha() const
    {
        Transform* stop = m_ParentCanvas != nullptr ? m_ParentCanvas->GetTransform() : nullptr;
        const float inherited = m_ParentCanvas != nullptr ? m_ParentCanvas->CalculateCanvasAlpha() : 1.0F;
        return CalculateNestedAlpha(GetTransform(), stop, inherited);
    }
}
