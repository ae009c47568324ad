// The calls of NorvoEngine.Camera: fields of the native camera, its
// operations, the render manager's camera lists, the camera's command-buffer
// lists and rays through the camera into the physics modules.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace bindings;

namespace
{
    BindingSite CameraBindingSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("NorvoEngineCamera"), line}; }

    Camera& CameraOf(MonoObject* self) { return InstanceOrRaise<Camera>(self); }

    // Which event lists a script may name; any other value is logged and no
    // list is touched.
    bool CameraBindingEventInRange(int event, const char* member)
    {
        if (event >= 0 && event < kRenderCameraEventCount)
            return true;
        ErrorString(Format("Camera.%s: invalid camera event %d (must be 0 to %d)", member, event, kRenderCameraEventCount - 1));
        return false;
    }

    std::string CameraBindingTag(MonoString* tag) { return tag != nullptr ? scripting_cpp_string_for(tag) : std::string(); }

#define CAMERA_GETTER(Name, Type, GetExpr)                                                                             \
    Type Camera_Get_##Name(MonoObject* self)                                                                           \
    {                                                                                                                  \
        CheckMainThread("get_" #Name, CameraBindingSite(__LINE__));                                                    \
        Camera& camera = CameraOf(self);                                                                               \
        return GetExpr;                                                                                                \
    }

    CAMERA_GETTER(targetTexture, MonoObject*,
                  Scripting::GetScriptingWrapperForInstanceID(camera.GetTargetTexture().GetInstanceID()))
    CAMERA_GETTER(pixelWidth, int, camera.GetScreenViewportRectInt().width)
    CAMERA_GETTER(pixelHeight, int, camera.GetScreenViewportRectInt().height)
    CAMERA_GETTER(commandBufferCount, int, camera.GetRenderEventsContext().GetCommandBufferCount())
#undef CAMERA_GETTER

    MonoArray* Camera_Get_layerCullDistances(MonoObject* self)
    {
        CheckMainThread("get_layerCullDistances", CameraBindingSite(__LINE__));
        const float* distances = CameraOf(self).GetLayerCullDistances();
        MonoArray* array = scripting_array_new(mono_get_single_class(), sizeof(float), 32);
        float* out = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
        for (int i = 0; i < 32; ++i)
            out[i] = distances[i];
        return array;
    }
    // The array is checked before the camera.
    void Camera_Set_layerCullDistances(MonoObject* self, MonoArray* distances)
    {
        CheckMainThread("set_layerCullDistances", CameraBindingSite(__LINE__));
        if (distances == nullptr)
            Scripting::RaiseNullException("(null)");
        if (scripting_array_length_safe(distances) != 32)
            Scripting::RaiseMonoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        Camera& camera = CameraOf(self);
        float copy[32];
        const float* in = static_cast<const float*>(scripting_array_element_ptr(distances, 0, sizeof(float)));
        for (int i = 0; i < 32; ++i)
            copy[i] = in[i];
        camera.SetLayerCullDistances(copy);
    }

    MonoArray* Camera_GetHDRWarnings(MonoObject* self)
    {
        CheckMainThread("GetHDRWarnings", CameraBindingSite(__LINE__));
        const std::vector<std::string> warnings = CameraOf(self).GetHDRWarnings();
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(warnings.size()));
        for (size_t i = 0; i < warnings.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), reinterpret_cast<MonoObject*>(scripting_string_new(warnings[i].c_str())));
        return array;
    }

    float CameraBindingSign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

    // The projection with its third row replaced so that the near plane is
    // the given camera-space plane; the camera keeps its own matrix.
    void Camera_CalculateObliqueMatrix(MonoObject* self, const Vector4f* plane, Matrix4x4f* result)
    {
        CheckMainThread("INTERNAL_CALL_CalculateObliqueMatrix", CameraBindingSite(__LINE__));
        const Matrix4x4f projection = CameraOf(self).GetProjectionMatrix();
        Matrix4x4f inverse;
        InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data);
        const float corner[4] = {CameraBindingSign(plane->x), CameraBindingSign(plane->y), 1.0f, 1.0f};
        float q[4];
        for (int row = 0; row < 4; ++row)
        {
            q[row] = 0.0f;
            for (int column = 0; column < 4; ++column)
                q[row] += inverse.Get(row, column) * corner[column];
        }
        const float c[4] = {plane->x, plane->y, plane->z, plane->w};
        const float s = 2.0f / (c[0] * q[0] + c[1] * q[1] + c[2] * q[2] + c[3] * q[3]);
        *result = projection;
        for (int column = 0; column < 4; ++column)
            result->Get(2, column) = c[column] * s - projection.Get(3, column);
    }

    // The member's second argument (whether the point was projected) is not
    // a script value.
    void Camera_WorldToScreenPoint(MonoObject* self, const Vector3f* point, Vector3f* result)
    {
        CheckMainThread("INTERNAL_CALL_WorldToScreenPoint", CameraBindingSite(__LINE__));
        *result = CameraOf(self).WorldToScreenPoint(*point);
    }

    void Camera_ViewportPointToRay(MonoObject* self, const Vector3f* point, Ray* result)
    {
        CheckMainThread("INTERNAL_CALL_ViewportPointToRay", CameraBindingSite(__LINE__));
        *result = CameraOf(self).ViewportPointToRay(Vector2f(point->x, point->y));
    }
    void Camera_ScreenPointToRay(MonoObject* self, const Vector3f* point, Ray* result)
    {
        CheckMainThread("INTERNAL_CALL_ScreenPointToRay", CameraBindingSite(__LINE__));
        *result = CameraOf(self).ScreenPointToRay(Vector2f(point->x, point->y));
    }

    // Static members.
    MonoObject* Camera_Get_main()
    {
        CheckMainThread("get_main", CameraBindingSite(__LINE__));
        Norvo::GameObject* gameObject = FindMainCamera();
        return gameObject != nullptr ? Scripting::ScriptingWrapperFor(gameObject->QueryComponentImplementation(Camera::kClassID)) : nullptr;
    }
    MonoObject* Camera_Get_current()
    {
        CheckMainThread("get_current", CameraBindingSite(__LINE__));
        return Scripting::GetScriptingWrapperForInstanceID(GetRenderManager().GetCurrentCameraID());
    }
    int CameraBindingCount()
    {
        const RenderManager& manager = GetRenderManager();
        return int(manager.GetOnscreenCameras().size() + manager.GetOffscreenCameras().size());
    }
    // On-screen cameras first, then those with a target texture, each list
    // in its depth order; returns the next free index.
    uint32_t CameraBindingFill(MonoArray* array)
    {
        uint32_t index = 0;
        const RenderManager& manager = GetRenderManager();
        for (const RenderManager::CameraContainer* list : {&manager.GetOnscreenCameras(), &manager.GetOffscreenCameras()})
            for (const PPtr<Camera>& camera : *list)
                Scripting::SetScriptingArrayObjectElementImpl(array, index++, Scripting::GetScriptingWrapperForInstanceID(camera.GetInstanceID()));
        return index;
    }
    MonoArray* Camera_Get_allCameras()
    {
        CheckMainThread("get_allCameras", CameraBindingSite(__LINE__));
        MonoArray* array = scripting_array_new(Scripting::ClassIDToScriptingType(Camera::kClassID), sizeof(MonoObject*), uint32_t(CameraBindingCount()));
        CameraBindingFill(array);
        return array;
    }
    int Camera_Get_allCamerasCount()
    {
        CheckMainThread("get_allCamerasCount", CameraBindingSite(__LINE__));
        return CameraBindingCount();
    }
    int Camera_GetAllCameras(MonoArray* cameras)
    {
        CheckMainThread("GetAllCameras", CameraBindingSite(__LINE__));
        if (cameras == nullptr)
            Scripting::RaiseNullException("(null)");
        const uint32_t length = scripting_array_length_safe(cameras);
        if (length < uint32_t(CameraBindingCount()))
            Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
        const uint32_t written = CameraBindingFill(cameras);
        for (uint32_t i = written; i < length; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(cameras, i, nullptr);
        return int(written);
    }
    int Camera_Get_PreviewCullingLayer()
    {
        CheckMainThread("get_PreviewCullingLayer", CameraBindingSite(__LINE__));
        return 31;
    }

    // Rendering.
    void Camera_Render(MonoObject* self)
    {
        CheckMainThread("Render", CameraBindingSite(__LINE__));
        CameraOf(self).StandaloneRender(Camera::kRenderFlagSetupTarget, nullptr, std::string());
    }
    void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
    {
        CheckMainThread("RenderWithShader", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        camera.StandaloneRender(Camera::kRenderFlagSetupTarget, NativeOf<Shader>(shader), CameraBindingTag(tag));
    }
    void Camera_RenderDontRestore(MonoObject* self)
    {
        CheckMainThread("RenderDontRestore", CameraBindingSite(__LINE__));
        CameraOf(self).StandaloneRender(Camera::kRenderFlagSetupTarget | Camera::kRenderFlagDontRestoreRenderState, nullptr, std::string());
    }
    void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
    {
        CheckMainThread("SetReplacementShader", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        camera.SetReplacementShader(NativeOf<Shader>(shader), CameraBindingTag(tag));
    }
    void Camera_ResetReplacementShader(MonoObject* self)
    {
        CheckMainThread("INTERNAL_CALL_ResetReplacementShader", CameraBindingSite(__LINE__));
        CameraOf(self).SetReplacementShader(nullptr, std::string());
    }
    // Without a camera, rendering goes back to the screen.
    void Camera_SetupCurrent(MonoObject* camera)
    {
        CheckMainThread("SetupCurrent", CameraBindingSite(__LINE__));
        if (Camera* native = NativeOf<Camera>(camera))
        {
            native->StandaloneSetup(*g_SharedPassContext);
            return;
        }
        GetRenderManager().SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0);
    }
    // The texture is checked before the camera.
    unsigned char CameraBindingRenderToCubemap(MonoObject* self, Texture* target, int faceMask)
    {
        if (target == nullptr)
        {
            ErrorString("Cubemap must not be null");
            return 0;
        }
        return ToBool(CameraOf(self).StandaloneRenderToCubemap(target, faceMask, nullptr, nullptr));
    }
    unsigned char Camera_RenderToCubemapRT(MonoObject* self, MonoObject* cubemap, int faceMask)
    {
        CheckMainThread("Internal_RenderToCubemapRT", CameraBindingSite(__LINE__));
        return CameraBindingRenderToCubemap(self, NativeOf<RenderTexture>(cubemap), faceMask);
    }
    unsigned char Camera_RenderToCubemapTexture(MonoObject* self, MonoObject* cubemap, int faceMask)
    {
        CheckMainThread("Internal_RenderToCubemapTexture", CameraBindingSite(__LINE__));
        return CameraBindingRenderToCubemap(self, NativeOf<Texture>(cubemap), faceMask);
    }
    void Camera_CopyFrom(MonoObject* self, MonoObject* other)
    {
        CheckMainThread("CopyFrom", CameraBindingSite(__LINE__));
        Camera* source = NativeOf<Camera>(other);
        if (source == nullptr)
        {
            ErrorString("Camera to copy from must not be null");
            return;
        }
        CameraOf(self).CopyFrom(*source);
    }
    void Camera_SetTargetBuffersImpl(MonoObject* self, const ScriptingRenderBuffer* color, const ScriptingRenderBuffer* depth)
    {
        CheckMainThread("SetTargetBuffersImpl", CameraBindingSite(__LINE__));
        CameraOf(self).SetTargetBuffersScript(1, color, depth);
    }
    // The count is checked before the camera.
    void Camera_SetTargetBuffersMRTImpl(MonoObject* self, MonoArray* colors, const ScriptingRenderBuffer* depth)
    {
        CheckMainThread("SetTargetBuffersMRTImpl", CameraBindingSite(__LINE__));
        const uint32_t count = scripting_array_length_safe(colors);
        if (count < 1 || count > 8)
        {
            ErrorString("Invalid color buffer count for SetTargetBuffers");
            return;
        }
        Camera& camera = CameraOf(self);
        const ScriptingRenderBuffer* first = static_cast<const ScriptingRenderBuffer*>(scripting_array_element_ptr(colors, 0, sizeof(ScriptingRenderBuffer)));
        camera.SetTargetBuffersScript(int(count), first, depth);
    }

    // Command buffers.
    void Camera_AddCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("AddCommandBuffer", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        if (CameraBindingEventInRange(event, "AddCommandBuffer"))
            camera.AddCommandBuffer(event, IntPtrFieldOf<RenderingCommandBuffer>(buffer));
    }
    void Camera_RemoveCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("RemoveCommandBuffer", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        if (CameraBindingEventInRange(event, "RemoveCommandBuffer"))
            camera.RemoveCommandBuffer(event, IntPtrFieldOf<RenderingCommandBuffer>(buffer));
    }
    void Camera_RemoveCommandBuffers(MonoObject* self, int event)
    {
        CheckMainThread("RemoveCommandBuffers", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        if (CameraBindingEventInRange(event, "RemoveCommandBuffers"))
            camera.RemoveCommandBuffers(event);
    }
    // A fresh script object per buffer, made without its constructor, each
    // holding one reference that its release gives back.
    MonoArray* Camera_GetCommandBuffers(MonoObject* self, int event)
    {
        CheckMainThread("GetCommandBuffers", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine.Rendering", "CommandBuffer");
        if (klass == nullptr || !CameraBindingEventInRange(event, "GetCommandBuffers"))
            return klass != nullptr ? scripting_array_new(klass, sizeof(MonoObject*), 0) : nullptr;
        const RenderEventsContext::CommandBufferList& buffers = camera.GetRenderEventsContext().GetCommandBuffers(event);
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(buffers.size()));
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            MonoObject* wrapper = scripting_object_new(klass);
            buffers[i]->AddRef();
            Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(wrapper), buffers[i]);
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), wrapper);
        }
        return array;
    }

    // Queries.
    unsigned char Camera_IsFiltered(MonoObject*, MonoObject*)
    {
        CheckMainThread("IsFiltered", CameraBindingSite(__LINE__));
        return 1;
    }

    // The ray with a unit direction, or false for a distance or direction too
    // small to cast; the camera is not looked at before this passes.
    bool CameraBindingCastableRay(const Ray& ray, float distance, Ray& out)
    {
        if (distance < 1.1920929e-7f)
            return false;
        const Vector3f& direction = ray.GetDirection();
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length <= 1e-5f)
            return false;
        out = Ray(ray.GetOrigin(), direction / length);
        return true;
    }
    // The layers the camera draws and sends events to, never "Ignore Raycast".
    int CameraBindingRaycastMask(const Camera& camera) { return int(camera.GetCullingMask() & camera.GetEventMask() & ~4u); }

    MonoObject* Camera_RaycastTry(MonoObject* self, const Ray* ray, float distance, int, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_RaycastTry", CameraBindingSite(__LINE__));
        IRaycast* physics = GetRaycastInterface();
        Ray cast;
        if (physics == nullptr || !CameraBindingCastableRay(*ray, distance, cast))
            return nullptr;
        Camera& camera = CameraOf(self);
        RaycastHit hit;
        if (!physics->Raycast(cast, distance, CameraBindingRaycastMask(camera), QueryTriggerInteraction(triggers), hit))
            return nullptr;
        return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
    }
    MonoObject* Camera_RaycastTry2D(MonoObject* self, const Ray* ray, float distance, int)
    {
        CheckMainThread("INTERNAL_CALL_RaycastTry2D", CameraBindingSite(__LINE__));
        IPhysics2D* physics = GetIPhysics2D();
        Ray cast;
        if (physics == nullptr || !CameraBindingCastableRay(*ray, distance, cast))
            return nullptr;
        Camera& camera = CameraOf(self);
        RaycastHit2D hit;
        if (!physics->Raycast(cast, distance, CameraBindingRaycastMask(camera), hit))
            return nullptr;
        return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
    }

#define CAMERA_ICALL(member, function) NORVO_ICALL("NorvoEngine.Camera::" member, function)
#define CAMERA_ROW(member, call)                                                                                       \
    NORVO_ICALL_OF_AT("NorvoEngine.Camera::" member, NORVO_BINDINGS_UNIT("NorvoEngineCamera"), call)
}

void ExportNorvoEngineCameraBindings()
{
    const ICallEntry calls[] = {
        CAMERA_ROW("get_fieldOfView", Get<&Camera::GetFov>),
        CAMERA_ROW("set_fieldOfView", Set<&Camera::SetFov>),
        CAMERA_ROW("get_nearClipPlane", Get<&Camera::GetNear>),
        CAMERA_ROW("set_nearClipPlane", Set<&Camera::SetNear>),
        CAMERA_ROW("get_farClipPlane", Get<&Camera::GetFar>),
        CAMERA_ROW("set_farClipPlane", Set<&Camera::SetFar>),
        CAMERA_ROW("get_renderingPath", Get<&Camera::GetRenderingPath>),
        CAMERA_ROW("set_renderingPath", Set<&Camera::SetRenderingPath>),
        CAMERA_ROW("get_actualRenderingPath", Get<&Camera::CalculateRenderingPath>),
        CAMERA_ROW("get_hdr", Get<&Camera::CalculateUsingHDR>),
        CAMERA_ROW("set_hdr", Set<&Camera::SetHDR>),
        CAMERA_ROW("get_orthographicSize", Get<&Camera::GetOrthographicSize>),
        CAMERA_ROW("set_orthographicSize", Set<&Camera::SetOrthographicSize>),
        CAMERA_ROW("get_orthographic", Get<&Camera::GetOrthographic>),
        CAMERA_ROW("set_orthographic", Set<&Camera::SetOrthographic>),
        CAMERA_ROW("get_opaqueSortMode", Get<&Camera::GetOpaqueSortMode>),
        CAMERA_ROW("set_opaqueSortMode", Set<&Camera::SetOpaqueSortMode>),
        CAMERA_ROW("get_transparencySortMode", Get<&Camera::GetTransparencySortMode>),
        CAMERA_ROW("set_transparencySortMode", Set<&Camera::SetTransparencySortMode>),
        CAMERA_ROW("get_depth", Get<&Camera::GetDepth>),
        CAMERA_ROW("set_depth", Set<&Camera::SetDepth>),
        CAMERA_ROW("get_aspect", Get<&Camera::GetAspect>),
        CAMERA_ROW("set_aspect", Set<&Camera::SetAspect>),
        CAMERA_ROW("get_cullingMask", Get<&Camera::GetCullingMask>),
        CAMERA_ROW("set_cullingMask", Set<&Camera::SetCullingMask>),
        CAMERA_ROW("get_eventMask", Get<&Camera::GetEventMask>),
        CAMERA_ROW("set_eventMask", Set<&Camera::SetEventMask>),
        CAMERA_ROW("INTERNAL_get_backgroundColor", Get<&Camera::GetBackgroundColor>),
        CAMERA_ROW("INTERNAL_set_backgroundColor", Set<&Camera::SetBackgroundColor>),
        CAMERA_ROW("INTERNAL_get_rect", Get<&Camera::GetNormalizedViewportRect>),
        CAMERA_ROW("INTERNAL_set_rect", Set<&Camera::SetNormalizedViewportRect>),
        CAMERA_ROW("INTERNAL_get_pixelRect", Get<&Camera::GetCameraRect>),
        CAMERA_ROW("INTERNAL_set_pixelRect", Set<&Camera::SetScreenViewportRect>),
        CAMERA_ICALL("get_targetTexture", Camera_Get_targetTexture),
        CAMERA_ROW("set_targetTexture", Set<&Camera::SetTargetTexture>),
        CAMERA_ICALL("get_pixelWidth", Camera_Get_pixelWidth),
        CAMERA_ICALL("get_pixelHeight", Camera_Get_pixelHeight),
        CAMERA_ROW("INTERNAL_get_cameraToWorldMatrix", Get<&Camera::GetCameraToWorldMatrix>),
        CAMERA_ROW("INTERNAL_get_worldToCameraMatrix", Get<&Camera::GetWorldToCameraMatrix>),
        CAMERA_ROW("INTERNAL_set_worldToCameraMatrix", Set<&Camera::SetWorldToCameraMatrix>),
        CAMERA_ROW("INTERNAL_get_projectionMatrix", Get<&Camera::GetProjectionMatrix>),
        CAMERA_ROW("INTERNAL_set_projectionMatrix", Set<&Camera::SetProjectionMatrix>),
        CAMERA_ROW("INTERNAL_get_velocity", Get<&Camera::GetVelocity>),
        CAMERA_ROW("get_clearFlags", Get<&Camera::GetClearFlags>),
        CAMERA_ROW("set_clearFlags", Set<&Camera::SetClearFlags>),
        CAMERA_ROW("get_stereoEnabled", Get<&Camera::GetStereoEnabled>),
        CAMERA_ROW("get_stereoSeparation", Get<&Camera::GetStereoSeparation>),
        CAMERA_ROW("set_stereoSeparation", Set<&Camera::SetStereoSeparation>),
        CAMERA_ROW("get_stereoConvergence", Get<&Camera::GetStereoConvergence>),
        CAMERA_ROW("set_stereoConvergence", Set<&Camera::SetStereoConvergence>),
        CAMERA_ROW("get_cameraType", Get<&Camera::GetCameraType>),
        CAMERA_ROW("set_cameraType", Set<&Camera::SetCameraType>),
        CAMERA_ROW("get_stereoMirrorMode", Get<&Camera::GetStereoMirrorMode>),
        CAMERA_ROW("set_stereoMirrorMode", Set<&Camera::SetStereoMirrorMode>),
        CAMERA_ROW("get_targetDisplay", Get<&Camera::GetTargetDisplay>),
        CAMERA_ROW("set_targetDisplay", Set<&Camera::SetTargetDisplay>),
        CAMERA_ROW("get_useOcclusionCulling", Get<&Camera::GetUseOcclusionCulling>),
        CAMERA_ROW("set_useOcclusionCulling", Set<&Camera::SetUseOcclusionCulling>),
        CAMERA_ICALL("get_layerCullDistances", Camera_Get_layerCullDistances),
        CAMERA_ICALL("set_layerCullDistances", Camera_Set_layerCullDistances),
        CAMERA_ROW("get_layerCullSpherical", Get<&Camera::GetLayerCullSpherical>),
        CAMERA_ROW("set_layerCullSpherical", Set<&Camera::SetLayerCullSpherical>),
        CAMERA_ROW("get_depthTextureMode", Get<&Camera::GetDepthTextureMode>),
        CAMERA_ROW("set_depthTextureMode", Set<&Camera::SetDepthTextureMode>),
        CAMERA_ROW("get_clearStencilAfterLightingPass", Get<&Camera::GetClearStencilAfterLightingPass>),
        CAMERA_ROW("set_clearStencilAfterLightingPass", Set<&Camera::SetClearStencilAfterLightingPass>),
        CAMERA_ICALL("get_commandBufferCount", Camera_Get_commandBufferCount),
        CAMERA_ROW("INTERNAL_CALL_ResetWorldToCameraMatrix", Invoke<&Camera::ResetWorldToCameraMatrix>),
        CAMERA_ROW("INTERNAL_CALL_ResetProjectionMatrix", Invoke<&Camera::ResetProjectionMatrix>),
        CAMERA_ROW("INTERNAL_CALL_ResetAspect", Invoke<&Camera::ResetAspect>),
        CAMERA_ROW("INTERNAL_CALL_ResetFieldOfView", Invoke<&Camera::ResetFieldOfView>),
        CAMERA_ICALL("GetHDRWarnings", Camera_GetHDRWarnings),
        CAMERA_ROW("INTERNAL_CALL_SetStereoViewMatrices", Invoke<&Camera::SetStereoViewMatrices>),
        CAMERA_ROW("ResetStereoViewMatrices", Invoke<&Camera::ResetStereoViewMatrices>),
        CAMERA_ROW("INTERNAL_CALL_SetStereoProjectionMatrices", Invoke<&Camera::SetStereoProjectionMatrices>),
        CAMERA_ROW("ResetStereoProjectionMatrices", Invoke<&Camera::ResetStereoProjectionMatrices>),
        CAMERA_ICALL("INTERNAL_CALL_CalculateObliqueMatrix", Camera_CalculateObliqueMatrix),
        CAMERA_ICALL("INTERNAL_CALL_WorldToScreenPoint", Camera_WorldToScreenPoint),
        CAMERA_ROW("INTERNAL_CALL_WorldToViewportPoint", Invoke<&Camera::WorldToViewportPoint>),
        CAMERA_ROW("INTERNAL_CALL_ViewportToWorldPoint", Invoke<&Camera::ViewportToWorldPoint>),
        CAMERA_ROW("INTERNAL_CALL_ScreenToWorldPoint", Invoke<&Camera::ScreenToWorldPoint>),
        CAMERA_ROW("INTERNAL_CALL_ScreenToViewportPoint", Invoke<&Camera::ScreenToViewportPoint>),
        CAMERA_ROW("INTERNAL_CALL_ViewportToScreenPoint", Invoke<&Camera::ViewportToScreenPoint>),
        CAMERA_ICALL("INTERNAL_CALL_ViewportPointToRay", Camera_ViewportPointToRay),
        CAMERA_ICALL("INTERNAL_CALL_ScreenPointToRay", Camera_ScreenPointToRay),
        CAMERA_ICALL("get_main", Camera_Get_main),
        CAMERA_ICALL("get_current", Camera_Get_current),
        CAMERA_ICALL("get_allCameras", Camera_Get_allCameras),
        CAMERA_ICALL("get_allCamerasCount", Camera_Get_allCamerasCount),
        CAMERA_ICALL("GetAllCameras", Camera_GetAllCameras),
        CAMERA_ICALL("get_PreviewCullingLayer", Camera_Get_PreviewCullingLayer),
        CAMERA_ICALL("Render", Camera_Render),
        CAMERA_ICALL("RenderWithShader", Camera_RenderWithShader),
        CAMERA_ICALL("RenderDontRestore", Camera_RenderDontRestore),
        CAMERA_ICALL("SetReplacementShader", Camera_SetReplacementShader),
        CAMERA_ICALL("INTERNAL_CALL_ResetReplacementShader", Camera_ResetReplacementShader),
        CAMERA_ICALL("SetupCurrent", Camera_SetupCurrent),
        CAMERA_ICALL("Internal_RenderToCubemapRT", Camera_RenderToCubemapRT),
        CAMERA_ICALL("Internal_RenderToCubemapTexture", Camera_RenderToCubemapTexture),
        CAMERA_ICALL("CopyFrom", Camera_CopyFrom),
        CAMERA_ICALL("SetTargetBuffersImpl", Camera_SetTargetBuffersImpl),
        CAMERA_ICALL("SetTargetBuffersMRTImpl", Camera_SetTargetBuffersMRTImpl),
        CAMERA_ICALL("AddCommandBuffer", Camera_AddCommandBuffer),
        CAMERA_ICALL("RemoveCommandBuffer", Camera_RemoveCommandBuffer),
        CAMERA_ICALL("RemoveCommandBuffers", Camera_RemoveCommandBuffers),
        CAMERA_ROW("RemoveAllCommandBuffers", Invoke<&Camera::RemoveAllCommandBuffers>),
        CAMERA_ICALL("GetCommandBuffers", Camera_GetCommandBuffers),
        CAMERA_ICALL("IsFiltered", Camera_IsFiltered),
        CAMERA_ICALL("INTERNAL_CALL_RaycastTry", Camera_RaycastTry),
        CAMERA_ICALL("INTERNAL_CALL_RaycastTry2D", Camera_RaycastTry2D),
    };
    RegisterICalls(calls);
}
#undef CAMERA_ICALL
#undef CAMERA_ROW
