// The RenderBufferHelper and Graphics groups of the Graphics area: mesh,
// procedural and texture draws, blits, command-buffer execution, render
// targets, random-write targets and vertex lights.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"
#include "Runtime/Bindings/GraphicsScriptLayouts.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsScriptBindings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ScriptingCurrentPass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace bindings;

namespace
{
    // A managed RenderBuffer: instance ID, then the surface address.
    static_assert(sizeof(ScriptingRenderBuffer) == 16, "managed RenderBuffer is 16 bytes");
    // The four-byte ID is followed by four bytes of padding, so the eight-byte pointer is aligned.
    // Scripts hand over their own struct and it is read in place, so a moved field would make the
    // ID or address come from the wrong bytes.
    static_assert(offsetof(ScriptingRenderBuffer, surface) == 8, "RenderBuffer surface after the padded ID");

    // The device's random-write slots.
    const int kGraphicsRandomWriteSlots = 8;

    // Read straight from the memory the script passes, so the order and width of the fields are a
    // contract with the script's struct and can't be changed on this side alone.
    struct GraphicsDrawMeshTRArguments
    {
        int32_t layer;
        int32_t submeshIndex;
        // Rotation comes before position here, although SetTR takes position first.
        Quaternionf rotation;
        Vector3f position;
        int32_t castShadows;
        // A four-byte integer and not a one-byte bool; any value but 0 means true.
        int32_t receiveShadows;
        // The anchor transform's instance ID; 0 means there is none.
        int32_t probeAnchor;
    };
    // 4 + 4 + 16 + 12 + 3 * 4 = 48, with no padding because each member is made of four-byte
    // parts.
    static_assert(sizeof(GraphicsDrawMeshTRArguments) == 48, "TR draw arguments are 48 bytes");

    // The same contract as the struct above, with a full matrix in place of the rotation and
    // position.
    struct GraphicsDrawMeshMatrixArguments
    {
        int32_t layer;
        int32_t submeshIndex;
        Matrix4x4f matrix;
        int32_t castShadows;
        int32_t receiveShadows;
        int32_t probeAnchor;
    };
    // 4 + 4 + 64 + 3 * 4 = 84.
    static_assert(sizeof(GraphicsDrawMeshMatrixArguments) == 84, "matrix draw arguments are 84 bytes");

    // These offsets pin the native half of the layout at build time. The screen rectangle's four
    // floats fill bytes 0 to 15.
    static_assert(offsetof(GraphicsDrawTextureArguments, texture) == 16, "texture after the screen rectangle");
    static_assert(offsetof(GraphicsDrawTextureArguments, sourceRect) == 24, "source rectangle after the texture");
    // 24 plus the 16 bytes of the source rectangle; four border integers then lead up to 56.
    static_assert(offsetof(GraphicsDrawTextureArguments, leftBorder) == 40, "borders after the source rectangle");
    static_assert(offsetof(GraphicsDrawTextureArguments, color) == 56, "colour after the borders");
    // The colour takes four bytes and ends at 60, and the pointer after it has to start on a
    // multiple of eight.
    static_assert(offsetof(GraphicsDrawTextureArguments, material) == 64, "material after the padded colour");
    static_assert(sizeof(GraphicsDrawTextureArguments) == 72, "draw-texture arguments are 72 bytes");

    // Gives a view into the managed array, not a copy, with its length in count. A null or empty
    // array gives null and 0, so no element address is taken where there is no element.
    const ScriptingRenderBuffer* GraphicsRenderBuffers(MonoArray* array, unsigned& count)
    {
        count = scripting_array_length_safe(array);
        if (count == 0)
            return nullptr;
        return static_cast<const ScriptingRenderBuffer*>(scripting_array_element_ptr(array, 0, sizeof(ScriptingRenderBuffer)));
    }

    // --- RenderBufferHelper ---

    int RenderBufferHelper_CUSTOM_GetLoadAction(ScriptingRenderBuffer* buffer)
    {
        // Runs before any argument is touched, as do the thread checks in the other calls. The
        // source line goes along as the place the error is reported from.
        CheckMainThread("GetLoadAction", GraphicsSite(__LINE__));
        // Without a matching managed layout the pointer's fields can't be read, so the call
        // answers 0 and does not touch them.
        if (!GraphicsRenderBufferLayoutMatches())
            return 0;
        // A surface that isn't recognised reads as action 0.
        return ScriptRenderBufferActions(buffer).load;
    }

    void RenderBufferHelper_CUSTOM_SetLoadAction(ScriptingRenderBuffer* buffer, int action)
    {
        CheckMainThread("SetLoadAction", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        // Load and store actions are written as a pair, so the current pair is read first and the
        // store action goes back unchanged.
        RenderSurfaceActions actions = ScriptRenderBufferActions(buffer);
        // Only the low byte is kept: 257 becomes 1.
        actions.load = uint8_t(action);
        SetScriptRenderBufferActions(buffer, actions);
    }

    int RenderBufferHelper_CUSTOM_GetStoreAction(ScriptingRenderBuffer* buffer)
    {
        CheckMainThread("GetStoreAction", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return 0;
        // The same lookup as for the load action, taking the other half of the pair.
        return ScriptRenderBufferActions(buffer).store;
    }

    void RenderBufferHelper_CUSTOM_SetStoreAction(ScriptingRenderBuffer* buffer, int action)
    {
        CheckMainThread("SetStoreAction", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        // The mirror of SetLoadAction: here the load action is the half that has to survive.
        RenderSurfaceActions actions = ScriptRenderBufferActions(buffer);
        actions.store = uint8_t(action);
        SetScriptRenderBufferActions(buffer, actions);
    }

    // --- Graphics ---

    MeshIntermediateRenderer* GraphicsAddMeshDraw(const Matrix4x4f& matrix, MonoObject* properties, MonoObject* material,
                                                  MonoObject* mesh, MonoObject* camera, int layer, int submesh,
                                                  int castShadows, int receiveShadows, int probeAnchor)
    {
        // The material travels as an instance ID and not as a pointer, while the mesh and the
        // camera are resolved to native objects here.
        MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(
            matrix, NativeOf<Mesh>(mesh), PPtr<Norvo::Material>(Scripting::GetInstanceIDFromScriptingWrapper(material)),
            layer, ShadowCastingMode(castShadows), receiveShadows != 0, submesh, NativeOf<Camera>(camera));
        // No renderer was made for this draw, so there is nothing to set an anchor or properties
        // on.
        if (renderer == nullptr)
            return nullptr;
        // Without an anchor the renderer keeps the probe settings it was created with.
        if (probeAnchor != 0)
        {
            renderer->SetReflectionProbeUsage(3);
            renderer->SetProbeAnchor(PPtr<Transform>(probeAnchor));
        }
        // The property block is optional: when no native sheet is found behind the script object,
        // the draw goes on without custom properties.
        if (ShaderPropertySheet* sheet = IntPtrFieldOf<ShaderPropertySheet>(properties))
        {
            // The hash is brought up to date before the renderer takes the properties over.
            sheet->ComputeHash();
            renderer->CopyCustomPropertiesFrom(*sheet);
        }
        return renderer;
    }

    void Graphics_CUSTOM_Internal_DrawMeshTR(const GraphicsDrawMeshTRArguments* arguments, MonoObject* properties,
                                             MonoObject* material, MonoObject* mesh, MonoObject* camera)
    {
        CheckMainThread("Internal_DrawMeshTR", GraphicsSite(__LINE__));
        Matrix4x4f matrix;
        // Only translation and rotation go in, so this form draws the mesh at its own scale; a
        // scaled draw needs the matrix form.
        matrix.SetTR(arguments->position, arguments->rotation);
        GraphicsAddMeshDraw(matrix, properties, material, mesh, camera, arguments->layer, arguments->submeshIndex,
                            arguments->castShadows, arguments->receiveShadows, arguments->probeAnchor);
    }

    void Graphics_CUSTOM_Internal_DrawMeshMatrix(const GraphicsDrawMeshMatrixArguments* arguments, MonoObject* properties,
                                                 MonoObject* material, MonoObject* mesh, MonoObject* camera)
    {
        CheckMainThread("Internal_DrawMeshMatrix", GraphicsSite(__LINE__));
        // The script's matrix is used as it stands. From here on both forms share one path, so a
        // change to anchors or properties belongs in GraphicsAddMeshDraw.
        GraphicsAddMeshDraw(arguments->matrix, properties, material, mesh, camera, arguments->layer,
                            arguments->submeshIndex, arguments->castShadows, arguments->receiveShadows,
                            arguments->probeAnchor);
    }

    // The mesh draws now need the pass a script set last.
    bool GraphicsHasScriptPass()
    {
        // Two cases fail: no pass was ever set, which leaves ID 0, and the shader of that pass no
        // longer exists, which leaves an ID that finds no object.
        if (s_ScriptingCurrentShader.GetInstanceID() == 0 || InstanceIDToObject(s_ScriptingCurrentShader.GetInstanceID()) == nullptr)
        {
            ErrorString("DrawMesh requires material.SetPass before!");
            return false;
        }
        return true;
    }

    void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow1(MonoObject* mesh, const Vector3f* position,
                                                             const Quaternionf* rotation, int materialIndex)
    {
        CheckMainThread("INTERNAL_CALL_Internal_DrawMeshNow1", GraphicsSite(__LINE__));
        (void)materialIndex;
        // Checked before the mesh is resolved, so a script that forgot SetPass gets the logged
        // error and no exception about the mesh.
        if (!GraphicsHasScriptPass())
            return;
        // The channels were stored with the script's pass and tell the draw which vertex data that
        // pass reads.
        DrawUtil::DrawMesh(s_ScriptingCurrentChannels, InstanceOrRaise<Mesh>(mesh), *position, *rotation, -1);
    }

    void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(MonoObject* mesh, const Matrix4x4f* matrix, int materialIndex)
    {
        CheckMainThread("INTERNAL_CALL_Internal_DrawMeshNow2", GraphicsSite(__LINE__));
        if (!GraphicsHasScriptPass())
            return;
        // This form hands materialIndex on to the draw, where the position form passes -1.
        DrawUtil::DrawMesh(s_ScriptingCurrentChannels, InstanceOrRaise<Mesh>(mesh), *matrix, materialIndex);
    }

    void Graphics_CUSTOM_DrawProcedural(int topology, int vertexCount, int instanceCount)
    {
        CheckMainThread("DrawProcedural", GraphicsSite(__LINE__));
        DrawUtil::DrawProcedural(GfxPrimitiveType(topology), vertexCount, instanceCount);
    }

    void Graphics_CUSTOM_DrawProceduralIndirect(int topology, MonoObject* buffer, int argumentOffset)
    {
        CheckMainThread("DrawProceduralIndirect", GraphicsSite(__LINE__));
        const ComputeBuffer* native = IntPtrFieldOf<ComputeBuffer>(buffer);
        // Covers both a null script object and one whose native buffer pointer is empty. It is
        // logged and not raised, so the script carries on after the call.
        if (native == nullptr)
        {
            ErrorString("Graphics.DrawProceduralIndirect with null buffer");
            return;
        }
        DrawUtil::DrawProceduralIndirect(GfxPrimitiveType(topology), native->GetBufferID(), uint32_t(argumentOffset));
    }

    void Graphics_CUSTOM_DrawTexture(const GraphicsDrawTextureArguments* arguments)
    {
        CheckMainThread("DrawTexture", GraphicsSite(__LINE__));
        // The assertions near the top hold the native struct in place; this check covers the
        // managed side at run time, and on a mismatch nothing is drawn.
        if (!GraphicsDrawTextureLayoutMatches())
            return;
        DrawGUITexture(arguments->screenRect, NativeOf<Texture>(arguments->texture), arguments->sourceRect,
                       arguments->leftBorder, arguments->rightBorder, arguments->topBorder, arguments->bottomBorder,
                       arguments->color, NativeOf<Norvo::Material>(arguments->material));
    }

    void Graphics_CUSTOM_ExecuteCommandBuffer(MonoObject* buffer)
    {
        CheckMainThread("ExecuteCommandBuffer", GraphicsSite(__LINE__));
        // Raises when there is no native command buffer behind the object, so the reference below
        // is always bound to one.
        RenderingCommandBuffer& commands = IntPtrFieldOrRaise<RenderingCommandBuffer>(buffer);
        commands.ExecuteCommandBuffer(*g_SharedPassContext);
        // The temporary render textures may be used by commands up to the last one, so they are
        // released only after execution.
        commands.ReleaseTempRTs();
    }

    void Graphics_CUSTOM_Blit(MonoObject* source, MonoObject* destination)
    {
        CheckMainThread("Blit", GraphicsSite(__LINE__));
        ImageFilters::Blit(NativeOf<Texture>(source), NativeOf<RenderTexture>(destination));
    }

    void Graphics_CUSTOM_Internal_BlitMaterial(MonoObject* source, MonoObject* destination, MonoObject* material, int pass,
                                               unsigned char setRenderTarget)
    {
        CheckMainThread("Internal_BlitMaterial", GraphicsSite(__LINE__));
        Norvo::Material* native = NativeOf<Norvo::Material>(material);
        // No return follows the raise, so the code below relies on it leaving the function.
        if (native == nullptr)
            Scripting::RaiseArgumentException("material is null");
        // Scale (1, 1) and offset (0, 0) take the source as it is. The script's bool arrives as
        // one byte and is turned into a native bool here.
        ImageFilters::Blit(NativeOf<Texture>(source), NativeOf<RenderTexture>(destination), native, pass,
                           setRenderTarget != 0, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }

    void Graphics_CUSTOM_Internal_BlitMultiTap(MonoObject* source, MonoObject* destination, MonoObject* material,
                                               MonoArray* offsets)
    {
        CheckMainThread("Internal_BlitMultiTap", GraphicsSite(__LINE__));
        Norvo::Material* native = NativeOf<Norvo::Material>(material);
        // The material is checked before the offsets, so when both are null the script hears about
        // the material.
        if (native == nullptr)
            Scripting::RaiseArgumentException("material is null");
        // A null array is an error, but an empty one is accepted and goes on as zero taps.
        if (offsets == nullptr)
            Scripting::RaiseArgumentException("offsets is null");
        const uint32_t count = scripting_array_length_safe(offsets);
        // An empty array has no first element to point at, so null goes along with the count of 0.
        const Vector2f* taps =
            count != 0 ? static_cast<const Vector2f*>(scripting_array_element_ptr(offsets, 0, sizeof(Vector2f))) : nullptr;
        ImageFilters::BlitMultiTap(NativeOf<Texture>(source), NativeOf<RenderTexture>(destination), native, int(count),
                                   taps, -1);
    }

    void Graphics_CUSTOM_Internal_SetNullRT()
    {
        CheckMainThread("Internal_SetNullRT", GraphicsSite(__LINE__));
        // No render texture at all means the screen becomes the target.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
    }

    void Graphics_CUSTOM_Internal_SetRTSimple(ScriptingRenderBuffer* color, ScriptingRenderBuffer* depth, int mip, int face)
    {
        CheckMainThread("Internal_SetRTSimple", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        // Raises the argument error for a forged or mixed pair before the target is changed. The
        // single colour buffer is treated as an array of one, so this call follows the same rules
        // as the array forms.
        CheckRenderBuffersFromScript(1, color, depth);
        SetRenderTargetFromScript(1, color, depth, mip, face);
    }

    void Graphics_CUSTOM_Internal_SetMRTFullSetup(MonoArray* colors, ScriptingRenderBuffer* depth, int mip, int face,
                                                  MonoArray* loadActions, MonoArray* storeActions, int depthLoad,
                                                  int depthStore)
    {
        CheckMainThread("Internal_SetMRTFullSetup", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        unsigned count = 0;
        const ScriptingRenderBuffer* buffers = GraphicsRenderBuffers(colors, count);
        // Comes ahead of the action arrays, so bad buffers are reported whatever those arrays
        // hold. An empty colour array arrives here as count 0 and is refused.
        CheckRenderBuffersFromScript(count, buffers, depth);
        // A short action array leaves the remaining buffers at action 0.
        const uint32_t loadCount = scripting_array_length_safe(loadActions);
        const uint32_t storeCount = scripting_array_length_safe(storeActions);
        // Each action list goes on with its own length, which need not match the number of
        // buffers. With three buffers and one load action, the second and third buffers load with
        // 0.
        const int* loads = loadCount != 0 ? static_cast<const int*>(scripting_array_element_ptr(loadActions, 0, sizeof(int))) : nullptr;
        const int* stores =
            storeCount != 0 ? static_cast<const int*>(scripting_array_element_ptr(storeActions, 0, sizeof(int))) : nullptr;
        // The actions come from the arguments here, whereas the simple calls use those stored on
        // the surfaces by SetLoadAction and SetStoreAction.
        SetRenderTargetFromScript(count, buffers, depth, mip, face, loads, loadCount, stores, storeCount, depthLoad, depthStore);
    }

    void Graphics_CUSTOM_Internal_SetMRTSimple(MonoArray* colors, ScriptingRenderBuffer* depth, int mip, int face)
    {
        CheckMainThread("Internal_SetMRTSimple", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        unsigned count = 0;
        const ScriptingRenderBuffer* buffers = GraphicsRenderBuffers(colors, count);
        CheckRenderBuffersFromScript(count, buffers, depth);
        // Passing more than eight buffers is not an error: with ten, the first eight are set. A
        // load action stored on a surface is used up by this call and reads 0 afterwards.
        SetRenderTargetFromScript(count, buffers, depth, mip, face);
    }

    // Gives the ID half of a RenderBuffer handed back to a script. The screen has no texture
    // object and is reported as 0, the same value SetRenderTarget takes for it.
    int GraphicsActiveTextureID()
    {
        const RenderTexture* active = RenderTexture::GetActive(0);
        return active != nullptr ? active->GetInstanceID() : 0;
    }

    void Graphics_CUSTOM_GetActiveColorBuffer(ScriptingRenderBuffer* result)
    {
        CheckMainThread("GetActiveColorBuffer", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        // The ID comes from the active render texture and the surface from the device. Together
        // they form a pair a script can later pass back to SetRenderTarget.
        result->renderTextureInstanceID = GraphicsActiveTextureID();
        result->surface = GetGfxDevice()->GetActiveRenderColorSurface(0).object;
    }

    void Graphics_CUSTOM_GetActiveDepthBuffer(ScriptingRenderBuffer* result)
    {
        CheckMainThread("GetActiveDepthBuffer", GraphicsSite(__LINE__));
        if (!GraphicsRenderBufferLayoutMatches())
            return;
        // The depth buffer carries the ID of the texture active at colour slot 0, so both halves
        // of the current target name the same texture.
        result->renderTextureInstanceID = GraphicsActiveTextureID();
        result->surface = GetGfxDevice()->GetActiveRenderDepthSurface().object;
    }

    void Graphics_CUSTOM_ClearRandomWriteTargets()
    {
        CheckMainThread("ClearRandomWriteTargets", GraphicsSite(__LINE__));
        GetGfxDevice()->ClearRandomWriteTargets();
    }

    // Accepts 0 to 7. Both random-write setters ask here before the index goes to the device.
    bool GraphicsRandomWriteSlotValid(int index) { return index >= 0 && index < kGraphicsRandomWriteSlots; }

    void Graphics_CUSTOM_Internal_SetRandomWriteTargetRT(int index, MonoObject* texture)
    {
        CheckMainThread("Internal_SetRandomWriteTargetRT", GraphicsSite(__LINE__));
        const RenderTexture* native = NativeOf<RenderTexture>(texture);
        // A slot outside the range is ignored with neither a log nor an exception.
        if (!GraphicsRandomWriteSlotValid(index))
            return;
        // A null texture is allowed and puts an empty texture ID in the slot.
        GetGfxDevice()->SetRandomWriteTargetTexture(index, native != nullptr ? native->GetTextureID() : TextureID());
    }

    void Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer(int index, MonoObject* buffer)
    {
        CheckMainThread("Internal_SetRandomWriteTargetBuffer", GraphicsSite(__LINE__));
        // The buffer is resolved before the slot is checked, so a missing buffer raises even when
        // the index is out of range. The texture form differs: it accepts null.
        const ComputeBuffer& native = IntPtrFieldOrRaise<ComputeBuffer>(buffer);
        if (!GraphicsRandomWriteSlotValid(index))
            return;
        GetGfxDevice()->SetRandomWriteTargetBuffer(index, native.GetBufferID());
    }

    void Graphics_CUSTOM_SetupVertexLights(MonoArray* lights)
    {
        CheckMainThread("SetupVertexLights", GraphicsSite(__LINE__));
        // A null array counts as length 0 and gives an empty list of lights.
        const uint32_t count = scripting_array_length_safe(lights);
        std::vector<Light*> natives(count, nullptr);
        // The array holds object references, so an element's address points to a pointer and is
        // followed once to reach the light's script object. Each light keeps its index in the
        // list.
        for (uint32_t i = 0; i < count; ++i)
            natives[i] = NativeOf<Light>(*static_cast<MonoObject**>(scripting_array_element_ptr(lights, i, sizeof(MonoObject*))));
        SetupVertexLights(natives, *g_SharedPassContext);
    }

    // Each row ties a script method's full name to the function that serves it. The name must
    // match the script's declaration letter for letter, or that call stays unresolved.
    const ICallEntry kRenderBufferHelperCalls[] = {
        NORVO_ICALL("NorvoEngine.RenderBufferHelper::GetLoadAction", RenderBufferHelper_CUSTOM_GetLoadAction),
        NORVO_ICALL("NorvoEngine.RenderBufferHelper::SetLoadAction", RenderBufferHelper_CUSTOM_SetLoadAction),
        NORVO_ICALL("NorvoEngine.RenderBufferHelper::GetStoreAction", RenderBufferHelper_CUSTOM_GetStoreAction),
        NORVO_ICALL("NorvoEngine.RenderBufferHelper::SetStoreAction", RenderBufferHelper_CUSTOM_SetStoreAction),
    };

    // A new call needs its function above and a row here. The row count is taken from the array
    // itself, but the census test expects exactly 21 and has to be raised along with it.
    const ICallEntry kGraphicsCalls[] = {
        NORVO_ICALL("NorvoEngine.Graphics::Internal_DrawMeshTR", Graphics_CUSTOM_Internal_DrawMeshTR),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_DrawMeshMatrix", Graphics_CUSTOM_Internal_DrawMeshMatrix),
        NORVO_ICALL("NorvoEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1", Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow1),
        NORVO_ICALL("NorvoEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2", Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2),
        NORVO_ICALL("NorvoEngine.Graphics::DrawProcedural", Graphics_CUSTOM_DrawProcedural),
        NORVO_ICALL("NorvoEngine.Graphics::DrawProceduralIndirect", Graphics_CUSTOM_DrawProceduralIndirect),
        NORVO_ICALL("NorvoEngine.Graphics::DrawTexture", Graphics_CUSTOM_DrawTexture),
        NORVO_ICALL("NorvoEngine.Graphics::ExecuteCommandBuffer", Graphics_CUSTOM_ExecuteCommandBuffer),
        NORVO_ICALL("NorvoEngine.Graphics::Blit", Graphics_CUSTOM_Blit),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_BlitMaterial", Graphics_CUSTOM_Internal_BlitMaterial),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_BlitMultiTap", Graphics_CUSTOM_Internal_BlitMultiTap),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_SetNullRT", Graphics_CUSTOM_Internal_SetNullRT),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_SetRTSimple", Graphics_CUSTOM_Internal_SetRTSimple),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_SetMRTFullSetup", Graphics_CUSTOM_Internal_SetMRTFullSetup),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_SetMRTSimple", Graphics_CUSTOM_Internal_SetMRTSimple),
        NORVO_ICALL("NorvoEngine.Graphics::GetActiveColorBuffer", Graphics_CUSTOM_GetActiveColorBuffer),
        NORVO_ICALL("NorvoEngine.Graphics::GetActiveDepthBuffer", Graphics_CUSTOM_GetActiveDepthBuffer),
        NORVO_ICALL("NorvoEngine.Graphics::ClearRandomWriteTargets", Graphics_CUSTOM_ClearRandomWriteTargets),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_SetRandomWriteTargetRT", Graphics_CUSTOM_Internal_SetRandomWriteTargetRT),
        NORVO_ICALL("NorvoEngine.Graphics::Internal_SetRandomWriteTargetBuffer", Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer),
        NORVO_ICALL("NorvoEngine.Graphics::SetupVertexLights", Graphics_CUSTOM_SetupVertexLights),
    };
}

namespace bindings
{
    // The group only points at the table, which has static storage, so it stays valid after this
    // returns.
    ICallGroup RenderBufferHelperICalls()
    {
        return MakeICallGroup(kRenderBufferHelperCalls);
    }

    ICallGroup GraphicsICalls()
    {
        // Registered as the group is handed over for export, so the layout check is in place
        // before the calls that ask for its result are registered.
        RegisterGraphicsScriptLayoutCheck();
        return MakeICallGroup(kGraphicsCalls);
    }
}
