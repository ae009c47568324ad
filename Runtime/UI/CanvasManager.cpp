#include "Runtime/UI/CanvasManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace UI
{
    namespace
    {
        CanvasManager* gCanvasManager = nullptr;

        // The depth test the UI shaders read: always for overlays, less or
        // equal for geometry drawn with the scene.
        const float kZTestAlways = 8.0F;
        const float kZTestLessEqual = 4.0F;

        void SetGUIZTestMode(float mode)
        {
            static const Prismal::FastPropertyName kZTestMode = Prismal::MakeFastPropertyName("norvo_GUIZTestMode");
            g_SharedPassContext->properties.SetFloat(kZTestMode, mode);
        }

        int EffectiveSortingOrder(const Canvas* canvas)
        {
            return canvas->GetSortingOrder();
        }

        // A strict weak order that keeps CompareFunc's answers within a mode:
        // canvases group by mode, and the stable sort leaves world-space ones
        // and equal keys in list order.
        bool SortsBefore(const Canvas* a, const Canvas* b)
        {
            const int modeA = a->GetRenderMode();
            const int modeB = b->GetRenderMode();
            if (modeA != modeB)
                return modeA < modeB;
            if (modeA == Canvas::ScreenSpaceCamera)
                return a->GetPlaneDistance() > b->GetPlaneDistance();
            if (modeA == Canvas::ScreenSpaceOverlay)
                return EffectiveSortingOrder(a) < EffectiveSortingOrder(b);
            return false;
        }

        // Each slot calls its operation on the instance while there is one.
        template<void (CanvasManager::*kOperation)()>
        void Forward()
        {
            if (gCanvasManager != nullptr)
                (gCanvasManager->*kOperation)();
        }

        void ForwardRenderOverlays(int display)
        {
            if (gCanvasManager != nullptr)
                gCanvasManager->RenderOverlays(display);
        }

        template<class Slot>
        void ClearIfFilledWith(Slot& slot, std::type_identity_t<Slot> filled)
        {
            if (slot == filled)
                slot = nullptr;
        }
    }

    CanvasManager::CanvasManager() : m_Canvases(kMemRenderer) {}

    void CanvasManager::AddCanvas(Canvas* canvas)
    {
        if (std::find(m_Canvases.begin(), m_Canvases.end(), canvas) != m_Canvases.end())
            return;
        if (canvas->GetRenderMode() != Canvas::ScreenSpaceOverlay)
        {
            m_Canvases.push_back(canvas);
            return;
        }
        const int order = EffectiveSortingOrder(canvas);
        Canvas** place = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                                      [order](const Canvas* listed) { return EffectiveSortingOrder(listed) > order; });
        m_Canvases.insert(place, canvas);
    }

    void CanvasManager::RemoveCanvas(Canvas* canvas)
    {
        Canvas** found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
        if (found != m_Canvases.end())
            m_Canvases.erase(found);
        m_DirtyRenderers.erase(canvas);
    }

    void CanvasManager::SortList()
    {
        std::stable_sort(m_Canvases.begin(), m_Canvases.end(), &SortsBefore);
    }

    int CanvasManager::GetRenderOrder(const Canvas* canvas) const
    {
        auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
        return int(found - m_Canvases.begin());
    }

    void CanvasManager::MarkAllCanvasesDirty()
    {
        for (Canvas* canvas : m_Canvases)
            canvas->MarkAllNestedCanvasesDirty();
    }

    void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
    {
        // Renderers mostly come in the order of their addresses (a canvas's
        // order pass visits them as they were made): from the end, such an
        // insert takes no search of the set.
        if (canvas != nullptr)
        {
            RendererSet& dirty = m_DirtyRenderers[canvas];
            dirty.insert(dirty.end(), renderer);
        }
    }

    // An entry lives only while its set holds a renderer: canvases come and
    // go with the game's objects, and an empty entry of a destroyed one
    // would stay for good.
    void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
    {
        auto entry = canvas != nullptr ? m_DirtyRenderers.find(canvas) : m_DirtyRenderers.end();
        if (entry == m_DirtyRenderers.end())
            return;
        entry->second.erase(renderer);
        if (entry->second.empty())
            m_DirtyRenderers.erase(entry);
    }

    bool CanvasManager::HasDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer) const
    {
        auto entry = m_DirtyRenderers.find(canvas);
        return entry != m_DirtyRenderers.end() && entry->second.count(renderer) != 0;
    }

    void CanvasManager::UpdateDirtyRenderers(Canvas* canvas)
    {
        auto entry = canvas != nullptr ? m_DirtyRenderers.find(canvas) : m_DirtyRenderers.end();
        if (entry == m_DirtyRenderers.end())
            return;
        // A sync may register renderers again: work on a copy of the set.
        RendererSet dirty;
        dirty.swap(entry->second);
        m_DirtyRenderers.erase(entry);
        for (CanvasRenderer* renderer : dirty)
            renderer->SyncDirtyElements();
    }

    void CanvasManager::UpdateCanvasRectTransform()
    {
        for (size_t i = 0; i < m_Canvases.size(); ++i)
            m_Canvases[i]->UpdateCanvasRectTransform(false);
    }

    void CanvasManager::AlignCanvasRectTransformWithCamera()
    {
        for (size_t i = 0; i < m_Canvases.size(); ++i)
        {
            if (m_Canvases[i]->GetRenderMode() == Canvas::ScreenSpaceCamera)
                m_Canvases[i]->AlignCanvasRectTransformWithCamera();
        }
    }

    void CanvasManager::WillRenderCanvases()
    {
        if (GetMonoManagerPtr() == nullptr)
            return;
        if (WillRenderCanvasesScriptCall* const willRenderCanvases = gWillRenderCanvasesScriptHook.Get())
            willRenderCanvases();
        for (size_t i = 0; i < m_Canvases.size(); ++i)
            m_Canvases[i]->UpdateBatches(false);
    }

    void CanvasManager::GetOverlayCanvases(int display, dynamic_array<Canvas*>& result) const
    {
        for (Canvas* canvas : m_Canvases)
        {
            if (canvas->GetTargetDisplay() == display && canvas->GetRenderMode() == Canvas::ScreenSpaceOverlay)
                result.push_back(canvas);
        }
    }

    void CanvasManager::GetCanvasesOfMode(int mode, const Camera* camera, dynamic_array<Canvas*>& result) const
    {
        for (Canvas* canvas : m_Canvases)
        {
            if (canvas->GetRenderMode() != mode)
                continue;
            if (mode == Canvas::ScreenSpaceCamera && camera != nullptr && canvas->GetCamera() != camera)
                continue;
            result.push_back(canvas);
        }
    }

    void CanvasManager::RenderOverlays(int display)
    {
        GfxDevice* device = GetGfxDevice();
        ScreenManager* screen = GetScreenManagerPtr();
        if (device != nullptr && screen != nullptr)
        {
            int offsetX = 0;
            int offsetY = 0;
            device->GetViewportOffset(offsetX, offsetY);
            const RectInt viewport(offsetX, offsetY, screen->GetWidth(), screen->GetHeight());
            device->SetViewport(viewport);
            const float width = float(viewport.width);
            const float height = float(viewport.height);
            device->GetBuiltinParamValues().SetVectorParam(
                kShaderVecScreenParams, Vector4f(width, height, 1.0F + 1.0F / width, 1.0F + 1.0F / height));
        }
        SetGUIZTestMode(kZTestAlways);
        dynamic_array<Canvas*> canvases(kMemTempAlloc);
        GetOverlayCanvases(display, canvases);
        for (Canvas* canvas : canvases)
            canvas->RenderOverlays();
    }

    void CanvasManager::EmitWorldGeometry()
    {
        SetGUIZTestMode(kZTestLessEqual);
        uint16_t counter = 0;
        dynamic_array<Canvas*> canvases(kMemTempAlloc);
        GetCanvasesOfMode(Canvas::WorldSpace, nullptr, canvases);
        for (Canvas* canvas : canvases)
            canvas->EmitWorldGeometry(nullptr, counter, false);
    }

    void CanvasManager::EmitScreenSpaceCamerasGeometry()
    {
        SetGUIZTestMode(kZTestLessEqual);
        uint16_t counter = 0;
        dynamic_array<Canvas*> canvases(kMemTempAlloc);
        GetCanvasesOfMode(Canvas::ScreenSpaceCamera, nullptr, canvases);
        for (Canvas* canvas : canvases)
            canvas->EmitWorldGeometry(canvas->GetCamera(), counter, false);
    }

    void CanvasManager::EmitGeometryForCamera(Camera* camera)
    {
        SetGUIZTestMode(kZTestLessEqual);
        uint16_t counter = 0;
        for (size_t i = 0; i < m_Canvases.size(); ++i)
        {
            Canvas* canvas = m_Canvases[i];
            const int mode = canvas->GetRenderMode();
            if (mode == Canvas::WorldSpace || (mode == Canvas::ScreenSpaceCamera && canvas->GetCamera() == camera))
                canvas->EmitWorldGeometry(camera, counter, true);
        }
    }

    void CanvasManager::EmitScreenSpaceCamerasGeometryForCamera(Camera* match, Camera* target)
    {
        SetGUIZTestMode(kZTestLessEqual);
        uint16_t counter = 0;
        dynamic_array<Canvas*> canvases(kMemTempAlloc);
        GetCanvasesOfMode(Canvas::ScreenSpaceCamera, match, canvases);
        for (Canvas* canvas : canvases)
            canvas->EmitWorldGeometry(target, counter, false);
    }

    void CanvasManager::EmitDataForCamera(Camera* camera)
    {
        if (gCanvasManager != nullptr)
            gCanvasManager->EmitGeometryForCamera(camera);
    }

    CanvasManager* GetCanvasManager()
    {
        return gCanvasManager;
    }

    constinit HookSlot<WillRenderCanvasesScriptCall*> gWillRenderCanvasesScriptHook;

    void InitializeCanvasManager()
    {
        if (gCanvasManager != nullptr)
            return;
        gCanvasManager = NORVO_NEW(CanvasManager, kMemRenderer)();
        PlayerLookCallbacks& slots = gPlayerLoopCallbacks;
        slots.CanvasManagerEmitWorldGeometry = &Forward<&CanvasManager::EmitWorldGeometry>;
        slots.CanvasmanagerEmitScreenSpaceCameraGeometry = &Forward<&CanvasManager::EmitScreenSpaceCamerasGeometry>;
        slots.CanvasManagerRenderOverlays = &ForwardRenderOverlays;
        slots.UpdateCanvasRectTransform = &Forward<&CanvasManager::UpdateCanvasRectTransform>;
        slots.AlignCanvasRectTransformWithCamera = &Forward<&CanvasManager::AlignCanvasRectTransformWithCamera>;
        slots.WillRenderCanvases = &Forward<&CanvasManager::WillRenderCanvases>;
        GlobalCallbacks::Get().standaloneCameraRender.Register(&CanvasManager::EmitDataForCamera);
    }

    void CleanupCanvasManager()
    {
        if (gCanvasManager == nullptr)
            return;
        NORVO_DELETE(gCanvasManager, kMemRenderer);
        // Only the slots still holding this manager's forwarders are cleared.
        PlayerLookCallbacks& slots = gPlayerLoopCallbacks;
        ClearIfFilledWith(slots.CanvasManagerEmitWorldGeometry, &Forward<&CanvasManager::EmitWorldGeometry>);
        ClearIfFilledWith(slots.CanvasmanagerEmitScreenSpaceCameraGeometry, &Forward<&CanvasManager::EmitScreenSpaceCamerasGeometry>);
        ClearIfFilledWith(slots.CanvasManagerRenderOverlays, &ForwardRenderOverlays);
        ClearIfFilledWith(slots.UpdateCanvasRectTransform, &Forward<&CanvasManager::UpdateCanvasRectTransform>);
        ClearIfFilledWith(slots.AlignCanvasRectTransformWithCamera, &Forward<&CanvasManager::AlignCanvasRectTransformWithCamera>);
        ClearIfFilledWith(slots.WillRenderCanvases, &Forward<&CanvasManager::WillRenderCanvases>);
        GlobalCallbacks::Get().standaloneCameraRender.Unregister(&CanvasManager::EmitDataForCamera);
    }
}
