// The canvas's properties, its place among canvases and its life cycle.
#include "Runtime/UI/Canvas.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include <algorithm>
#include <cmath>

namespace
{
    const TransferMetaFlags kCanvasStrongMeta = TransferMetaFlags(2048);
    const float kMinimumScale = 0.0001F;
    const float kMinimumStoredScale = 0.001F;

    void OnCanvasTransformChanged(void* receiver, int, MessageData& data)
    {
        static_cast<UI::Canvas*>(static_cast<Object*>(receiver))->TransformChanged(data.GetData<int>());
    }

    void OnCanvasHierarchyChangedForCanvas(void* receiver, int, MessageData&)
    {
        static_cast<UI::Canvas*>(static_cast<Object*>(receiver))->CanvasHierarchyChanged();
    }

    // Raises values below the minimum (and NaN) to it.
    float AtLeast(float value, float minimum)
    {
        return value >= minimum ? value : minimum;
    }

    void ResortManagerList()
    {
        if (UI::CanvasManager* manager = UI::GetCanvasManager())
            manager->SortList();
    }
}

namespace UI
{
    Canvas::Canvas(MemLabelId label, ObjectCreationMode mode)
        : Behaviour(label, mode), m_RenderMode(WorldSpace), m_PlaneDistance(100.0F), m_PixelPerfect(false),
          m_ReceivesEvents(true), m_OverrideSorting(false), m_OverridePixelPerfect(false), m_SortingLayerID(0),
          m_SortingOrder(0), m_TargetDisplay(0), m_UseDefaultProjection(true), m_ParentCanvas(nullptr),
          m_NestedDepth(0.0F), m_ScaleFactor(1.0F), m_ReferencePixelsPerUnit(100.0F), m_ChildrenBoundsDirty(true),
          m_RectUpdatePending(false), m_CachedSortingLayerValue(0), m_NestedCanvases(kMemDynamicArray)
    {
        m_OverlayProjection.SetIdentity();
        m_CanvasData.generation = &m_Batches;
    }

    // The batches go before the data that names them.
    Canvas::~Canvas()
    {
        m_CanvasData.generation = nullptr;
    }

    void Canvas::RegisterClass()
    {
        RegisterObjectClass<Canvas>(kClassSealed);
    }

    void Canvas::RegisterMessageCallbacks()
    {
        Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnCanvasTransformChanged, kMessageParamInt);
        Norvo::GameObject::RegisterMessageHandler(kClassID, kCanvasHierarchyChanged, &OnCanvasHierarchyChangedForCanvas, 0);
    }

    void Canvas::InitializeClass()
    {
        RegisterMessageCallbacks();
        InitializeCanvasManager();
        GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&UnloadAllCanvases);
    }

    void Canvas::CleanupClass()
    {
        GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&UnloadAllCanvases);
        CleanupCanvasManager();
    }

    template<class TransferFunction>
    void Canvas::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(reinterpret_cast<int32_t&>(m_RenderMode), "m_RenderMode");
        transfer.Transfer(m_Camera, "m_Camera", kCanvasStrongMeta);
        TRANSFER(m_PlaneDistance);
        TRANSFER(m_PixelPerfect);
        TRANSFER(m_ReceivesEvents);
        TRANSFER(m_OverrideSorting);
        TRANSFER(m_OverridePixelPerfect);
        transfer.Align();
        transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
        transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay", kMetaHidden);
    }

    Transform* Canvas::GetTransform() const
    {
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    }

    void Canvas::BroadcastToHierarchy(const ::MessageIdentifier& message)
    {
        if (Transform* transform = GetTransform())
        {
            MessageData data;
            transform->BroadcastMessageAny(message, data);
        }
    }

    Canvas& Canvas::GetRootCanvas()
    {
        Canvas* canvas = this;
        while (canvas->m_ParentCanvas != nullptr)
            canvas = canvas->m_ParentCanvas;
        return *canvas;
    }

    const Canvas& Canvas::GetRootCanvas() const
    {
        return const_cast<Canvas*>(this)->GetRootCanvas();
    }

    Canvas& Canvas::GetOrderOverrideCanvas()
    {
        Canvas* canvas = this;
        while (!canvas->m_OverrideSorting && canvas->m_ParentCanvas != nullptr)
            canvas = canvas->m_ParentCanvas;
        return *canvas;
    }

    const Canvas& Canvas::GetOrderOverrideCanvas() const
    {
        return const_cast<Canvas*>(this)->GetOrderOverrideCanvas();
    }

    Canvas::RenderMode Canvas::GetRenderMode() const
    {
        if (m_ParentCanvas != nullptr)
            return m_ParentCanvas->GetRenderMode();
        if (m_RenderMode == ScreenSpaceCamera && GetCamera() == nullptr)
            return ScreenSpaceOverlay;
        return m_RenderMode;
    }

    void Canvas::SetRenderMode(RenderMode mode)
    {
        if (m_ParentCanvas != nullptr)
        {
            m_ParentCanvas->SetRenderMode(mode);
            return;
        }
        if (mode == m_RenderMode)
            return;
        m_RenderMode = mode;
        if (mode == ScreenSpaceOverlay)
        {
            m_SortingLayerID = GetTagManager().GetSortingLayerUniqueIDFromName("Default");
            UpdateCachedSortingLayerValue();
        }
        UpdateCanvasRectTransform(true);
    }

    Camera* Canvas::GetCamera() const
    {
        return GetRootCanvas().m_Camera;
    }

    void Canvas::SetCamera(Camera* camera)
    {
        if (m_ParentCanvas != nullptr)
        {
            m_ParentCanvas->SetCamera(camera);
            return;
        }
        const PPtr<Camera> reference(camera);
        if (reference.GetInstanceID() != m_Camera.GetInstanceID())
            m_Camera = reference;
    }

    void Canvas::SetPlaneDistance(float distance)
    {
        m_PlaneDistance = distance;
        if (m_ParentCanvas != nullptr)
            return;
        ResortManagerList();
        SetDirty();
    }

    void Canvas::SetScaleFactor(float scale)
    {
        if (m_ParentCanvas != nullptr)
        {
            m_ParentCanvas->SetScaleFactor(scale);
            return;
        }
        if (std::isnan(scale))
            return;
        scale = AtLeast(scale, kMinimumScale);
        if (scale == m_ScaleFactor)
            return;
        m_ScaleFactor = scale;
        UpdateCanvasRectTransform(true);
        BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }

    void Canvas::SetReferencePixelsPerUnit(float pixelsPerUnit)
    {
        if (m_ParentCanvas != nullptr)
        {
            m_ParentCanvas->SetReferencePixelsPerUnit(pixelsPerUnit);
            return;
        }
        pixelsPerUnit = AtLeast(pixelsPerUnit, kMinimumScale);
        if (pixelsPerUnit == m_ReferencePixelsPerUnit)
            return;
        m_ReferencePixelsPerUnit = pixelsPerUnit;
        BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }

    bool Canvas::GetPixelPerfect() const
    {
        const Canvas* canvas = this;
        while (canvas->m_ParentCanvas != nullptr && !canvas->m_OverridePixelPerfect)
            canvas = canvas->m_ParentCanvas;
        return canvas->m_PixelPerfect;
    }

    void Canvas::SetPixelPerfect(bool pixelPerfect)
    {
        if (pixelPerfect == m_PixelPerfect)
            return;
        m_PixelPerfect = pixelPerfect;
        BroadcastToHierarchy(kOnRectTransformDimensionsChange);
    }

    void Canvas::SetSortingLayerID(int id)
    {
        if (GetRenderMode() == ScreenSpaceOverlay || (m_ParentCanvas != nullptr && !m_OverrideSorting))
            return;
        if (!GetTagManager().IsSortingLayerUniqueIDValid(id))
            id = 0;
        if (id == m_SortingLayerID)
            return;
        m_SortingLayerID = id;
        UpdateCachedSortingLayerValue();
    }

    void Canvas::SetSortingLayerName(const std::string& name)
    {
        SetSortingLayerID(GetTagManager().GetSortingLayerUniqueIDFromName(name.c_str()));
    }

    std::string Canvas::GetSortingLayerName() const
    {
        return GetTagManager().GetSortingLayerNameFromUniqueID(m_SortingLayerID).c_str();
    }

    void Canvas::UpdateCachedSortingLayerValue()
    {
        m_CachedSortingLayerValue = int16_t(GetTagManager().GetSortingLayerValueFromUniqueID(m_SortingLayerID));
    }

    void Canvas::SetSortingOrder(int16_t order)
    {
        if (m_ParentCanvas != nullptr && !m_OverrideSorting)
            return;
        m_SortingOrder = order;
        if (GetRenderMode() == ScreenSpaceOverlay)
            ResortManagerList();
    }

    void Canvas::SetTargetDisplay(int display)
    {
        if (m_ParentCanvas != nullptr || GetRenderMode() != ScreenSpaceOverlay)
            return;
        m_TargetDisplay = int8_t(display);
    }

    void Canvas::SetOverrideSorting(bool value)
    {
        if (m_ParentCanvas == nullptr || value == m_OverrideSorting)
            return;
        m_OverrideSorting = value;
        CanvasManager* manager = GetCanvasManager();
        if (value)
        {
            m_ParentCanvas->RemoveNestedCanvas(this);
            if (manager != nullptr)
                manager->AddCanvas(this);
        }
        else
        {
            m_ParentCanvas->AddNestedCanvas(this);
            if (manager != nullptr)
                manager->RemoveCanvas(this);
        }
        BroadcastToHierarchy(kCanvasHierarchyChanged);
        UpdateCanvasInvMatrix();
        SetDirty();
    }

    bool Canvas::NestedCanvasListContains(const Canvas* canvas) const
    {
        return std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), canvas) != m_NestedCanvases.end();
    }

    void Canvas::AddNestedCanvas(Canvas* canvas)
    {
        m_NestedCanvases.push_back(canvas);
        m_CanvasData.SetFlag(kOrderDirty);
    }

    void Canvas::RemoveNestedCanvas(Canvas* canvas)
    {
        Canvas** found = std::find(m_NestedCanvases.begin(), m_NestedCanvases.end(), canvas);
        if (found == m_NestedCanvases.end())
            return;
        m_NestedCanvases.erase(found);
        m_CanvasData.SetFlag(kOrderDirty);
    }

    void Canvas::MarkAllNestedCanvasesDirty()
    {
        m_CanvasData.SetFlag(kOrderDirty);
        for (Canvas* nested : m_NestedCanvases)
            nested->MarkAllNestedCanvasesDirty();
    }

    Matrix4x4f Canvas::GetRootWorldToLocalMatrix() const
    {
        Transform* transform = GetRootCanvas().GetTransform();
        if (transform == nullptr)
            return Matrix4x4f().SetIdentity();
        return transform->GetWorldToLocalMatrix();
    }

    Matrix4x4f Canvas::GetRootLocalToWorldMatrix() const
    {
        Transform* transform = GetRootCanvas().GetTransform();
        if (transform == nullptr)
            return Matrix4x4f().SetIdentity();
        return transform->GetLocalToWorldMatrix();
    }

    void Canvas::UpdateCanvasInvMatrix()
    {
        m_CanvasData.rootWorldToLocal = GetRootWorldToLocalMatrix();
    }

    void Canvas::SetCachedMeshBoundsDirty()
    {
        for (Canvas* canvas = this; canvas != nullptr; canvas = canvas->m_ParentCanvas)
            canvas->m_ChildrenBoundsDirty = true;
    }

    Canvas* FindAncestorCanvas(Norvo::GameObject& gameObject)
    {
        return static_cast<Canvas*>(FindAncestorComponentExactTypeImpl(gameObject, Canvas::kClassID));
    }

    namespace
    {
        // The nearest active canvas above the transform, skipping inactive ones.
        Canvas* FindActiveParentCanvas(Transform* from)
        {
            for (Transform* transform = from; transform != nullptr;)
            {
                Norvo::GameObject* gameObject = transform->GetGameObjectPtr();
                Canvas* found = gameObject != nullptr ? FindAncestorCanvas(*gameObject) : nullptr;
                if (found == nullptr || found->IsAddedToManager())
                    return found;
                Transform* foundTransform = found->GetTransform();
                transform = foundTransform != nullptr ? foundTransform->GetParent() : nullptr;
            }
            return nullptr;
        }
    }

    void Canvas::LeaveListPlace(Canvas* parent)
    {
        if (parent == nullptr || m_OverrideSorting)
        {
            if (CanvasManager* manager = GetCanvasManager())
                manager->RemoveCanvas(this);
        }
        else
        {
            parent->RemoveNestedCanvas(this);
        }
    }

    void Canvas::TakeListPlace(Canvas* parent)
    {
        if (parent == nullptr || m_OverrideSorting)
        {
            if (CanvasManager* manager = GetCanvasManager())
                manager->AddCanvas(this);
        }
        else
        {
            parent->AddNestedCanvas(this);
        }
    }

    void Canvas::SyncTransformParent()
    {
        Transform* transform = GetTransform();
        Canvas* newParent = FindActiveParentCanvas(transform != nullptr ? transform->GetParent() : nullptr);
        if (newParent == m_ParentCanvas)
            return;
        Canvas* oldParent = m_ParentCanvas;
        if (oldParent != nullptr)
        {
            m_ChildrenBoundsDirty = true;
            oldParent->SetCachedMeshBoundsDirty();
        }
        if (newParent != nullptr)
            newParent->SetCachedMeshBoundsDirty();

        LeaveListPlace(oldParent);
        // Stored before joining so that the manager sees the new effective mode.
        m_ParentCanvas = newParent;
        TakeListPlace(newParent);
        UpdateCanvasInvMatrix();
        if (m_ParentCanvas != nullptr)
            SetDirty();
    }

    void Canvas::SyncDepth()
    {
        if (m_ParentCanvas != nullptr)
        {
            m_ParentCanvas->SetDirty();
            return;
        }
        Transform* transform = GetTransform();
        if (transform != nullptr && std::fabs(m_NestedDepth - transform->GetPosition().z) > 0.0001F)
            ResortManagerList();
    }

    void Canvas::SetCanvasDirtyAndParent()
    {
        SetDirty();
        if (m_ParentCanvas != nullptr)
            m_ParentCanvas->SetDirty();
    }

    void Canvas::AddToManager()
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->AddCanvas(this);
        BroadcastToHierarchy(kCanvasHierarchyChanged);
        UpdateCanvasInvMatrix();
        SetCanvasDirtyAndParent();
    }

    void Canvas::RemoveFromManager()
    {
        if (IsListedByManager())
        {
            if (CanvasManager* manager = GetCanvasManager())
                manager->RemoveCanvas(this);
        }
        else
        {
            m_ParentCanvas->RemoveNestedCanvas(this);
        }
        BroadcastToHierarchy(kCanvasHierarchyChanged);
        m_ParentCanvas = nullptr;
        DestroyCanvasData(m_CanvasData);
    }

    void Canvas::CanvasHierarchyChanged()
    {
        if (CanvasManager* manager = GetCanvasManager())
            manager->MarkAllCanvasesDirty();
        if (IsAddedToManager())
            SyncTransformParent();
    }

    void Canvas::TransformChanged(int mask)
    {
        if (!IsAddedToManager())
            return;
        if ((mask & kParentingChanged) != 0)
            SyncTransformParent();
        if ((mask & kSiblingOrderChanged) != 0 && m_ParentCanvas != nullptr)
            m_ParentCanvas->m_CanvasData.SetFlag(kOrderDirty);
        if (Transform* transform = GetTransform())
            SendIgnoreNextTransformChangedRecursive(*transform, this);
        UpdateCanvasInvMatrix();
        if (m_ParentCanvas != nullptr)
            SetDirty();
    }

    void SendIgnoreNextTransformChangedRecursive(Transform& transform, const Canvas* canvas)
    {
        Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
        if (gameObject != nullptr)
        {
            Norvo::Component* other = gameObject->QueryComponentExactTypeImplementation(Canvas::kClassID);
            if (other != nullptr && other != canvas)
                return;
            if (Norvo::Component* renderer = gameObject->QueryComponentExactTypeImplementation(CanvasRenderer::kClassID))
                static_cast<CanvasRenderer*>(renderer)->SetNextTransformChangedTriggeredByCanvas();
        }
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
        {
            if (Transform* child = transform.GetChild(i))
                SendIgnoreNextTransformChangedRecursive(*child, canvas);
        }
    }

    void Canvas::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        SetDirty();
        const int bits = int(mode);
        if ((bits == 0 || bits == 4) && IsAddedToManager())
        {
            m_RectUpdatePending = true;
            BroadcastToHierarchy(kOnRectTransformDimensionsChange);
        }
        if ((bits & (1 | 4 | 8)) != 0)
            UpdateCachedSortingLayerValue();
    }

    void Canvas::CheckConsistency()
    {
        Super::CheckConsistency();
        m_ScaleFactor = AtLeast(m_ScaleFactor, kMinimumStoredScale);
        if (m_ParentCanvas != nullptr)
        {
            CanvasManager* manager = GetCanvasManager();
            const bool nestedListed = m_ParentCanvas->NestedCanvasListContains(this);
            if (!nestedListed && !m_OverrideSorting)
            {
                m_ParentCanvas->AddNestedCanvas(this);
                if (manager != nullptr)
                    manager->RemoveCanvas(this);
            }
            else if (nestedListed && m_OverrideSorting)
            {
                m_ParentCanvas->RemoveNestedCanvas(this);
                if (manager != nullptr)
                    manager->AddCanvas(this);
            }
        }
        if (GetRenderMode() == ScreenSpaceOverlay)
            ResortManagerList();
        BroadcastToHierarchy(kCanvasHierarchyChanged);
        SetDirty();
    }

    namespace
    {
        void ForgetCanvasInRenderers(Transform& transform, const Canvas* canvas)
        {
            if (Norvo::GameObject* gameObject = transform.GetGameObjectPtr())
            {
                if (Norvo::Component* renderer = gameObject->QueryComponentExactTypeImplementation(CanvasRenderer::kClassID))
                    static_cast<CanvasRenderer*>(renderer)->ForgetCanvas(canvas);
            }
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
            {
                if (Transform* child = transform.GetChild(i))
                    ForgetCanvasInRenderers(*child, canvas);
            }
        }
    }

    void Canvas::WillDestroyComponent()
    {
        Super::WillDestroyComponent();
        // The clean-up runs under the object lock, which the jobs take to
        // look up materials: they finish before it.
        WaitOnBatchGeneration(m_Batches);
        // Renderers below may point at this canvas even when it never became active.
        if (Transform* transform = GetTransform())
            ForgetCanvasInRenderers(*transform, this);
    }

    void Canvas::MainThreadCleanup()
    {
        // The batches' jobs read the instructions until they are done.
        m_Batches.Destroy();
        ClearCanvasData(m_CanvasData);
        Super::MainThreadCleanup();
    }

    void Canvas::UnloadFromGfxDevice()
    {
        m_Batches.Destroy();
        SetDirty();
    }

    void UnloadAllCanvases()
    {
        dynamic_array<Object*> canvases(kMemTempAlloc);
        Object::FindObjectsOfType(Canvas::kClassID, canvases);
        for (Object* canvas : canvases)
            static_cast<Canvas*>(canvas)->UnloadFromGfxDevice();
    }

    void RegisterClass_Canvas()
    {
        RegisterInitializeClassCallback(Canvas::kClassID, &Canvas::RegisterClass, &Canvas::InitializeClass, nullptr,
                                        &Canvas::CleanupClass);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(UI::Canvas)
