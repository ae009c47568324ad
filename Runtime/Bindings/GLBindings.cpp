// The GL group of the Graphics area: immediate-mode geometry, the device's
// matrices with the script-side matrix stacks, pixel and orthographic
// projections, clears and device events.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ScriptingCurrentPass.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

using namespace bindings;

namespace
{
    // Texture units the immediate-mode vertex carries coordinates for.
    const int kGLImmediateTexCoordUnits = 4;

    // The device keeps the script's culling inversion to itself; a derived
    // view reads it back.
    struct GLUserBackfaceReader : GfxDevice
    {
        // Naming the member through the derived struct satisfies protected access, yet the
        // expression's type is a pointer to a member of GfxDevice itself. It can therefore be
        // applied to any device without a cast, and no GLUserBackfaceReader object is ever made.
        static bool Read(const GfxDevice& device) { return device.*(&GLUserBackfaceReader::m_UserBackfaceMode); }
    };

    // Fetches the current device at each call, so no reference outlives a change of device. The
    // pointer is dereferenced untested: a device must exist before any GL call runs. The table's
    // template rows take this function as the way to find their target.
    GfxDevice& GLDevice() { return *GetGfxDevice(); }

    void GL_CUSTOM_INTERNAL_CALL_Vertex(const Vector3f* v)
    {
        CheckMainThread("INTERNAL_CALL_Vertex", GraphicsSite(__LINE__));
        // The script passes the vector by address; the device takes separate floats. The table
        // binds Vertex3 straight to the same device method, so both script forms end in one place.
        GLDevice().ImmediateVertex(v->x, v->y, v->z);
    }

    void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf* c)
    {
        CheckMainThread("INTERNAL_CALL_Color", GraphicsSite(__LINE__));
        // The four components go on as they are, without clamping to 0..1.
        GLDevice().ImmediateColor(c->r, c->g, c->b, c->a);
    }

    void GL_CUSTOM_INTERNAL_CALL_TexCoord(const Vector3f* v)
    {
        CheckMainThread("INTERNAL_CALL_TexCoord", GraphicsSite(__LINE__));
        // Uses the All form, which names no unit; the MultiTexCoord calls go through
        // GLMultiTexCoord, which addresses one.
        GLDevice().ImmediateTexCoordAll(v->x, v->y, v->z);
    }

    void GL_CUSTOM_TexCoord2(float x, float y)
    {
        CheckMainThread("TexCoord2", GraphicsSite(__LINE__));
        // The third coordinate is written as 0 rather than left out, so an earlier z does not
        // carry over from a TexCoord3.
        GLDevice().ImmediateTexCoordAll(x, y, 0.0f);
    }

    // Units outside the vertex's coordinate sets are ignored.
    void GLMultiTexCoord(int unit, float x, float y, float z)
    {
        // With 4 units, 0 to 3 pass; 4 and -1 return without an error. The three MultiTexCoord
        // calls share this test, so the device receives only units in range.
        if (unit < 0 || unit >= kGLImmediateTexCoordUnits)
            return;
        GLDevice().ImmediateTexCoord(unit, x, y, z);
    }

    void GL_CUSTOM_MultiTexCoord2(int unit, float x, float y)
    {
        CheckMainThread("MultiTexCoord2", GraphicsSite(__LINE__));
        // Two-component form: z becomes 0, as in TexCoord2.
        GLMultiTexCoord(unit, x, y, 0.0f);
    }

    void GL_CUSTOM_MultiTexCoord3(int unit, float x, float y, float z)
    {
        CheckMainThread("MultiTexCoord3", GraphicsSite(__LINE__));
        GLMultiTexCoord(unit, x, y, z);
    }

    void GL_CUSTOM_INTERNAL_CALL_MultiTexCoord(int unit, const Vector3f* v)
    {
        CheckMainThread("INTERNAL_CALL_MultiTexCoord", GraphicsSite(__LINE__));
        GLMultiTexCoord(unit, v->x, v->y, v->z);
    }

    void GL_CUSTOM_Begin(int mode)
    {
        CheckMainThread("Begin", GraphicsSite(__LINE__));
        GfxPrimitiveType primitive;
        // Only 1, 4, 5 and 7 are accepted. Mode 5, for example, becomes kPrimitiveTriangleStrip,
        // while 0, 2, 3 and 6 fall to the default and raise. The numbers are part of the script's
        // interface and cannot be renumbered here alone.
        switch (mode)
        {
            case 1: primitive = kPrimitiveLines; break;
            case 4: primitive = kPrimitiveTriangles; break;
            case 5: primitive = kPrimitiveTriangleStrip; break;
            case 7: primitive = kPrimitiveQuads; break;
            // The raise must not return: primitive has no value on this path, and ImmediateBegin
            // below would read it.
            default: Scripting::RaiseMonoException("Invalid mode for GL.Begin");
        }
        // The device is given the address of the shared channel record, not a copy made here, so
        // Begin works with whatever that record holds at this moment.
        GLDevice().ImmediateBegin(primitive, &s_ScriptingCurrentChannels);
    }

    void GL_CUSTOM_End()
    {
        CheckMainThread("End", GraphicsSite(__LINE__));
        GLDevice().ImmediateEnd();
        // Sampled after ImmediateEnd, so the geometry just ended comes before the sample.
        gpu_time_sample();
    }

    void GL_CUSTOM_LoadOrtho()
    {
        CheckMainThread("LoadOrtho", GraphicsSite(__LINE__));
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, GLDevice());
    }

    void GL_CUSTOM_LoadPixelMatrix()
    {
        CheckMainThread("LoadPixelMatrix", GraphicsSite(__LINE__));
        const int cameraID = GetRenderManager().GetCurrentCameraID();
        // ID 0 means no current camera and skips the lookup. The dynamic_cast gives null both for
        // an ID that finds no object and for one that belongs to something other than a Camera.
        const Camera* camera = cameraID != 0 ? dynamic_cast<Camera*>(InstanceIDToObject(cameraID)) : nullptr;
        // With no camera there is no rectangle to build from, so the device's matrices stay as
        // they were.
        if (camera == nullptr)
            return;
        LoadPixelMatrix(camera->GetCameraRect(), GLDevice(), true, true);
    }

    void GL_CUSTOM_LoadPixelMatrixArgs(float left, float right, float bottom, float top)
    {
        CheckMainThread("LoadPixelMatrixArgs", GraphicsSite(__LINE__));
        // Turns four edges into origin and size: left 10, right 110, bottom 0, top 50 gives
        // Rectf(10, 0, 100, 50). Edges are not sorted: bottom 50 with top 0 gives y 50 and height
        // -50, so a script can flip the axis.
        LoadPixelMatrix(Rectf(left, bottom, right - left, top - bottom), GLDevice(), true, true);
    }

    void GL_CUSTOM_INTERNAL_CALL_Viewport(const Rectf* rect)
    {
        CheckMainThread("INTERNAL_CALL_Viewport", GraphicsSite(__LINE__));
        SetGLViewport(*rect);
    }

    void GL_CUSTOM_LoadIdentity()
    {
        CheckMainThread("LoadIdentity", GraphicsSite(__LINE__));
        // Resets the view only. A world matrix set through MultMatrix stays, and the modelview
        // getter in the table returns world and view combined, so it reads identity after this
        // only if the world matrix is identity too.
        GLDevice().SetViewMatrix(Matrix4x4f::identity);
    }

    // Saves view, world and projection together. The three stacks must keep the same depth, since
    // GLPopMatrices takes one entry from each; a push or pop on just one of them would pair
    // matrices from different saves. The device's current matrices do not change.
    void GLPushMatrices()
    {
        GfxDevice& device = GLDevice();
        g_ViewMatrixStack.Push(device.GetViewMatrix());
        g_WorldMatrixStack.Push(device.GetWorldMatrix());
        g_ProjectionMatrixStack.Push(device.GetProjectionMatrix());
    }

    // The tops are what the matching push saved: they go back to the device
    // before the stacks drop them. A pop without a push finds the bottom
    // entries (identity) there.
    void GLPopMatrices()
    {
        GfxDevice& device = GLDevice();
        device.SetViewMatrix(g_ViewMatrixStack.GetMatrix());
        device.SetWorldMatrix(g_WorldMatrixStack.GetMatrix());
        device.SetProjectionMatrix(g_ProjectionMatrixStack.GetMatrix());
        // The three stacks are separate, so their order here does not matter; what matters is that
        // each drops exactly one entry.
        g_WorldMatrixStack.Pop();
        g_ViewMatrixStack.Pop();
        g_ProjectionMatrixStack.Pop();
    }

    void GL_CUSTOM_PushMatrix()
    {
        CheckMainThread("PushMatrix", GraphicsSite(__LINE__));
        // The work sits in a helper without a thread check, because InvalidateState uses it too
        // after checking under its own name.
        GLPushMatrices();
    }

    void GL_CUSTOM_PopMatrix()
    {
        CheckMainThread("PopMatrix", GraphicsSite(__LINE__));
        // Nesting works last in, first out: after pushes A and B, the first pop restores B's
        // matrices and the second A's.
        GLPopMatrices();
    }

    void GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix(const Matrix4x4f* projection, unsigned char renderIntoTexture,
                                                        Matrix4x4f* result)
    {
        CheckMainThread("INTERNAL_CALL_GetGPUProjectionMatrix", GraphicsSite(__LINE__));
        const bool openGL = GetGraphicsCaps().usesOpenGLTextureCoords;
        // The calculation changes its matrix in place, so it gets a copy and the script's input
        // stays intact. The result is only returned; nothing here loads it into the device.
        Matrix4x4f copy = *projection;
        // The last argument is true only when rendering into a texture without OpenGL texture
        // coordinates. With openGL true it is false whatever the script passes; with openGL false
        // it follows renderIntoTexture.
        GetUncheckedRealGfxDevice()->CalculateDeviceProjectionMatrix(copy, openGL, renderIntoTexture != 0 && !openGL);
        *result = copy;
    }

    unsigned char GL_CUSTOM_get_invertCulling()
    {
        CheckMainThread("get_invertCulling", GraphicsSite(__LINE__));
        // Needs the reader struct, unlike the setter, which the table binds directly.
        // set_invertCulling and SetRevertBackfacing both write the state read here.
        return ToBool(GLUserBackfaceReader::Read(GLDevice()));
    }

    void GL_CUSTOM_INTERNAL_CALL_Internal_Clear(unsigned char clearDepth, unsigned char clearColor, const ColorRGBAf* color,
                                                float depth)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Clear", GraphicsSite(__LINE__));
        // A depth clear takes the stencil with it.
        const uint32_t flags = (clearColor != 0 ? 1u : 0u) + (clearDepth != 0 ? 6u : 0u);
        // The flags are 1 for color only, 6 for depth with stencil, 7 for both and 0 for neither;
        // Clear is still called with 0. The stencil is cleared to 0, and the color pointer is
        // dereferenced even when color is not cleared.
        GraphicsHelper::Clear(flags, *color, depth, 0, &*g_SharedPassContext);
        gpu_time_sample();
    }

    void GL_CUSTOM_ClearWithSkybox(unsigned char clearDepth, MonoObject* camera)
    {
        CheckMainThread("ClearWithSkybox", GraphicsSite(__LINE__));
        // A null or destroyed camera makes the call do nothing instead of raising. The same camera
        // is both the object and the argument of the native call.
        if (Camera* native = NativeOf<Camera>(camera))
            native->ClearWithSkybox(clearDepth != 0, native);
    }

    void GL_CUSTOM_InvalidateState()
    {
        CheckMainThread("InvalidateState", GraphicsSite(__LINE__));
        // The script's matrices outlive the reset of the device's cached state.
        GLPushMatrices();
        // Must stay between the push and the pop: the pop writes all three matrices back after the
        // reset and returns the stacks to their earlier depth, leaving entries a script pushed
        // itself untouched.
        GLDevice().InvalidateState();
        GLPopMatrices();
    }

    void GL_CUSTOM_IssuePluginEventInternal(void (*callback)(int), int eventID)
    {
        CheckMainThread("IssuePluginEventInternal", GraphicsSite(__LINE__));
        // The device's stream would call a null callback.
        if (callback == nullptr)
            return;
        // The function pointer goes into the device's stream, so it must stay callable until the
        // stream has used it. The event ID is handed over unchanged.
        GLDevice().InsertCustomMarkerCallback(callback, eventID);
    }

    // Rows made with NORVO_ICALL name a function above. NORVO_ICALL_OF_AT rows generate theirs
    // from a GfxDevice member pointer, with GLDevice finding the target and kGraphicsUnit naming
    // the unit; they suit calls that need no conversion or extra step.
    const ICallEntry kGLCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.GL::Vertex3", kGraphicsUnit, Invoke<&GfxDevice::ImmediateVertex, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_Vertex", GL_CUSTOM_INTERNAL_CALL_Vertex),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_Color", GL_CUSTOM_INTERNAL_CALL_Color),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_TexCoord", GL_CUSTOM_INTERNAL_CALL_TexCoord),
        NORVO_ICALL("NorvoEngine.GL::TexCoord2", GL_CUSTOM_TexCoord2),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::TexCoord3", kGraphicsUnit,
                          Invoke<&GfxDevice::ImmediateTexCoordAll, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::MultiTexCoord2", GL_CUSTOM_MultiTexCoord2),
        NORVO_ICALL("NorvoEngine.GL::MultiTexCoord3", GL_CUSTOM_MultiTexCoord3),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_MultiTexCoord", GL_CUSTOM_INTERNAL_CALL_MultiTexCoord),
        NORVO_ICALL("NorvoEngine.GL::Begin", GL_CUSTOM_Begin),
        NORVO_ICALL("NorvoEngine.GL::End", GL_CUSTOM_End),
        NORVO_ICALL("NorvoEngine.GL::LoadOrtho", GL_CUSTOM_LoadOrtho),
        NORVO_ICALL("NorvoEngine.GL::LoadPixelMatrix", GL_CUSTOM_LoadPixelMatrix),
        NORVO_ICALL("NorvoEngine.GL::LoadPixelMatrixArgs", GL_CUSTOM_LoadPixelMatrixArgs),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_Viewport", GL_CUSTOM_INTERNAL_CALL_Viewport),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", kGraphicsUnit,
                          Invoke<&GfxDevice::SetProjectionMatrix, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::LoadIdentity", GL_CUSTOM_LoadIdentity),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::INTERNAL_get_modelview", kGraphicsUnit,
                          Get<&GfxDevice::GetWorldViewMatrix, &GLDevice>),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::INTERNAL_set_modelview", kGraphicsUnit,
                          Set<&GfxDevice::SetViewMatrix, &GLDevice>),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::INTERNAL_CALL_MultMatrix", kGraphicsUnit,
                          Invoke<&GfxDevice::SetWorldMatrix, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::PushMatrix", GL_CUSTOM_PushMatrix),
        NORVO_ICALL("NorvoEngine.GL::PopMatrix", GL_CUSTOM_PopMatrix),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix",
                    GL_CUSTOM_INTERNAL_CALL_GetGPUProjectionMatrix),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::get_wireframe", kGraphicsUnit, Get<&GfxDevice::GetWireframe, &GLDevice>),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::set_wireframe", kGraphicsUnit, Set<&GfxDevice::SetWireframe, &GLDevice>),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::get_sRGBWrite", kGraphicsUnit, Get<&GfxDevice::GetSRGBWrite, &GLDevice>),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::set_sRGBWrite", kGraphicsUnit, Set<&GfxDevice::SetSRGBWrite, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::get_invertCulling", GL_CUSTOM_get_invertCulling),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::set_invertCulling", kGraphicsUnit,
                          Set<&GfxDevice::SetUserBackfaceMode, &GLDevice>),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::SetRevertBackfacing", kGraphicsUnit,
                          Invoke<&GfxDevice::SetUserBackfaceMode, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::INTERNAL_CALL_Internal_Clear", GL_CUSTOM_INTERNAL_CALL_Internal_Clear),
        NORVO_ICALL("NorvoEngine.GL::ClearWithSkybox", GL_CUSTOM_ClearWithSkybox),
        NORVO_ICALL("NorvoEngine.GL::InvalidateState", GL_CUSTOM_InvalidateState),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::IssuePluginEvent", kGraphicsUnit,
                          Invoke<&GfxDevice::InsertCustomMarker, &GLDevice>),
        NORVO_ICALL("NorvoEngine.GL::IssuePluginEventInternal", GL_CUSTOM_IssuePluginEventInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.GL::RenderTargetBarrier", kGraphicsUnit,
                          Invoke<&GfxDevice::RenderTargetBarrier, &GLDevice>),
    };
    // Adding or removing a row must change this number too, so a row lost in an edit stops the
    // build instead of leaving a script call without its native side.
    static_assert(sizeof(kGLCalls) / sizeof(kGLCalls[0]) == 36, "GL has 36 calls");
}

namespace bindings
{
    // Only returns the group and registers nothing itself. It sits outside the unnamed namespace
    // so that other units can link to it, while the table behind it has static storage and lasts
    // as long as the program.
    ICallGroup GLICalls()
    {
        return MakeICallGroup(kGLCalls);
    }
}
