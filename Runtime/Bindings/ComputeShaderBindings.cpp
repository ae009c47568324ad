// The internal calls of NorvoEngine.ComputeShader and NorvoEngine.ComputeBuffer.
// A compute buffer is a plain native object owned through the script
// object's pointer field; sizes and transfer lengths from scripts are formed
// in 64 bits and bounded by what the arrays hold.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ScriptingStringToProperty.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"

#include <cstdint>

using namespace bindings;

namespace
{
    constexpr char kComputeShaderUnit[] = NORVO_BINDINGS_UNIT("NorvoEngineComputeShader");
    BindingSite ComputeSite(int line)
    {
        return BindingSite{kComputeShaderUnit, line};
    }

    // Larger buffers are refused: the script API sizes them in ints.
    constexpr int64_t kMaxComputeBufferBytes = INT32_MAX;

    Prismal::FastPropertyName ComputeParamName(MonoString* name)
    {
        Prismal::FastPropertyName property;
        property.index = ScriptingStringToProperty(ICallString(name));
        return property;
    }

    // The bytes the array really holds.
    uint64_t ComputeArrayBytes(MonoArray* array)
    {
        const uint32_t length = scripting_array_length_safe(array);
        if (length == 0)
            return 0;
        const uint32_t elementSize = scripting_array_element_size(scripting_object_get_class(reinterpret_cast<MonoObject*>(array)));
        return uint64_t(length) * elementSize;
    }

    // elementSize x length as scripts gave them, never past the array's own bytes.
    unsigned long ComputeTransferBytes(MonoArray* array, int elementSize)
    {
        if (elementSize <= 0)
            return 0;
        const uint64_t asked = uint64_t(elementSize) * scripting_array_length_safe(array);
        const uint64_t held = ComputeArrayBytes(array);
        return static_cast<unsigned long>(asked < held ? asked : held);
    }

    void* ComputeArrayData(MonoArray* array)
    {
        return scripting_array_length_safe(array) != 0 ? scripting_array_element_ptr(array, 0, 1) : nullptr;
    }

    int ComputeShader_CUSTOM_FindKernel(MonoObject* self, MonoString* name)
    {
        CheckMainThread("FindKernel", ComputeSite(__LINE__));
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        return shader.FindKernel(ComputeParamName(name));
    }

    void ComputeShader_CUSTOM_SetFloat(MonoObject* self, MonoString* name, float value)
    {
        CheckMainThread("SetFloat", ComputeSite(__LINE__));
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        shader.SetValueParam(ComputeParamName(name), 4, &value);
    }

    // The int's own bytes, not a float.
    void ComputeShader_CUSTOM_SetInt(MonoObject* self, MonoString* name, int value)
    {
        CheckMainThread("SetInt", ComputeSite(__LINE__));
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        shader.SetValueParam(ComputeParamName(name), 4, &value);
    }

    void ComputeShader_CUSTOM_INTERNAL_CALL_SetVector(MonoObject* self, MonoString* name, const Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_SetVector", ComputeSite(__LINE__));
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        shader.SetValueParam(ComputeParamName(name), 16, value);
    }

    // Four bytes per element of a float or int array; a null array sets 0 bytes.
    void ComputeShaderSetArrayParam(MonoObject* self, MonoString* name, MonoArray* values)
    {
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        const uint64_t bytes = ComputeArrayBytes(values);
        shader.SetValueParam(ComputeParamName(name), bytes > uint64_t(INT32_MAX) ? INT32_MAX : int(bytes), ComputeArrayData(values));
    }

    void ComputeShader_CUSTOM_Internal_SetFloats(MonoObject* self, MonoString* name, MonoArray* values)
    {
        CheckMainThread("Internal_SetFloats", ComputeSite(__LINE__));
        ComputeShaderSetArrayParam(self, name, values);
    }

    void ComputeShader_CUSTOM_Internal_SetInts(MonoObject* self, MonoString* name, MonoArray* values)
    {
        CheckMainThread("Internal_SetInts", ComputeSite(__LINE__));
        ComputeShaderSetArrayParam(self, name, values);
    }

    // The texture is examined before the shader.
    void ComputeShader_CUSTOM_SetTexture(MonoObject* self, int kernelIndex, MonoString* name, MonoObject* texture)
    {
        CheckMainThread("SetTexture", ComputeSite(__LINE__));
        Texture& native = InstanceOrRaise<Texture>(texture);
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        shader.SetTextureParam(unsigned(kernelIndex), ComputeParamName(name), native.GetTextureID(), native.GetDimension());
    }

    // The shader is examined before the buffer.
    void ComputeShader_CUSTOM_SetBuffer(MonoObject* self, int kernelIndex, MonoString* name, MonoObject* buffer)
    {
        CheckMainThread("SetBuffer", ComputeSite(__LINE__));
        ComputeShader& shader = InstanceOrRaise<ComputeShader>(self);
        ComputeBuffer& native = IntPtrFieldOrRaise<ComputeBuffer>(buffer);
        shader.SetBufferParam(unsigned(kernelIndex), ComputeParamName(name), native.GetBufferID());
    }

    // Non-positive or oversized sizes keep their values but get no device
    // resource (ID 0): every transfer and binding of it is then skipped.
    void ComputeBuffer_CUSTOM_InitBuffer(MonoObject* self, int count, int stride, unsigned type)
    {
        CheckMainThread("InitBuffer", ComputeSite(__LINE__));
        const bool sized = count > 0 && stride > 0 && int64_t(count) * int64_t(stride) <= kMaxComputeBufferBytes;
        ComputeBuffer* buffer = new ComputeBuffer(static_cast<unsigned long>(static_cast<uint32_t>(count)),
                                                  static_cast<unsigned long>(static_cast<uint32_t>(stride)), type, sized);
        // A second InitBuffer frees the first buffer rather than losing it.
        delete static_cast<ComputeBuffer*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), buffer));
    }

    // Dispose and the finalizer both come here: the field is taken and
    // cleared in one step, so the buffer is deleted once.
    void ComputeBuffer_CUSTOM_DestroyBuffer(MonoObject* self)
    {
        CheckMainThread("DestroyBuffer", ComputeSite(__LINE__));
        delete TakeIntPtrField<ComputeBuffer>(self);
    }

    int ComputeBuffer_Get_Custom_PropCount(MonoObject* self)
    {
        CheckMainThread("get_count", ComputeSite(__LINE__));
        return int(IntPtrFieldOrRaise<ComputeBuffer>(self).GetCount());
    }

    int ComputeBuffer_Get_Custom_PropStride(MonoObject* self)
    {
        CheckMainThread("get_stride", ComputeSite(__LINE__));
        return int(IntPtrFieldOrRaise<ComputeBuffer>(self).GetStride());
    }

    void ComputeBuffer_CUSTOM_InternalSetData(MonoObject* self, MonoArray* data, int elementSize)
    {
        CheckMainThread("InternalSetData", ComputeSite(__LINE__));
        ComputeBuffer& buffer = IntPtrFieldOrRaise<ComputeBuffer>(self);
        buffer.SetData(ComputeArrayData(data), ComputeTransferBytes(data, elementSize));
    }

    void ComputeBuffer_CUSTOM_InternalGetData(MonoObject* self, MonoArray* data, int elementSize)
    {
        CheckMainThread("InternalGetData", ComputeSite(__LINE__));
        ComputeBuffer& buffer = IntPtrFieldOrRaise<ComputeBuffer>(self);
        buffer.GetData(ComputeArrayData(data), ComputeTransferBytes(data, elementSize));
    }

    void ComputeBuffer_CUSTOM_CopyCount(MonoObject* source, MonoObject* destination, int destinationOffset)
    {
        CheckMainThread("CopyCount", ComputeSite(__LINE__));
        ComputeBuffer::CopyCount(IntPtrFieldOf<ComputeBuffer>(source), IntPtrFieldOf<ComputeBuffer>(destination), unsigned(destinationOffset));
    }

    const ICallEntry s_NorvoEngineComputeShader_Icalls[] = {
        NORVO_ICALL("NorvoEngine.ComputeShader::FindKernel", ComputeShader_CUSTOM_FindKernel),
        NORVO_ICALL("NorvoEngine.ComputeShader::SetFloat", ComputeShader_CUSTOM_SetFloat),
        NORVO_ICALL("NorvoEngine.ComputeShader::SetInt", ComputeShader_CUSTOM_SetInt),
        NORVO_ICALL("NorvoEngine.ComputeShader::INTERNAL_CALL_SetVector", ComputeShader_CUSTOM_INTERNAL_CALL_SetVector),
        NORVO_ICALL("NorvoEngine.ComputeShader::Internal_SetFloats", ComputeShader_CUSTOM_Internal_SetFloats),
        NORVO_ICALL("NorvoEngine.ComputeShader::Internal_SetInts", ComputeShader_CUSTOM_Internal_SetInts),
        NORVO_ICALL("NorvoEngine.ComputeShader::SetTexture", ComputeShader_CUSTOM_SetTexture),
        NORVO_ICALL("NorvoEngine.ComputeShader::SetBuffer", ComputeShader_CUSTOM_SetBuffer),
        NORVO_ICALL_OF_AT("NorvoEngine.ComputeShader::Dispatch", kComputeShaderUnit,
                          Invoke<&ComputeShader::DispatchComputeShader>),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::InitBuffer", ComputeBuffer_CUSTOM_InitBuffer),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::DestroyBuffer", ComputeBuffer_CUSTOM_DestroyBuffer),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::get_count", ComputeBuffer_Get_Custom_PropCount),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::get_stride", ComputeBuffer_Get_Custom_PropStride),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::InternalSetData", ComputeBuffer_CUSTOM_InternalSetData),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::InternalGetData", ComputeBuffer_CUSTOM_InternalGetData),
        NORVO_ICALL("NorvoEngine.ComputeBuffer::CopyCount", ComputeBuffer_CUSTOM_CopyCount),
    };
    static_assert(sizeof(s_NorvoEngineComputeShader_Icalls) / sizeof(s_NorvoEngineComputeShader_Icalls[0]) == 16, "the compute calls");
}

void ExportNorvoEngineComputeShaderBindings()
{
    RegisterICalls(s_NorvoEngineComputeShader_Icalls);
}
