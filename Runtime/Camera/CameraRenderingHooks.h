#pragma once
// What the render manager and the cameras call of the rendering steps built
// above them (billboards, the GUI layer, the renderers' update, the frame
// debugger, GI overlays), and of their own library's steps that suites still
// record (the depth pass, command buffer events, script events, the skybox,
// the renderer scene's bracket, the intermediate renderers' clear). The
// culling and the render loop are plain calls. Each step installs its entry
// when it starts; an absent entry gives the neutral answer: nothing is done,
// false.
#include "Runtime/Core/Hook.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class BuiltinShaderParamValues;
class Camera;
namespace Norvo { class Material; }
class Shader;
class ShaderKeywordSet;
struct CullResults;
struct ShaderPassContext;

struct CameraRenderingHooks
{
    // The depth-only pass over the visible renderers, for the camera's depth
    // texture.
    void (*renderSceneDepthPass)(Camera& camera, const CullResults& results, ShaderPassContext& context) = nullptr;
    // Runs the command buffers a camera attached to one of its events.
    void (*executeCameraEvent)(Camera& camera, int cameraEvent, ShaderPassContext& context) = nullptr;
    // The camera class's static script callback ("OnPreRender",
    // "OnPostRender") with the camera.
    void (*fireCameraScriptCallback)(Camera& camera, const char* callback) = nullptr;
    // The skybox material of an enabled skybox component on the camera's
    // object, else the render settings' one; and drawing it.
    Norvo::Material* (*getSkyboxMaterial)(const Camera& camera) = nullptr;
    void (*renderSkybox)(Norvo::Material* material, const Camera& camera) = nullptr;
    // The billboard keyword and camera-facing values of one camera render.
    void (*setBillboardShaderProps)(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                    const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition) = nullptr;
    // Runs body with the billboard values of a shadow map's point of view,
    // then puts back the values it found.
    void (*renderWithBillboardShaderProps)(ShaderKeywordSet& keywords, BuiltinShaderParamValues& values, bool faceCameraPosition,
                                           const Matrix4x4f& viewMatrix, const Vector3f& viewPosition, void (*body)(void* user),
                                           void* user) = nullptr;
    // The GUI layer of the camera's object.
    void (*renderGUILayer)(Camera& camera) = nullptr;

    // The renderer scene's bracket of every on-screen camera, and its bounds
    // update of batch mode.
    void (*beginCameraRender)() = nullptr;
    void (*endCameraRender)() = nullptr;
    void (*recalculateDirtyBounds)() = nullptr;
    // Refreshes the transforms and bounds of the queued renderers.
    void (*updateAllRenderersInternal)(bool includePersistent) = nullptr;

    bool (*isFrameDebuggerEnabled)() = nullptr;

    // The realtime GI debug overlay, after the render of an enabled camera
    // or of a stand-alone render.
    void (*renderGIOverlays)(Camera& camera) = nullptr;

    // A camera's intermediate renderers.
    void (*clearIntermediateRenderers)(Camera& camera, unsigned long startIndex) = nullptr;
};

extern HookSlot<CameraRenderingHooks> gCameraRenderingHooks;
