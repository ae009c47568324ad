#pragma once
// What the render manager and the cameras call of the rendering steps built
// in libraries above norvo_camera: the billboards, the GUI layer and the
// renderers' update (norvo_renderers), the frame debugger
// (norvo_player_core) and the GI overlays (norvo_gi). The camera's own steps
// (culling, the render loop, the depth pass, command buffer events, script
// events, the skybox, the renderer scene's bracket) are plain calls. Each
// installer sets its entry when it starts; an absent entry gives the neutral
// answer: nothing is done, false.
#include "Runtime/Core/Hook.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class BuiltinShaderParamValues;
class Camera;
class ShaderKeywordSet;

struct CameraRenderingHooks
{
    // The billboard keyword and camera-facing values of one camera render
    // (norvo_renderers: Runtime/Graphics/Billboard/BillboardRenderer.cpp).
    void (*setBillboardShaderProps)(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                    const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition) = nullptr;
    // Runs body with the billboard values of a shadow map's point of view,
    // then puts back the values it found (the same installer).
    void (*renderWithBillboardShaderProps)(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                           const Matrix4x4f& viewMatrix, const Vector3f& viewPosition, void (*body)(void* user),
                                           void* user) = nullptr;
    // The GUI layer of the camera's object (norvo_renderers:
    // Runtime/Camera/RenderLayers/GUILayer.cpp).
    void (*renderGUILayer)(Camera& camera) = nullptr;

    // Refreshes the transforms and bounds of the queued renderers
    // (norvo_renderers: Runtime/Graphics/Renderer.cpp).
    void (*updateAllRenderersInternal)(bool includePersistent) = nullptr;

    // norvo_player_core: Runtime/Profiler/PerformanceTools/FrameDebugger.cpp.
    bool (*isFrameDebuggerEnabled)() = nullptr;

    // The realtime GI debug overlay, after the render of an enabled camera
    // or of a stand-alone render (norvo_gi: Runtime/GI/Enlighten/OverlayManager.cpp).
    void (*renderGIOverlays)(Camera& camera) = nullptr;
};

extern HookSlot<CameraRenderingHooks> gCameraRenderingHooks;
