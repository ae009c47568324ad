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
    // Shared by the hand-written calls, through CameraBindingSite, and by the template entries of
    // the table, so both kinds give the same unit name for their call sites.
    constexpr char kCameraUnit[] = NORVO_BINDINGS_UNIT("NorvoEngineCamera");
    // The line is a parameter because __LINE__ expands where it is written: used in here, it would
    // give this helper's line for every call.
    BindingSite CameraBindingSite(int line)
    {
        return BindingSite{kCameraUnit, line};
    }

    // Returns a reference, so callers go on without a null test. Where a call does this lookup,
    // before or after checking its other arguments, decides which problem a script hears of first
    // when both are wrong.
    Camera& CameraOf(MonoObject* self) { return InstanceOrRaise<Camera>(self); }

    // Which event lists a script may name; any other value is logged and no
    // list is touched.
    bool CameraBindingEventInRange(int event, const char* member)
    {
        // Valid events run from 0 up to, but not including, the count, since they index the
        // camera's event lists. The message below therefore names count - 1 as the highest value.
        if (event >= 0 && event < kRenderCameraEventCount)
            return true;
        ErrorString(Format("Camera.%s: invalid camera event %d (must be 0 to %d)", member, event, kRenderCameraEventCount - 1));
        return false;
    }

    // A null tag becomes an empty string, the same value that Render and ResetReplacementShader
    // pass when no tag is involved.
    std::string CameraBindingTag(MonoString* tag) { return tag != nullptr ? scripting_cpp_string_for(tag) : std::string(); }

    MonoObject* Camera_Get_targetTexture(MonoObject* self)
    {
        // The hand-written calls begin with this check, before any engine object is looked up, and
        // pass their own line along so that a report can point to the member concerned.
        CheckMainThread("get_targetTexture", CameraBindingSite(__LINE__));
        // Goes from the camera's reference to the script object by instance ID, so no texture
        // pointer is needed here. Camera_Get_current finds its camera in the same way.
        return Scripting::GetScriptingWrapperForInstanceID(CameraOf(self).GetTargetTexture().GetInstanceID());
    }
    int Camera_Get_pixelWidth(MonoObject* self)
    {
        CheckMainThread("get_pixelWidth", CameraBindingSite(__LINE__));
        // Width and height both come from the integer viewport rectangle, so the two properties
        // are rounded together. The pixelRect property is served by a different getter,
        // GetCameraRect.
        return CameraOf(self).GetScreenViewportRectInt().width;
    }
    int Camera_Get_pixelHeight(MonoObject* self)
    {
        CheckMainThread("get_pixelHeight", CameraBindingSite(__LINE__));
        return CameraOf(self).GetScreenViewportRectInt().height;
    }
    int Camera_Get_commandBufferCount(MonoObject* self)
    {
        CheckMainThread("get_commandBufferCount", CameraBindingSite(__LINE__));
        // The count comes from the render events context as a whole, without an event argument,
        // unlike GetCommandBuffers, which reads the list of one event.
        return CameraOf(self).GetRenderEventsContext().GetCommandBufferCount();
    }

    MonoArray* Camera_Get_layerCullDistances(MonoObject* self)
    {
        CheckMainThread("get_layerCullDistances", CameraBindingSite(__LINE__));
        // Points into the camera's own storage, which has to hold 32 floats, one for each layer.
        // The values are copied out below, so a script that edits the array changes nothing until
        // it assigns the array back.
        const float* distances = CameraOf(self).GetLayerCullDistances();
        MonoArray* array = scripting_array_new(mono_get_single_class(), sizeof(float), 32);
        // Array elements are contiguous, so the address of element 0 serves for all 32. Floats are
        // not references, so plain writes are enough and no write barrier is involved, unlike the
        // object arrays elsewhere in these calls.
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
        // The length must be exact: 31 and 33 are both refused. The copy loop below reads 32
        // elements without further checks and depends on this.
        if (scripting_array_length_safe(distances) != 32)
            Scripting::RaiseMonoException(" Array needs to contain exactly 32 floats for layerCullDistances.");
        Camera& camera = CameraOf(self);
        // The values pass through a local array, so the camera is given native memory and not a
        // pointer into an object owned by the script runtime.
        float copy[32];
        const float* in = static_cast<const float*>(scripting_array_element_ptr(distances, 0, sizeof(float)));
        for (int i = 0; i < 32; ++i)
            copy[i] = in[i];
        camera.SetLayerCullDistances(copy);
    }

    MonoArray* Camera_GetHDRWarnings(MonoObject* self)
    {
        CheckMainThread("GetHDRWarnings", CameraBindingSite(__LINE__));
        // Held in a local vector, so the strings stay valid while the script array and its strings
        // are being allocated.
        const std::vector<std::string> warnings = CameraOf(self).GetHDRWarnings();
        MonoArray* array = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(warnings.size()));
        for (size_t i = 0; i < warnings.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, uint32_t(i), reinterpret_cast<MonoObject*>(scripting_string_new(warnings[i].c_str())));
        return array;
    }

    // Zero stays zero and is not counted as positive. For a plane facing straight along the view
    // axis, x and y are 0 and the corner used below is (0, 0, 1, 1), the middle of the far plane.
    float CameraBindingSign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

    // The projection with its third row replaced so that the near plane is
    // the given camera-space plane; the camera keeps its own matrix.
    void Camera_CalculateObliqueMatrix(MonoObject* self, const Vector4f* plane, Matrix4x4f* result)
    {
        CheckMainThread("INTERNAL_CALL_CalculateObliqueMatrix", CameraBindingSite(__LINE__));
        // A copy of the camera's matrix. The result is built from this copy, and the camera is not
        // written to at any point.
        const Matrix4x4f projection = CameraOf(self).GetProjectionMatrix();
        Matrix4x4f inverse;
        InvertMatrix4x4_Full(projection.m_Data, inverse.m_Data);
        // The corner of the far clip plane, in clip space, that lies on the side the given plane
        // faces. The new far plane is made to pass through this corner, so that the replaced row
        // still covers the view volume while wasting little depth range.
        const float corner[4] = {CameraBindingSign(plane->x), CameraBindingSign(plane->y), 1.0f, 1.0f};
        float q[4];
        // Carries the corner back to camera space as q = inverse * corner, because the plane is
        // given in camera space and the two can be compared only there.
        for (int row = 0; row < 4; ++row)
        {
            q[row] = 0.0f;
            for (int column = 0; column < 4; ++column)
                q[row] += inverse.Get(row, column) * corner[column];
        }
        const float c[4] = {plane->x, plane->y, plane->z, plane->w};
        // Scales the plane so that its dot product with q is 2. The fourth row of the projection
        // gives 1 at q, the corner's w, so the new third row gives 2 - 1 = 1 there: depth equals
        // w, which is the far plane.
        const float s = 2.0f / (c[0] * q[0] + c[1] * q[1] + c[2] * q[2] + c[3] * q[3]);
        *result = projection;
        // On the given plane the dot product with c is 0, so the new row yields -w, the near
        // plane. As a check, take near 1, far 3 and a third row of (0, 0, -2, -3). The plane (0,
        // 0, -1, -1) is the existing near plane; q is (0, 0, -1, 1/3), s is 2 / (2/3) = 3, and the
        // row becomes (0, 0, -3, -3) - (0, 0, -1, 0) = (0, 0, -2, -3), unchanged.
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

    // The script passes a three-component point, but a ray needs just a position on the view
    // plane, so z is dropped: (0.5, 0.5, 7) and (0.5, 0.5, 0) give the same ray.
    // Camera_ScreenPointToRay does likewise.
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
        // The search yields a game object, not a camera, so the camera component is queried from
        // it in a second step. When nothing is found, the script gets null.
        Norvo::GameObject* gameObject = FindMainCamera();
        return gameObject != nullptr ? Scripting::ScriptingWrapperFor(gameObject->QueryComponentImplementation(Camera::kClassID)) : nullptr;
    }
    MonoObject* Camera_Get_current()
    {
        CheckMainThread("get_current", CameraBindingSite(__LINE__));
        return Scripting::GetScriptingWrapperForInstanceID(GetRenderManager().GetCurrentCameraID());
    }
    // The size used by allCameras, allCamerasCount and GetAllCameras. It must add up the same
    // lists that CameraBindingFill walks; a list added to one and not to the other would overrun
    // the array or leave gaps in it.
    int CameraBindingCount()
    {
        const RenderManager& manager = GetRenderManager();
        return int(manager.GetOnscreenCameras().size() + manager.GetOffscreenCameras().size());
    }
    // On-screen cameras first, then those with a target texture, each list
    // in its depth order; returns the next free index.
    uint32_t CameraBindingFill(MonoArray* array)
    {
        // Runs on across both lists and does not restart, so two on-screen cameras and one with a
        // target texture fill slots 0, 1 and 2, and 3 is returned.
        uint32_t index = 0;
        const RenderManager& manager = GetRenderManager();
        // The lists are named by address, so the loop visits both without copying either.
        for (const RenderManager::CameraContainer* list : {&manager.GetOnscreenCameras(), &manager.GetOffscreenCameras()})
            for (const PPtr<Camera>& camera : *list)
                Scripting::SetScriptingArrayObjectElementImpl(array, index++, Scripting::GetScriptingWrapperForInstanceID(camera.GetInstanceID()));
        return index;
    }
    MonoArray* Camera_Get_allCameras()
    {
        CheckMainThread("get_allCameras", CameraBindingSite(__LINE__));
        // Made to the exact count just before filling, so the return value of CameraBindingFill is
        // not needed and no slot is left over.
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
        // Tested before anything is written, so an array that is too small is left as it was.
        // CameraBindingFill has no bounds check of its own and relies on this one.
        if (length < uint32_t(CameraBindingCount()))
            Scripting::RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use Camera.allCamerasCount to get the needed size.");
        const uint32_t written = CameraBindingFill(cameras);
        // Clears the slots past the last camera, so that an array reused from an earlier call does
        // not keep cameras that are gone. With length 5 and 3 cameras, slots 3 and 4 become null
        // and 3 is returned.
        for (uint32_t i = written; i < length; ++i)
            Scripting::SetScriptingArrayObjectElementImpl(cameras, i, nullptr);
        return int(written);
    }
    int Camera_Get_PreviewCullingLayer()
    {
        CheckMainThread("get_PreviewCullingLayer", CameraBindingSite(__LINE__));
        // A constant that depends on no camera. It is a layer index, not a bit mask, and is the
        // highest index that 32 layers allow.
        return 31;
    }

    // Rendering.
    void Camera_Render(MonoObject* self)
    {
        CheckMainThread("Render", CameraBindingSite(__LINE__));
        // A null shader with an empty tag means that no replacement shader takes part in this
        // render.
        CameraOf(self).StandaloneRender(Camera::kRenderFlagSetupTarget, nullptr, std::string());
    }
    void Camera_RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
    {
        CheckMainThread("RenderWithShader", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        // NativeOf can come back null, and the shader is passed on without a test. In that case
        // the call differs from Camera_Render in the tag alone.
        camera.StandaloneRender(Camera::kRenderFlagSetupTarget, NativeOf<Shader>(shader), CameraBindingTag(tag));
    }
    void Camera_RenderDontRestore(MonoObject* self)
    {
        CheckMainThread("RenderDontRestore", CameraBindingSite(__LINE__));
        // The same render as Camera_Render with one flag added. The flags are bits, so they are
        // combined with "or", and the target is still set up.
        CameraOf(self).StandaloneRender(Camera::kRenderFlagSetupTarget | Camera::kRenderFlagDontRestoreRenderState, nullptr, std::string());
    }
    void Camera_SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
    {
        CheckMainThread("SetReplacementShader", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        // Stores the replacement on the camera for later renders, whereas RenderWithShader passes
        // a shader for a single one. Camera_ResetReplacementShader undoes this by setting null and
        // an empty tag.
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
        // Takes its camera as an ordinary argument and finds it with NativeOf, not CameraOf,
        // because null is a valid request here and must not raise.
        if (Camera* native = NativeOf<Camera>(camera))
        {
            native->StandaloneSetup(*g_SharedPassContext);
            // Leaves before the fallback, which would otherwise clear the camera that has just
            // been set up.
            return;
        }
        // Both steps are needed: the first takes away the current camera, the second unbinds the
        // active render texture, which could have been left by the camera before it.
        GetRenderManager().SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0);
    }
    // The texture is checked before the camera.
    unsigned char CameraBindingRenderToCubemap(MonoObject* self, Texture* target, int faceMask)
    {
        // Shared by both cubemap calls. A missing texture is logged and answered with false, so
        // the script can carry on, and self is not looked at in that case.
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
        // Asks for a RenderTexture, so an object of another texture type is not what this entry
        // expects. Camera_RenderToCubemapTexture asks for the base type Texture; from there on the
        // two take the same path.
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
        // The source is checked first, and self is looked up just before the copy. The direction
        // is from the argument into self.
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
        // One colour buffer is passed as an array of length 1, so this call and the MRT one below
        // end in the same camera method.
        CameraOf(self).SetTargetBuffersScript(1, color, depth);
    }
    // The count is checked before the camera.
    void Camera_SetTargetBuffersMRTImpl(MonoObject* self, MonoArray* colors, const ScriptingRenderBuffer* depth)
    {
        CheckMainThread("SetTargetBuffersMRTImpl", CameraBindingSite(__LINE__));
        const uint32_t count = scripting_array_length_safe(colors);
        // Accepts 1 to 8 colour buffers. An empty array or one of 9 is logged and the camera's
        // targets stay as they were. The test also guarantees that element 0 exists when its
        // address is taken below.
        if (count < 1 || count > 8)
        {
            ErrorString("Invalid color buffer count for SetTargetBuffers");
            return;
        }
        Camera& camera = CameraOf(self);
        // The elements are structs laid out one after another, so a pointer to the first with the
        // count describes them all. It points into the script's array and is not a copy, so it
        // must not be kept beyond the call.
        const ScriptingRenderBuffer* first = static_cast<const ScriptingRenderBuffer*>(scripting_array_element_ptr(colors, 0, sizeof(ScriptingRenderBuffer)));
        camera.SetTargetBuffersScript(int(count), first, depth);
    }

    // Command buffers.
    void Camera_AddCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("AddCommandBuffer", CameraBindingSite(__LINE__));
        // The camera is looked up before the event is checked, here and in the other
        // command-buffer calls, so a bad self is dealt with first and a bad event is logged only
        // for a camera that exists.
        Camera& camera = CameraOf(self);
        if (CameraBindingEventInRange(event, "AddCommandBuffer"))
            camera.AddCommandBuffer(event, IntPtrFieldOf<RenderingCommandBuffer>(buffer));
    }
    void Camera_RemoveCommandBuffer(MonoObject* self, int event, MonoObject* buffer)
    {
        CheckMainThread("RemoveCommandBuffer", CameraBindingSite(__LINE__));
        Camera& camera = CameraOf(self);
        // Removal needs the same event and buffer as the matching add, since it looks in the list
        // of that one event. RemoveCommandBuffers empties a whole event, RemoveAllCommandBuffers
        // takes no event.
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
        // Two failures share this branch. Without the script class the result is null, and the
        // event is not even checked, so nothing is logged. With the class but a bad event, the
        // message is logged and the script gets an empty array that it can loop over.
        if (klass == nullptr || !CameraBindingEventInRange(event, "GetCommandBuffers"))
            return klass != nullptr ? scripting_array_new(klass, sizeof(MonoObject*), 0) : nullptr;
        // A reference to the camera's own list, in its order. The array is sized from it and
        // filled in the same order, so index i of the result is buffer i of the event.
        const RenderEventsContext::CommandBufferList& buffers = camera.GetRenderEventsContext().GetCommandBuffers(event);
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(buffers.size()));
        for (size_t i = 0; i < buffers.size(); ++i)
        {
            MonoObject* wrapper = scripting_object_new(klass);
            // The reference is taken before the pointer goes into the wrapper, so the wrapper
            // never holds a buffer it has no share in. Without it, releasing the script object
            // would give back a reference that belongs to the camera's list.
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
        // Answers true for whatever is passed; neither argument is looked at.
        return 1;
    }

    // The ray with a unit direction, or false for a distance or direction too
    // small to cast; the camera is not looked at before this passes.
    bool CameraBindingCastableRay(const Ray& ray, float distance, Ray& out)
    {
        // The limit is the float epsilon. Zero and negative distances fall below it too, so they
        // end as "no hit" without reaching the physics module.
        if (distance < 1.1920929e-7f)
            return false;
        const Vector3f& direction = ray.GetDirection();
        // The length is measured here and not assumed to be 1, since the ray comes from a script.
        // A direction of (0, 3, 4) has length 5 and is cast as (0, 0.6, 0.8).
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length <= 1e-5f)
            return false;
        // Only the direction is rescaled. The distance stays as given, so it counts in world units
        // along the ray, whatever the length of the original direction. On the false paths this
        // output is left unwritten.
        out = Ray(ray.GetOrigin(), direction / length);
        return true;
    }
    // The layers the camera draws and sends events to, never "Ignore Raycast".
    int CameraBindingRaycastMask(const Camera& camera) { return int(camera.GetCullingMask() & camera.GetEventMask() & ~4u); }

    // The unnamed int is accepted to fit the script signature and then ignored: the layers come
    // from the camera's own masks.
    MonoObject* Camera_RaycastTry(MonoObject* self, const Ray* ray, float distance, int, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_RaycastTry", CameraBindingSite(__LINE__));
        IRaycast* physics = GetRaycastInterface();
        Ray cast;
        // With no physics module, or a ray that can't be cast, the answer is null before self is
        // looked up. The module is tested first, so the ray is not even examined without one.
        if (physics == nullptr || !CameraBindingCastableRay(*ray, distance, cast))
            return nullptr;
        Camera& camera = CameraOf(self);
        RaycastHit hit;
        // The mask is a bitwise "and", with layer 2 (bit value 4) removed. A culling mask of 15
        // and an event mask of 6 share bits 6; without bit 4 that leaves 2, so only layer 1 can be
        // hit.
        if (!physics->Raycast(cast, distance, CameraBindingRaycastMask(camera), QueryTriggerInteraction(triggers), hit))
            return nullptr;
        // The hit record is turned into its game object by the module that filled it in, and the
        // script receives that object, not the hit itself.
        return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
    }
    // Follows the same steps as Camera_RaycastTry with the 2D module and its own hit type. There
    // is no trigger argument, so the choice of hitting triggers is not passed along here.
    MonoObject* Camera_RaycastTry2D(MonoObject* self, const Ray* ray, float distance, int)
    {
        CheckMainThread("INTERNAL_CALL_RaycastTry2D", CameraBindingSite(__LINE__));
        IPhysics2D* physics = GetIPhysics2D();
        Ray cast;
        if (physics == nullptr || !CameraBindingCastableRay(*ray, distance, cast))
            return nullptr;
        Camera& camera = CameraOf(self);
        RaycastHit2D hit;
        // Uses the normalised ray and the same camera mask as the 3D cast, so for a given camera
        // both kinds of query consider the same layers.
        if (!physics->Raycast(cast, distance, CameraBindingRaycastMask(camera), hit))
            return nullptr;
        return Scripting::ScriptingWrapperFor(physics->GetGameObjectForRaycastHit(hit));
    }
}

// Binds the script members of Camera to native code. Members that map straight onto a camera
// method use the Get, Set and Invoke templates; those needing checks, conversions or more than one
// step use the functions above.
void ExportNorvoEngineCameraBindings()
{
    // A getter and setter of one property need not meet in the same field. set_hdr stores a
    // setting while get_hdr asks CalculateUsingHDR, so a script can read back something other than
    // it wrote. In the same way, renderingPath returns the setting and actualRenderingPath the
    // calculated path.
    const ICallEntry calls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_fieldOfView", kCameraUnit, Get<&Camera::GetFov>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_fieldOfView", kCameraUnit, Set<&Camera::SetFov>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_nearClipPlane", kCameraUnit, Get<&Camera::GetNear>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_nearClipPlane", kCameraUnit, Set<&Camera::SetNear>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_farClipPlane", kCameraUnit, Get<&Camera::GetFar>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_farClipPlane", kCameraUnit, Set<&Camera::SetFar>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_renderingPath", kCameraUnit, Get<&Camera::GetRenderingPath>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_renderingPath", kCameraUnit, Set<&Camera::SetRenderingPath>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_actualRenderingPath", kCameraUnit,
                          Get<&Camera::CalculateRenderingPath>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_hdr", kCameraUnit, Get<&Camera::CalculateUsingHDR>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_hdr", kCameraUnit, Set<&Camera::SetHDR>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_orthographicSize", kCameraUnit, Get<&Camera::GetOrthographicSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_orthographicSize", kCameraUnit, Set<&Camera::SetOrthographicSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_orthographic", kCameraUnit, Get<&Camera::GetOrthographic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_orthographic", kCameraUnit, Set<&Camera::SetOrthographic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_opaqueSortMode", kCameraUnit, Get<&Camera::GetOpaqueSortMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_opaqueSortMode", kCameraUnit, Set<&Camera::SetOpaqueSortMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_transparencySortMode", kCameraUnit,
                          Get<&Camera::GetTransparencySortMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_transparencySortMode", kCameraUnit,
                          Set<&Camera::SetTransparencySortMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_depth", kCameraUnit, Get<&Camera::GetDepth>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_depth", kCameraUnit, Set<&Camera::SetDepth>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_aspect", kCameraUnit, Get<&Camera::GetAspect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_aspect", kCameraUnit, Set<&Camera::SetAspect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_cullingMask", kCameraUnit, Get<&Camera::GetCullingMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_cullingMask", kCameraUnit, Set<&Camera::SetCullingMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_eventMask", kCameraUnit, Get<&Camera::GetEventMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_eventMask", kCameraUnit, Set<&Camera::SetEventMask>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_backgroundColor", kCameraUnit,
                          Get<&Camera::GetBackgroundColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_set_backgroundColor", kCameraUnit,
                          Set<&Camera::SetBackgroundColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_rect", kCameraUnit,
                          Get<&Camera::GetNormalizedViewportRect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_set_rect", kCameraUnit,
                          Set<&Camera::SetNormalizedViewportRect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_pixelRect", kCameraUnit, Get<&Camera::GetCameraRect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_set_pixelRect", kCameraUnit,
                          Set<&Camera::SetScreenViewportRect>),
        NORVO_ICALL("NorvoEngine.Camera::get_targetTexture", Camera_Get_targetTexture),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_targetTexture", kCameraUnit, Set<&Camera::SetTargetTexture>),
        NORVO_ICALL("NorvoEngine.Camera::get_pixelWidth", Camera_Get_pixelWidth),
        NORVO_ICALL("NorvoEngine.Camera::get_pixelHeight", Camera_Get_pixelHeight),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_cameraToWorldMatrix", kCameraUnit,
                          Get<&Camera::GetCameraToWorldMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_worldToCameraMatrix", kCameraUnit,
                          Get<&Camera::GetWorldToCameraMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_set_worldToCameraMatrix", kCameraUnit,
                          Set<&Camera::SetWorldToCameraMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_projectionMatrix", kCameraUnit,
                          Get<&Camera::GetProjectionMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_set_projectionMatrix", kCameraUnit,
                          Set<&Camera::SetProjectionMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_get_velocity", kCameraUnit, Get<&Camera::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_clearFlags", kCameraUnit, Get<&Camera::GetClearFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_clearFlags", kCameraUnit, Set<&Camera::SetClearFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_stereoEnabled", kCameraUnit, Get<&Camera::GetStereoEnabled>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_stereoSeparation", kCameraUnit, Get<&Camera::GetStereoSeparation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_stereoSeparation", kCameraUnit, Set<&Camera::SetStereoSeparation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_stereoConvergence", kCameraUnit, Get<&Camera::GetStereoConvergence>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_stereoConvergence", kCameraUnit, Set<&Camera::SetStereoConvergence>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_cameraType", kCameraUnit, Get<&Camera::GetCameraType>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_cameraType", kCameraUnit, Set<&Camera::SetCameraType>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_stereoMirrorMode", kCameraUnit, Get<&Camera::GetStereoMirrorMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_stereoMirrorMode", kCameraUnit, Set<&Camera::SetStereoMirrorMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_targetDisplay", kCameraUnit, Get<&Camera::GetTargetDisplay>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_targetDisplay", kCameraUnit, Set<&Camera::SetTargetDisplay>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_useOcclusionCulling", kCameraUnit,
                          Get<&Camera::GetUseOcclusionCulling>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_useOcclusionCulling", kCameraUnit,
                          Set<&Camera::SetUseOcclusionCulling>),
        NORVO_ICALL("NorvoEngine.Camera::get_layerCullDistances", Camera_Get_layerCullDistances),
        NORVO_ICALL("NorvoEngine.Camera::set_layerCullDistances", Camera_Set_layerCullDistances),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_layerCullSpherical", kCameraUnit,
                          Get<&Camera::GetLayerCullSpherical>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_layerCullSpherical", kCameraUnit,
                          Set<&Camera::SetLayerCullSpherical>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_depthTextureMode", kCameraUnit, Get<&Camera::GetDepthTextureMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_depthTextureMode", kCameraUnit, Set<&Camera::SetDepthTextureMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::get_clearStencilAfterLightingPass", kCameraUnit,
                          Get<&Camera::GetClearStencilAfterLightingPass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::set_clearStencilAfterLightingPass", kCameraUnit,
                          Set<&Camera::SetClearStencilAfterLightingPass>),
        NORVO_ICALL("NorvoEngine.Camera::get_commandBufferCount", Camera_Get_commandBufferCount),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ResetWorldToCameraMatrix", kCameraUnit,
                          Invoke<&Camera::ResetWorldToCameraMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix", kCameraUnit,
                          Invoke<&Camera::ResetProjectionMatrix>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ResetAspect", kCameraUnit, Invoke<&Camera::ResetAspect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ResetFieldOfView", kCameraUnit,
                          Invoke<&Camera::ResetFieldOfView>),
        NORVO_ICALL("NorvoEngine.Camera::GetHDRWarnings", Camera_GetHDRWarnings),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_SetStereoViewMatrices", kCameraUnit,
                          Invoke<&Camera::SetStereoViewMatrices>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::ResetStereoViewMatrices", kCameraUnit,
                          Invoke<&Camera::ResetStereoViewMatrices>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_SetStereoProjectionMatrices", kCameraUnit,
                          Invoke<&Camera::SetStereoProjectionMatrices>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::ResetStereoProjectionMatrices", kCameraUnit,
                          Invoke<&Camera::ResetStereoProjectionMatrices>),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_CalculateObliqueMatrix", Camera_CalculateObliqueMatrix),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", Camera_WorldToScreenPoint),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_WorldToViewportPoint", kCameraUnit,
                          Invoke<&Camera::WorldToViewportPoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint", kCameraUnit,
                          Invoke<&Camera::ViewportToWorldPoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", kCameraUnit,
                          Invoke<&Camera::ScreenToWorldPoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", kCameraUnit,
                          Invoke<&Camera::ScreenToViewportPoint>),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::INTERNAL_CALL_ViewportToScreenPoint", kCameraUnit,
                          Invoke<&Camera::ViewportToScreenPoint>),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_ViewportPointToRay", Camera_ViewportPointToRay),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_ScreenPointToRay", Camera_ScreenPointToRay),
        NORVO_ICALL("NorvoEngine.Camera::get_main", Camera_Get_main),
        NORVO_ICALL("NorvoEngine.Camera::get_current", Camera_Get_current),
        NORVO_ICALL("NorvoEngine.Camera::get_allCameras", Camera_Get_allCameras),
        NORVO_ICALL("NorvoEngine.Camera::get_allCamerasCount", Camera_Get_allCamerasCount),
        NORVO_ICALL("NorvoEngine.Camera::GetAllCameras", Camera_GetAllCameras),
        NORVO_ICALL("NorvoEngine.Camera::get_PreviewCullingLayer", Camera_Get_PreviewCullingLayer),
        NORVO_ICALL("NorvoEngine.Camera::Render", Camera_Render),
        NORVO_ICALL("NorvoEngine.Camera::RenderWithShader", Camera_RenderWithShader),
        NORVO_ICALL("NorvoEngine.Camera::RenderDontRestore", Camera_RenderDontRestore),
        NORVO_ICALL("NorvoEngine.Camera::SetReplacementShader", Camera_SetReplacementShader),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_ResetReplacementShader", Camera_ResetReplacementShader),
        NORVO_ICALL("NorvoEngine.Camera::SetupCurrent", Camera_SetupCurrent),
        NORVO_ICALL("NorvoEngine.Camera::Internal_RenderToCubemapRT", Camera_RenderToCubemapRT),
        NORVO_ICALL("NorvoEngine.Camera::Internal_RenderToCubemapTexture", Camera_RenderToCubemapTexture),
        NORVO_ICALL("NorvoEngine.Camera::CopyFrom", Camera_CopyFrom),
        NORVO_ICALL("NorvoEngine.Camera::SetTargetBuffersImpl", Camera_SetTargetBuffersImpl),
        NORVO_ICALL("NorvoEngine.Camera::SetTargetBuffersMRTImpl", Camera_SetTargetBuffersMRTImpl),
        NORVO_ICALL("NorvoEngine.Camera::AddCommandBuffer", Camera_AddCommandBuffer),
        NORVO_ICALL("NorvoEngine.Camera::RemoveCommandBuffer", Camera_RemoveCommandBuffer),
        NORVO_ICALL("NorvoEngine.Camera::RemoveCommandBuffers", Camera_RemoveCommandBuffers),
        NORVO_ICALL_OF_AT("NorvoEngine.Camera::RemoveAllCommandBuffers", kCameraUnit,
                          Invoke<&Camera::RemoveAllCommandBuffers>),
        NORVO_ICALL("NorvoEngine.Camera::GetCommandBuffers", Camera_GetCommandBuffers),
        NORVO_ICALL("NorvoEngine.Camera::IsFiltered", Camera_IsFiltered),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_RaycastTry", Camera_RaycastTry),
        NORVO_ICALL("NorvoEngine.Camera::INTERNAL_CALL_RaycastTry2D", Camera_RaycastTry2D),
    };
    // The table is passed whole, so a member added above needs no other registration step. Its
    // name string has to match the script declaration, and its native signature has to match the
    // arguments the script sends.
    RegisterICalls(calls);
}
