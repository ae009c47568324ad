// The calls of NorvoEngine.MaterialPropertyBlock (Graphics area). Each block
// owns one reference to a plain property sheet through its pointer field,
// from "InitBlock" to "DestroyBlock"; renderers and draws copy its values.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

using namespace bindings;

namespace
{
    // Names cross as the interned index, used unchecked.
    Prismal::FastPropertyName PropertyBlockName(int name)
    {
        Prismal::FastPropertyName property;
        property.index = name;
        return property;
    }

    void MaterialPropertyBlock_CUSTOM_InitBlock(MonoObject* self)
    {
        CheckMainThread("InitBlock", GraphicsSite(__LINE__));
        ShaderPropertySheet* sheet = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        // A second InitBlock lets go of the first sheet rather than losing it.
        void* previous = Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), sheet);
        if (previous != nullptr)
            static_cast<ShaderPropertySheet*>(previous)->Release();
    }

    // Any thread (the finalizer's too). The field is taken and cleared, so
    // Dispose and then the finalizer release one reference, not two.
    void MaterialPropertyBlock_CUSTOM_DestroyBlock(MonoObject* self)
    {
        if (ShaderPropertySheet* sheet = TakeIntPtrField<ShaderPropertySheet>(self))
            sheet->Release();
    }

    unsigned char MaterialPropertyBlock_Get_isEmpty(MonoObject* self)
    {
        CheckMainThread("get_isEmpty", GraphicsSite(__LINE__));
        return ToBool(IntPtrFieldOrRaise<ShaderPropertySheet>(self).GetPropertyCount() == 0);
    }

    void MaterialPropertyBlock_CUSTOM_SetFloat(MonoObject* self, int name, float value)
    {
        CheckMainThread("SetFloat", GraphicsSite(__LINE__));
        IntPtrFieldOrRaise<ShaderPropertySheet>(self).SetFloat(PropertyBlockName(name), value, false);
    }

    void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetVector(MonoObject* self, int name, const Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_SetVector", GraphicsSite(__LINE__));
        IntPtrFieldOrRaise<ShaderPropertySheet>(self).SetVector(PropertyBlockName(name), *value, false);
    }

    // Flagged as a colour: kept linear when the project renders in linear space.
    void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColor(MonoObject* self, int name, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_CALL_SetColor", GraphicsSite(__LINE__));
        IntPtrFieldOrRaise<ShaderPropertySheet>(self).SetVector(PropertyBlockName(name), Vector4f(value->r, value->g, value->b, value->a),
                                                                true);
    }

    void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetMatrix(MonoObject* self, int name, const Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_CALL_SetMatrix", GraphicsSite(__LINE__));
        IntPtrFieldOrRaise<ShaderPropertySheet>(self).SetMatrix(PropertyBlockName(name), *value);
    }

    // The texture is tested before the block; stored by ID and dimension alone.
    void MaterialPropertyBlock_CUSTOM_SetTexture(MonoObject* self, int name, MonoObject* texture)
    {
        CheckMainThread("SetTexture", GraphicsSite(__LINE__));
        Texture* native = NativeOf<Texture>(texture);
        if (native == nullptr)
            Scripting::RaiseArgumentException("texture is null");
        IntPtrFieldOrRaise<ShaderPropertySheet>(self).SetTextureWithNoAuxiliaryProperties(PropertyBlockName(name), native->GetTextureID(),
                                                                                           native->GetDimension());
    }

    float MaterialPropertyBlock_CUSTOM_GetFloat(MonoObject* self, int name)
    {
        CheckMainThread("GetFloat", GraphicsSite(__LINE__));
        const ShaderPropertySheet& sheet = IntPtrFieldOrRaise<ShaderPropertySheet>(self);
        const int offset = sheet.FindFloatOffset(PropertyBlockName(name));
        return offset >= 0 ? sheet.GetFloatValue(offset) : 0.0f;
    }

    void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetVector(MonoObject* self, int name, Vector4f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetVector", GraphicsSite(__LINE__));
        const ShaderPropertySheet& sheet = IntPtrFieldOrRaise<ShaderPropertySheet>(self);
        const int offset = sheet.FindVectorOffset(PropertyBlockName(name));
        *value = offset >= 0 ? sheet.GetVectorValue(offset) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetMatrix(MonoObject* self, int name, Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetMatrix", GraphicsSite(__LINE__));
        const ShaderPropertySheet& sheet = IntPtrFieldOrRaise<ShaderPropertySheet>(self);
        const int offset = sheet.FindMatrixOffset(PropertyBlockName(name));
        *value = offset >= 0 ? sheet.GetMatrixValue(offset) : Matrix4x4f::identity;
    }

    // A texture destroyed since it was set is no longer in the ID map: null.
    MonoObject* MaterialPropertyBlock_CUSTOM_GetTexture(MonoObject* self, int name)
    {
        CheckMainThread("GetTexture", GraphicsSite(__LINE__));
        const ShaderPropertySheet& sheet = IntPtrFieldOrRaise<ShaderPropertySheet>(self);
        const int offset = sheet.FindTextureOffset(PropertyBlockName(name));
        if (offset < 0)
            return nullptr;
        const TextureID id = sheet.GetTextureProperty(offset).texEnv.m_TextureID;
        if (id.m_ID == 0)
            return nullptr;
        return Scripting::ScriptingWrapperFor(Texture::FindTextureByID(id));
    }

    // The storage stays for refilling.
    void MaterialPropertyBlock_CUSTOM_Clear(MonoObject* self)
    {
        CheckMainThread("Clear", GraphicsSite(__LINE__));
        IntPtrFieldOrRaise<ShaderPropertySheet>(self).Clear(true);
    }

    const ICallEntry s_MaterialPropertyBlock_Icalls[] = {
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::InitBlock", MaterialPropertyBlock_CUSTOM_InitBlock),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::DestroyBlock", MaterialPropertyBlock_CUSTOM_DestroyBlock),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::get_isEmpty", MaterialPropertyBlock_Get_isEmpty),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::SetFloat", MaterialPropertyBlock_CUSTOM_SetFloat),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::INTERNAL_CALL_SetVector", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetVector),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColor", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColor),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::INTERNAL_CALL_SetMatrix", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetMatrix),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::SetTexture", MaterialPropertyBlock_CUSTOM_SetTexture),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::GetFloat", MaterialPropertyBlock_CUSTOM_GetFloat),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::INTERNAL_CALL_GetVector", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetVector),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::INTERNAL_CALL_GetMatrix", MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetMatrix),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::GetTexture", MaterialPropertyBlock_CUSTOM_GetTexture),
        NORVO_ICALL("NorvoEngine.MaterialPropertyBlock::Clear", MaterialPropertyBlock_CUSTOM_Clear),
    };
    static_assert(sizeof(s_MaterialPropertyBlock_Icalls) / sizeof(s_MaterialPropertyBlock_Icalls[0]) == 13, "the property block calls");
}

bindings::ICallGroup bindings::MaterialPropertyBlockICalls()
{
    return MakeICallGroup(s_MaterialPropertyBlock_Icalls);
}
