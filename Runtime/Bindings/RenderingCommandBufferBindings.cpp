// The internal calls of NorvoEngine.Rendering.CommandBuffer. Each script
// object holds one reference to its native buffer through its pointer field;
// recording only appends, objects go in by instance ID.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace bindings;

namespace
{
    // Kept as a named constant because two places need the same unit: CommandBufferSite, and the
    // Clear entry of the table, which has no function of its own here.
    constexpr char kRenderingCommandBufferUnit[] = NORVO_BINDINGS_UNIT("RenderingCommandBuffer");
    BindingSite CommandBufferSite(int line)
    {
        return BindingSite{kRenderingCommandBufferUnit, line};
    }

    // The managed identifier: built-in type, name ID, instance ID.
    struct MonoRenderTargetIdentifier
    {
        // The three fields mirror the script struct in order and width. Calls receive pointers to
        // script values of this layout and read them in place, so reordering or widening a field
        // on one side alone would mix up type, name and instance.
        int32_t type;
        int32_t nameID;
        int32_t instanceID;
    };
    // Three 4-byte integers without padding. The size is also the step between elements when
    // SetRenderTarget_Multiple walks a script array.
    static_assert(sizeof(MonoRenderTargetIdentifier) == 12, "the managed identifier");

    // Scripts name a texture by instance with this type: no built-in target.
    constexpr BuiltinRenderTextureType kCommandBufferNoBuiltinTarget = 15;

    // Copies the three parts unchanged, with no check that they agree with each other. Whatever
    // else RenderTextureParam holds keeps its default value.
    RenderTextureParam CommandBufferTargetOf(const MonoRenderTargetIdentifier& id)
    {
        RenderTextureParam param;
        param.type = id.type;
        param.nameID = id.nameID;
        param.instanceID = id.instanceID;
        return param;
    }

    // Wraps an ID that script already holds. The index is set directly, so no name string is
    // looked up here.
    Prismal::FastPropertyName CommandBufferName(int name)
    {
        Prismal::FastPropertyName property;
        property.index = name;
        return property;
    }

    // Gives the buffer behind the script object, or raises a NullReferenceException in script when
    // the pointer field is empty, as it is after ReleaseBuffer. The recording calls go through
    // here and so need no null check of their own.
    RenderingCommandBuffer& CommandBufferOf(MonoObject* self) { return IntPtrFieldOrRaise<RenderingCommandBuffer>(self); }

    // Creates the native buffer and stores it in the pointer field, which then owns the one
    // reference a new buffer starts with. ReleaseBuffer gives that reference back.
    void CommandBuffer_CUSTOM_InitBuffer(MonoObject* self)
    {
        CheckMainThread("InitBuffer", CommandBufferSite(__LINE__));
        // Made before the exchange, so the field goes from the old buffer to the new one in one
        // step and is not left pointing at a buffer that has been released.
        RenderingCommandBuffer* buffer = new RenderingCommandBuffer();
        // A second InitBuffer gives back the first reference rather than leaking it.
        if (void* previous = Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), buffer))
            static_cast<RenderingCommandBuffer*>(previous)->Release();
    }

    // Any thread (the finalizer's too): the field is taken and cleared in one
    // step, so Dispose and then the finalizer give back one reference.
    void CommandBuffer_CUSTOM_ReleaseBuffer(MonoObject* self)
    {
        // No CheckMainThread here, unlike the other functions of this group, because the finalizer
        // runs on its own thread. A second call finds the field empty and does nothing. Release
        // gives back just the script's reference, so a buffer that native code also holds lives
        // on.
        if (RenderingCommandBuffer* buffer = TakeIntPtrField<RenderingCommandBuffer>(self))
            buffer->Release();
    }

    MonoString* CommandBuffer_Get_Custom_PropName(MonoObject* self)
    {
        CheckMainThread("get_name", CommandBufferSite(__LINE__));
        const std::string& name = CommandBufferOf(self).GetName();
        // The length is passed along with the characters, so it need not be found by searching for
        // the terminator. The bytes are UTF-8, matching what set_name stores.
        return scripting_string_new(name.c_str(), uint32_t(name.size()));
    }

    void CommandBuffer_Set_Custom_PropName(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_name", CommandBufferSite(__LINE__));
        RenderingCommandBuffer& buffer = CommandBufferOf(self);
        // The buffer is resolved on the line before, so a released one raises before the string is
        // converted. The temporary ICallString lives until the end of this statement, which covers
        // the whole SetName call.
        buffer.SetName(ICallString(value).AsUTF8());
    }

    int CommandBuffer_Get_Custom_PropSizeInBytes(MonoObject* self)
    {
        CheckMainThread("get_sizeInBytes", CommandBufferSite(__LINE__));
        // Script sees the size as a signed int, hence the narrowing. It is 0 for a new or cleared
        // buffer and grows with each recorded command.
        return int(CommandBufferOf(self).GetBufferSize());
    }

    // The matrix comes as a pointer to the script's value and is dereferenced for the call. Within
    // this group the INTERNAL_CALL_ names are the ones that take a matrix, vector or colour this
    // way.
    void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawMesh(MonoObject* self, MonoObject* mesh, const Matrix4x4f* matrix, MonoObject* material,
                                                     int submesh, int pass, MonoObject* properties)
    {
        CheckMainThread("INTERNAL_CALL_DrawMesh", CommandBufferSite(__LINE__));
        // CommandBufferOf raises on an empty field, while NativeOf and IntPtrFieldOf can answer
        // null, which is handed on to AddDrawMesh. An absent property sheet or material is
        // therefore for the native buffer to handle, not for this call.
        CommandBufferOf(self).AddDrawMesh(*matrix, NativeOf<Mesh>(mesh), NativeOf<Norvo::Material>(material), submesh, pass,
                                          IntPtrFieldOf<ShaderPropertySheet>(properties));
    }

    void CommandBuffer_CUSTOM_DrawRenderer(MonoObject* self, MonoObject* renderer, MonoObject* material, int submesh, int pass)
    {
        CheckMainThread("DrawRenderer", CommandBufferSite(__LINE__));
        // Unlike the mesh draw, this takes neither a matrix nor a property sheet.
        CommandBufferOf(self).AddDrawRenderer(NativeOf<Renderer>(renderer), NativeOf<Norvo::Material>(material), submesh, pass);
    }

    void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProcedural(MonoObject* self, const Matrix4x4f* matrix, MonoObject* material, int pass,
                                                           int topology, int vertexCount, int instanceCount, MonoObject* properties)
    {
        CheckMainThread("INTERNAL_CALL_DrawProcedural", CommandBufferSite(__LINE__));
        // The topology is the script enum's number cast as it stands, so the values of the script
        // enum and GfxPrimitiveType must stay equal.
        CommandBufferOf(self).AddDrawProcedural(*matrix, NativeOf<Norvo::Material>(material), pass, static_cast<GfxPrimitiveType>(topology),
                                                vertexCount, instanceCount, IntPtrFieldOf<ShaderPropertySheet>(properties));
    }

    // The arguments buffer is tested before the command buffer.
    void CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProceduralIndirect(MonoObject* self, const Matrix4x4f* matrix, MonoObject* material,
                                                                   int pass, int topology, MonoObject* bufferWithArgs, int argsOffset,
                                                                   MonoObject* properties)
    {
        CheckMainThread("INTERNAL_CALL_DrawProceduralIndirect", CommandBufferSite(__LINE__));
        // Fetched with IntPtrFieldOf rather than the raising variant, so that a missing arguments
        // buffer becomes a logged error instead of an exception.
        ComputeBuffer* arguments = IntPtrFieldOf<ComputeBuffer>(bufferWithArgs);
        if (arguments == nullptr)
        {
            // Logs and returns before CommandBufferOf is reached. On a released command buffer
            // script therefore gets this error from the call, not a NullReferenceException.
            ErrorString("CommandBuffer.DrawProceduralIndirect with null buffer");
            return;
        }
        // The command takes the arguments buffer's ID, not its pointer. The offset is passed on
        // without being compared with that buffer's size.
        CommandBufferOf(self).AddDrawProceduralIndirect(*matrix, NativeOf<Norvo::Material>(material), pass,
                                                        static_cast<GfxPrimitiveType>(topology), arguments->GetBufferID(), argsOffset,
                                                        IntPtrFieldOf<ShaderPropertySheet>(properties));
    }

    void CommandBuffer_CUSTOM_SetRenderTarget_Single(MonoObject* self, const MonoRenderTargetIdentifier* target, int mipLevel,
                                                     int face)
    {
        CheckMainThread("SetRenderTarget_Single", CommandBufferSite(__LINE__));
        // This overload has no depth argument: the one identifier stands for the whole target. The
        // face is cast from the script's number unchecked.
        CommandBufferOf(self).AddSetRenderTarget(CommandBufferTargetOf(*target), mipLevel, CubemapFace(face));
    }

    void CommandBuffer_CUSTOM_SetRenderTarget_ColDepth(MonoObject* self, const MonoRenderTargetIdentifier* color,
                                                       const MonoRenderTargetIdentifier* depth, int mipLevel, int face)
    {
        CheckMainThread("SetRenderTarget_ColDepth", CommandBufferSite(__LINE__));
        // A local copy is needed because the overload below takes a pointer to an array of colour
        // targets. With a count of 1, the address of this single value serves as that array.
        const RenderTextureParam colorParam = CommandBufferTargetOf(*color);
        CommandBufferOf(self).AddSetRenderTarget(1, &colorParam, CommandBufferTargetOf(*depth), mipLevel, CubemapFace(face));
    }

    // The count is checked before the command buffer: a wrong count records
    // nothing even on a released buffer.
    void CommandBuffer_CUSTOM_SetRenderTarget_Multiple(MonoObject* self, MonoArray* colors, const MonoRenderTargetIdentifier* depth)
    {
        CheckMainThread("SetRenderTarget_Multiple", CommandBufferSite(__LINE__));
        const uint32_t count = scripting_array_length_safe(colors);
        // Both ends are refused: 0 fails the first test and 9 the second, the limit being eight.
        // The limit is cast to unsigned to match the type of the array length.
        if (count < 1 || count > uint32_t(RenderingCommandBuffer::kMaxColorTargets))
        {
            // Logged, not raised: the script goes on running and the targets recorded earlier stay
            // in force.
            ErrorString("Invalid color buffer count for SetRenderTarget");
            return;
        }
        // Sized for the largest permitted count, so the check above has to come first. Without it
        // a ninth colour would be written past the end of this array.
        RenderTextureParam params[RenderingCommandBuffer::kMaxColorTargets];
        // Each element is read in place from the script array, stepping by the struct's 12 bytes:
        // element 2 starts 24 bytes after element 0. Slots from count onward are left at their
        // defaults and are not covered by the count passed below.
        for (uint32_t i = 0; i < count; ++i)
            params[i] = CommandBufferTargetOf(
                *static_cast<const MonoRenderTargetIdentifier*>(scripting_array_element_ptr(colors, i, sizeof(MonoRenderTargetIdentifier))));
        const RenderTextureParam depthParam = CommandBufferTargetOf(*depth);
        // The script call has no mip or face parameter, so mip 0 and face -1, meaning no
        // particular face, are fixed here.
        CommandBufferOf(self).AddSetRenderTarget(int(count), params, depthParam, 0, CubemapFace(-1));
    }

    void CommandBuffer_CUSTOM_Blit_Texture(MonoObject* self, MonoObject* source, const MonoRenderTargetIdentifier* dest,
                                           MonoObject* material, int pass)
    {
        CheckMainThread("Blit_Texture", CommandBufferSite(__LINE__));
        RenderTextureParam sourceParam;
        // With this type and a name ID of -1, the instance ID is the one part left that identifies
        // the source.
        sourceParam.type = kCommandBufferNoBuiltinTarget;
        sourceParam.nameID = -1;
        Texture* texture = NativeOf<Texture>(source);
        // A null or destroyed texture is recorded as instance 0 instead of being refused, so the
        // blit command still enters the stream.
        sourceParam.instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
        CommandBufferOf(self).AddBlitRenderTarget(sourceParam, CommandBufferTargetOf(*dest), NativeOf<Norvo::Material>(material), pass);
    }

    void CommandBuffer_CUSTOM_Blit_Identifier(MonoObject* self, const MonoRenderTargetIdentifier* source,
                                              const MonoRenderTargetIdentifier* dest, MonoObject* material, int pass)
    {
        CheckMainThread("Blit_Identifier", CommandBufferSite(__LINE__));
        // Here the source may be a built-in target, a name or an instance, whichever the script
        // identifier holds. Blit_Texture can express just the last of these.
        CommandBufferOf(self).AddBlitRenderTarget(CommandBufferTargetOf(*source), CommandBufferTargetOf(*dest),
                                                  NativeOf<Norvo::Material>(material), pass);
    }

    // Depth bits to the depth format: none, 16-bit, or the deeper one.
    int CommandBufferDepthFormatOf(int depthBits) { return depthBits <= 0 ? 0 : depthBits <= 16 ? 1 : 2; }

    void CommandBuffer_CUSTOM_GetTemporaryRT(MonoObject* self, int nameID, int width, int height, int depthBuffer, int filter, int format,
                                             int readWrite, int antiAliasing)
    {
        CheckMainThread("GetTemporaryRT", CommandBufferSite(__LINE__));
        // The order changes on the way: script passes depth, filter, format, while the native call
        // takes format, depth, filter. All are plain ints, so the compiler would not notice a
        // swap. Depth bits of 24 become format 2, 16 becomes 1, and 0 or -1 becomes 0.
        CommandBufferOf(self).AddGetTempRT(CommandBufferName(nameID), width, height, format, CommandBufferDepthFormatOf(depthBuffer), filter,
                                           readWrite, antiAliasing);
    }

    void CommandBuffer_CUSTOM_ReleaseTemporaryRT(MonoObject* self, int nameID)
    {
        CheckMainThread("ReleaseTemporaryRT", CommandBufferSite(__LINE__));
        // The name ID is the only link to the earlier GetTemporaryRT, so script must pass the same
        // one to both.
        CommandBufferOf(self).AddReleaseTempRT(CommandBufferName(nameID));
    }

    // Colour is flag 1; depth brings stencil along (2 + 4).
    void CommandBuffer_CUSTOM_INTERNAL_CALL_ClearRenderTarget(MonoObject* self, unsigned char clearDepth, unsigned char clearColor,
                                                              const ColorRGBAf* backgroundColor, float depth)
    {
        CheckMainThread("INTERNAL_CALL_ClearRenderTarget", CommandBufferSite(__LINE__));
        uint32_t flags = 0;
        // Script booleans arrive as single bytes and are tested against zero, so any nonzero byte
        // counts as true.
        if (clearColor != 0)
            flags |= 1;
        // Depth is 2 and stencil 4, set together as 6. Clearing depth and colour gives 7. Clearing
        // neither gives 0, and the command is still recorded.
        if (clearDepth != 0)
            flags |= 6;
        // Script cannot choose a stencil value; it is fixed at 0. The colour and depth are passed
        // even when their flags are off.
        CommandBufferOf(self).AddClearRenderTarget(flags, *backgroundColor, depth, 0);
    }

    void CommandBuffer_CUSTOM_SetGlobalFloat(MonoObject* self, int nameID, float value)
    {
        CheckMainThread("SetGlobalFloat", CommandBufferSite(__LINE__));
        // A float travels by value, so there is no pointer to follow as in the vector, colour and
        // matrix variants below.
        CommandBufferOf(self).AddSetGlobalFloat(CommandBufferName(nameID), value);
    }

    void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalVector(MonoObject* self, int nameID, const Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_SetGlobalVector", CommandBufferSite(__LINE__));
        CommandBufferOf(self).AddSetGlobalVector(CommandBufferName(nameID), *value);
    }

    // A colour is the same command as a vector.
    void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalColor(MonoObject* self, int nameID, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_CALL_SetGlobalColor", CommandBufferSite(__LINE__));
        // Red, green, blue and alpha become x, y, z and w with no conversion of the numbers.
        // Colour (1, 2, 3, 4) therefore records the same bytes as the equal vector.
        CommandBufferOf(self).AddSetGlobalVector(CommandBufferName(nameID), Vector4f(value->r, value->g, value->b, value->a));
    }

    void CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(MonoObject* self, int nameID, const Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_CALL_SetGlobalMatrix", CommandBufferSite(__LINE__));
        CommandBufferOf(self).AddSetGlobalMatrix(CommandBufferName(nameID), *value);
    }

    void CommandBuffer_CUSTOM_SetGlobalTexture_Impl(MonoObject* self, int nameID, const MonoRenderTargetIdentifier* texture)
    {
        CheckMainThread("SetGlobalTexture_Impl", CommandBufferSite(__LINE__));
        // The texture is a full identifier, so a temporary target can be bound by the name ID it
        // was requested under, as well as a texture by its instance.
        CommandBufferOf(self).AddSetGlobalTexture(CommandBufferName(nameID), CommandBufferTargetOf(*texture));
    }

    void CommandBuffer_CUSTOM_SetShadowSamplingMode_Impl(MonoObject* self, const MonoRenderTargetIdentifier* shadowmap, int mode)
    {
        CheckMainThread("SetShadowSamplingMode_Impl", CommandBufferSite(__LINE__));
        // The mode is cast without a range check, so the script enum must keep the same numbers as
        // ShadowSamplingMode.
        CommandBufferOf(self).AddSetShadowSamplingMode(CommandBufferTargetOf(*shadowmap), static_cast<ShadowSamplingMode>(mode));
    }

    void CommandBuffer_CUSTOM_IssuePluginEventInternal(MonoObject* self, void* callback, int eventID)
    {
        CheckMainThread("IssuePluginEventInternal", CommandBufferSite(__LINE__));
        // The callback arrives as an untyped pointer, and the cast cannot verify its signature.
        // The function must match RenderPluginEventCallback and stay loaded for as long as the
        // recorded command may still run.
        CommandBufferOf(self).AddIssuePluginEvent(reinterpret_cast<RenderPluginEventCallback>(callback), eventID);
    }

    // Binds script method names to the functions above; a name has to match its script declaration
    // exactly. Clear is the exception in form: a template calls ClearCommands on the buffer found
    // through the pointer field, so it raises on a released buffer just like the rest.
    const ICallEntry s_RenderingCommandBuffer_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::InitBuffer", CommandBuffer_CUSTOM_InitBuffer),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::ReleaseBuffer", CommandBuffer_CUSTOM_ReleaseBuffer),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::get_name", CommandBuffer_Get_Custom_PropName),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::set_name", CommandBuffer_Set_Custom_PropName),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::get_sizeInBytes", CommandBuffer_Get_Custom_PropSizeInBytes),
        NORVO_ICALL_OF_AT("NorvoEngine.Rendering.CommandBuffer::Clear", kRenderingCommandBufferUnit,
                          Invoke<&RenderingCommandBuffer::ClearCommands, kIntPtrField>),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_DrawMesh",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_DrawMesh),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::DrawRenderer", CommandBuffer_CUSTOM_DrawRenderer),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_DrawProcedural",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProcedural),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_DrawProceduralIndirect",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_DrawProceduralIndirect),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::SetRenderTarget_Single",
                    CommandBuffer_CUSTOM_SetRenderTarget_Single),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::SetRenderTarget_ColDepth",
                    CommandBuffer_CUSTOM_SetRenderTarget_ColDepth),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::SetRenderTarget_Multiple",
                    CommandBuffer_CUSTOM_SetRenderTarget_Multiple),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::Blit_Texture", CommandBuffer_CUSTOM_Blit_Texture),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::Blit_Identifier", CommandBuffer_CUSTOM_Blit_Identifier),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::GetTemporaryRT", CommandBuffer_CUSTOM_GetTemporaryRT),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::ReleaseTemporaryRT", CommandBuffer_CUSTOM_ReleaseTemporaryRT),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_ClearRenderTarget",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_ClearRenderTarget),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::SetGlobalFloat", CommandBuffer_CUSTOM_SetGlobalFloat),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_SetGlobalVector",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalVector),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_SetGlobalColor",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalColor),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::INTERNAL_CALL_SetGlobalMatrix",
                    CommandBuffer_CUSTOM_INTERNAL_CALL_SetGlobalMatrix),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::SetGlobalTexture_Impl",
                    CommandBuffer_CUSTOM_SetGlobalTexture_Impl),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::SetShadowSamplingMode_Impl",
                    CommandBuffer_CUSTOM_SetShadowSamplingMode_Impl),
        NORVO_ICALL("NorvoEngine.Rendering.CommandBuffer::IssuePluginEventInternal",
                    CommandBuffer_CUSTOM_IssuePluginEventInternal),
    };
    // Catches an entry that is dropped or added by mistake at compile time. The same 25 stands in
    // the census test and in the registration test, so a new call means changing all three.
    static_assert(sizeof(s_RenderingCommandBuffer_Icalls) / sizeof(s_RenderingCommandBuffer_Icalls[0]) == 25, "the command buffer calls");
}

void ExportRenderingCommandBufferBindings()
{
    // The table is local to this file, so this exported function is the way for other code to get
    // the calls registered.
    RegisterICalls(s_RenderingCommandBuffer_Icalls);
}
