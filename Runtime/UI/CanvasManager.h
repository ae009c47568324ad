#pragma once
// The registry through which canvases take part in the frame: the canvases
// drawn on their own (roots and nested canvases that override sorting) in
// drawing order, and per canvas the renderers whose changes still have to
// be synced into its instructions. It fills the canvas slots of the player
// loop while it exists. Main thread only.
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <map>
#include <set>

class Camera;

namespace UI
{
    class Canvas;
    class CanvasRenderer;

    class CanvasManager
    {
    public:
        CanvasManager();

        // Overlay canvases go before the first listed canvas with a greater
        // sorting order, so equal orders keep their adding order; the other
        // modes are appended. A listed canvas is not added twice.
        void AddCanvas(Canvas* canvas);
        // Also forgets the canvas's dirty renderers.
        void RemoveCanvas(Canvas* canvas);
        // Groups by render mode, then, stable within a mode: camera canvases
        // farthest first, overlay canvases by sorting order.
        void SortList();
        // The canvas's index, or the list's length when it is not listed.
        int GetRenderOrder(const Canvas* canvas) const;
        const dynamic_array<Canvas*>& GetCanvasList() const { return m_Canvases; }
        void MarkAllCanvasesDirty();

        void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
        void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
        // Syncs the canvas's dirty renderers in address order and empties
        // its set.
        void UpdateDirtyRenderers(Canvas* canvas);
        bool HasDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer) const;
        // Canvases with renderers still to sync.
        size_t GetDirtyRendererCanvasCount() const { return m_DirtyRenderers.size(); }

        // The frame's slots.
        void UpdateCanvasRectTransform();
        void AlignCanvasRectTransformWithCamera();
        void WillRenderCanvases();
        void RenderOverlays(int display);
        void EmitWorldGeometry();
        void EmitScreenSpaceCamerasGeometry();
        void EmitGeometryForCamera(Camera* camera);
        void EmitScreenSpaceCamerasGeometryForCamera(Camera* match, Camera* target);
        static void EmitDataForCamera(Camera* camera);

        // The canvases each pass draws, in drawing order.
        void GetOverlayCanvases(int display, dynamic_array<Canvas*>& result) const;
        // Listed canvases of one effective mode; for camera mode only those
        // whose root's camera is `camera` unless it is null.
        void GetCanvasesOfMode(int mode, const Camera* camera, dynamic_array<Canvas*>& result) const;

    private:
        typedef std::set<CanvasRenderer*> RendererSet;

        dynamic_array<Canvas*> m_Canvases;
        std::map<Canvas*, RendererSet> m_DirtyRenderers;
    };

    // Null before InitializeCanvasManager and after CleanupCanvasManager.
    CanvasManager* GetCanvasManager();
    // Creates the instance, fills the canvas slots of the player loop and
    // joins the stand-alone camera render.
    void InitializeCanvasManager();
    // Frees the instance and empties the slots it filled.
    void CleanupCanvasManager();

    // The script side's "SendWillRenderCanvases"; the scripting layer of
    // the UI installs it. Called only while the script runtime runs.
    typedef void WillRenderCanvasesScriptCall();
    extern HookSlot<WillRenderCanvasesScriptCall*> gWillRenderCanvasesScriptHook;
}
