// The calls of NorvoEngine.Shader, Material and ShaderVariantCollection:
// global keywords and properties of the shared pass context, material
// values, keywords and tags, script-made materials and variant collections,
// and the pass a script sets up for its immediate draws.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Camera/PassSelection.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/ScriptingStringToProperty.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ScriptingCurrentPass.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Warmup/ShaderVariantCollection.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace bindings;

namespace
{
    // Managed string array to engine strings; a null array is empty.
    void StringScriptingToVector(MonoArray* array, std::vector<std::string>& out)
    {
        const uint32_t count = array != nullptr ? scripting_array_length(array) : 0;
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = ICallString(Scripting::GetScriptingArrayStringElementNoRefImpl(array, i)).AsUTF8();
    }

    BindingSite ShaderSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Shader"), line}; }

    typedef Prismal::FastPropertyName ShaderBindingsProperty;

    ShaderBindingsProperty ShaderBindingsPropertyOf(int id)
    {
        ShaderBindingsProperty name;
        name.index = id;
        return name;
    }

    ShaderBindingsProperty ShaderBindingsPropertyOf(MonoString* name)
    {
        return ShaderBindingsPropertyOf(ScriptingStringToProperty(ICallString(name)));
    }

    // The buffer a script compute buffer owns; 0 for none.
    ComputeBufferID ShaderBindingsBufferOf(MonoObject* buffer)
    {
        const ComputeBuffer* native = IntPtrFieldOf<ComputeBuffer>(buffer);
        return native != nullptr ? native->GetBufferID() : ComputeBufferID();
    }

    ShaderPropertySheet& ShaderBindingsGlobals() { return g_SharedPassContext->properties; }

    int GlobalKeywordIndex(MonoString* keyword) { return keywords::Create(ICallString(keyword).AsUTF8().c_str()); }

    // Shader

    MonoObject* Shader_CUSTOM_Find(MonoString* name)
    {
        CheckMainThread("Find", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(GetScriptMapper().FindShader(ICallString(name).AsUTF8()));
    }

    MonoObject* Shader_CUSTOM_FindBuiltin(MonoString* name)
    {
        CheckMainThread("FindBuiltin", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(GetBuiltinResourceManager().GetResource(Shader::kClassID, ICallString(name).AsUTF8()));
    }

    unsigned char Shader_Get_Custom_PropIsSupported(MonoObject* self)
    {
        CheckMainThread("get_isSupported", ShaderSite(__LINE__));
        return ToBool(InstanceOrRaise<Shader>(self).IsSupported());
    }

    void Shader_CUSTOM_EnableKeyword(MonoString* keyword)
    {
        CheckMainThread("EnableKeyword", ShaderSite(__LINE__));
        g_SharedPassContext->keywords.Enable(GlobalKeywordIndex(keyword));
    }

    void Shader_CUSTOM_DisableKeyword(MonoString* keyword)
    {
        CheckMainThread("DisableKeyword", ShaderSite(__LINE__));
        g_SharedPassContext->keywords.Disable(GlobalKeywordIndex(keyword));
    }

    unsigned char Shader_CUSTOM_IsKeywordEnabled(MonoString* keyword)
    {
        CheckMainThread("IsKeywordEnabled", ShaderSite(__LINE__));
        return ToBool(g_SharedPassContext->keywords.IsEnabled(GlobalKeywordIndex(keyword)));
    }

    int Shader_Get_Custom_PropMaximumLOD(MonoObject* self)
    {
        CheckMainThread("get_maximumLOD", ShaderSite(__LINE__));
        return InstanceOrRaise<Shader>(self).GetMaximumShaderLOD();
    }

    void Shader_Set_Custom_PropMaximumLOD(MonoObject* self, int lod)
    {
        CheckMainThread("set_maximumLOD", ShaderSite(__LINE__));
        InstanceOrRaise<Shader>(self).SetMaximumShaderLOD(lod);
    }

    int Shader_Get_Custom_PropGlobalMaximumLOD()
    {
        CheckMainThread("get_globalMaximumLOD", ShaderSite(__LINE__));
        return Shader::GetGlobalMaximumShaderLOD();
    }

    void Shader_Set_Custom_PropGlobalMaximumLOD(int lod)
    {
        CheckMainThread("set_globalMaximumLOD", ShaderSite(__LINE__));
        Shader::SetGlobalMaximumShaderLOD(lod);
    }

    // A shader between parses has no run-time shader: the defaults then.
    int Shader_Get_Custom_PropRenderQueue(MonoObject* self)
    {
        CheckMainThread("get_renderQueue", ShaderSite(__LINE__));
        const Prismal::IntShader* runtime = InstanceOrRaise<Shader>(self).GetShader();
        return runtime != nullptr ? runtime->GetRenderQueue() : int(Prismal::IntShader::kDefaultRenderQueue);
    }

    int Shader_Get_Custom_PropDisableBatching(MonoObject* self)
    {
        CheckMainThread("get_disableBatching", ShaderSite(__LINE__));
        const Prismal::IntShader* runtime = InstanceOrRaise<Shader>(self).GetShader();
        return runtime != nullptr ? runtime->GetDisableBatching() : 0;
    }

    void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int id, const ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetGlobalColor", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetVector(ShaderBindingsPropertyOf(id), Vector4f(color->r, color->g, color->b, color->a), false);
    }

    void Shader_CUSTOM_SetGlobalFloat(int id, float value)
    {
        CheckMainThread("SetGlobalFloat", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetFloat(ShaderBindingsPropertyOf(id), value, false);
    }

    void Shader_CUSTOM_SetGlobalTexture(int id, MonoObject* texture)
    {
        CheckMainThread("SetGlobalTexture", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetTexture(ShaderBindingsPropertyOf(id), NativeOf<Texture>(texture));
    }

    void Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix(int id, const Matrix4x4f* matrix)
    {
        CheckMainThread("INTERNAL_CALL_SetGlobalMatrix", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetMatrix(ShaderBindingsPropertyOf(id), *matrix);
    }

    // Fixed-function texture generation is gone: accepted and ignored.
    void Shader_CUSTOM_SetGlobalTexGenMode(MonoString*, int) { CheckMainThread("SetGlobalTexGenMode", ShaderSite(__LINE__)); }

    void Shader_CUSTOM_SetGlobalTextureMatrixName(MonoString*, MonoString*)
    {
        CheckMainThread("SetGlobalTextureMatrixName", ShaderSite(__LINE__));
    }

    void Shader_CUSTOM_SetGlobalBuffer(MonoString* name, MonoObject* buffer)
    {
        CheckMainThread("SetGlobalBuffer", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetComputeBuffer(ShaderBindingsPropertyOf(name), ShaderBindingsBufferOf(buffer));
    }

    int Shader_CUSTOM_PropertyToID(MonoString* name)
    {
        CheckMainThread("PropertyToID", ShaderSite(__LINE__));
        return ScriptingStringToProperty(ICallString(name));
    }

    void Shader_CUSTOM_WarmupAllShaders()
    {
        CheckMainThread("WarmupAllShaders", ShaderSite(__LINE__));
        ShaderVariantCollection::WarmupAllShaders();
    }

    // Material

    Norvo::Material& MaterialOrRaise(MonoObject* self) { return InstanceOrRaise<Norvo::Material>(self); }

    MonoObject* Material_Get_Custom_PropShader(MonoObject* self)
    {
        CheckMainThread("get_shader", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(MaterialOrRaise(self).GetShader());
    }

    void Material_Set_Custom_PropShader(MonoObject* self, MonoObject* shader)
    {
        CheckMainThread("set_shader", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetShader(NativeOf<Shader>(shader));
    }

    void Material_CUSTOM_INTERNAL_CALL_SetColor(MonoObject* self, int id, const ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetColor", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetColor(ShaderBindingsPropertyOf(id), *color);
    }

    void Material_CUSTOM_INTERNAL_CALL_GetColor(MonoObject* self, int id, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_GetColor", ShaderSite(__LINE__));
        *color = MaterialOrRaise(self).GetColor(ShaderBindingsPropertyOf(id));
    }

    void Material_CUSTOM_SetTexture(MonoObject* self, int id, MonoObject* texture)
    {
        CheckMainThread("SetTexture", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetTexture(ShaderBindingsPropertyOf(id), NativeOf<Texture>(texture));
    }

    MonoObject* Material_CUSTOM_GetTexture(MonoObject* self, int id)
    {
        CheckMainThread("GetTexture", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(MaterialOrRaise(self).GetTexture(ShaderBindingsPropertyOf(id)));
    }

    void Material_CUSTOM_Internal_GetTextureScaleAndOffset(MonoObject* self, MonoString* name, Vector4f* value)
    {
        CheckMainThread("Internal_GetTextureScaleAndOffset", ShaderSite(__LINE__));
        Norvo::Material& material = MaterialOrRaise(self);
        *value = material.GetTextureScaleAndOffset(ShaderBindingsPropertyOf(name));
    }

    void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
    {
        CheckMainThread("INTERNAL_CALL_SetTextureOffset", ShaderSite(__LINE__));
        const ShaderBindingsProperty property = ShaderBindingsPropertyOf(name);
        Norvo::Material& material = MaterialOrRaise(self);
        const Vector4f current = material.GetTextureScaleAndOffset(property);
        material.SetTextureScaleAndOffset(property, Vector2f(current.x, current.y), *offset);
    }

    void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
    {
        CheckMainThread("INTERNAL_CALL_SetTextureScale", ShaderSite(__LINE__));
        const ShaderBindingsProperty property = ShaderBindingsPropertyOf(name);
        Norvo::Material& material = MaterialOrRaise(self);
        const Vector4f current = material.GetTextureScaleAndOffset(property);
        material.SetTextureScaleAndOffset(property, *scale, Vector2f(current.z, current.w));
    }

    void Material_CUSTOM_INTERNAL_CALL_SetMatrix(MonoObject* self, int id, const Matrix4x4f* matrix)
    {
        CheckMainThread("INTERNAL_CALL_SetMatrix", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetMatrix(ShaderBindingsPropertyOf(id), *matrix);
    }

    void Material_CUSTOM_INTERNAL_CALL_GetMatrix(MonoObject* self, int id, Matrix4x4f* matrix)
    {
        CheckMainThread("INTERNAL_CALL_GetMatrix", ShaderSite(__LINE__));
        *matrix = MaterialOrRaise(self).GetMatrix(ShaderBindingsPropertyOf(id));
    }

    void Material_CUSTOM_SetFloat(MonoObject* self, int id, float value)
    {
        CheckMainThread("SetFloat", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetFloat(ShaderBindingsPropertyOf(id), value);
    }

    float Material_CUSTOM_GetFloat(MonoObject* self, int id)
    {
        CheckMainThread("GetFloat", ShaderSite(__LINE__));
        return MaterialOrRaise(self).GetFloat(ShaderBindingsPropertyOf(id));
    }

    void Material_CUSTOM_SetBuffer(MonoObject* self, MonoString* name, MonoObject* buffer)
    {
        CheckMainThread("SetBuffer", ShaderSite(__LINE__));
        const ShaderBindingsProperty property = ShaderBindingsPropertyOf(name);
        MaterialOrRaise(self).SetComputeBuffer(property, ShaderBindingsBufferOf(buffer));
    }

    unsigned char Material_CUSTOM_HasProperty(MonoObject* self, int id)
    {
        CheckMainThread("HasProperty", ShaderSite(__LINE__));
        return ToBool(MaterialOrRaise(self).HasProperty(ShaderBindingsPropertyOf(id)));
    }

    MonoString* Material_CUSTOM_GetTag(MonoObject* self, MonoString* tag, unsigned char allSubShaders, MonoString* defaultValue)
    {
        CheckMainThread("GetTag", ShaderSite(__LINE__));
        const std::string value =
            MaterialOrRaise(self).GetTag(ICallString(tag).AsUTF8(), allSubShaders == 0, ICallString(defaultValue).AsUTF8());
        return scripting_string_new(value.data(), uint32_t(value.size()));
    }

    void Material_CUSTOM_SetOverrideTag(MonoObject* self, MonoString* tag, MonoString* value)
    {
        CheckMainThread("SetOverrideTag", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetOverrideTag(ICallString(tag).AsUTF8(), ICallString(value).AsUTF8());
    }

    void Material_CUSTOM_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
    {
        CheckMainThread("Lerp", ShaderSite(__LINE__));
        Norvo::Material& from = MaterialOrRaise(start);
        Norvo::Material& to = MaterialOrRaise(end);
        Norvo::Material& material = MaterialOrRaise(self);
        // The writable sheet first: making it may replace the shared data
        // that start or end (when one of them is self) would hand out.
        ShaderPropertySheet& sheet = material.GetWritableProperties();
        const ShaderPropertySheet& fromSheet = from.GetProperties();
        const ShaderPropertySheet& toSheet = to.GetProperties();
        sheet.LerpProperties(fromSheet, toSheet, std::clamp(t, 0.0f, 1.0f));
    }

    int Material_Get_Custom_PropPassCount(MonoObject* self)
    {
        CheckMainThread("get_passCount", ShaderSite(__LINE__));
        return MaterialOrRaise(self).GetPassCount();
    }

    unsigned char Material_CUSTOM_SetPass(MonoObject* self, int pass)
    {
        CheckMainThread("SetPass", ShaderSite(__LINE__));
        Norvo::Material& material = MaterialOrRaise(self);
        const int passCount = material.GetPassCount();
        if (pass < 0 || pass >= passCount)
        {
            ErrorStringObject(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                                     material.GetName(), passCount),
                              &material);
            return 0;
        }
        if (!CheckShouldRenderPass(pass, material))
            return 0;
        s_ScriptingCurrentShader = material.GetShaderPPtr();
        const ChannelAssigns* channels = material.SetPassSlow(pass, *g_SharedPassContext, 0, true);
        s_ScriptingCurrentChannels = channels != nullptr ? *channels : ChannelAssigns();
        return ToBool(channels != nullptr);
    }

    int Material_Get_Custom_PropRenderQueue(MonoObject* self)
    {
        CheckMainThread("get_renderQueue", ShaderSite(__LINE__));
        return MaterialOrRaise(self).GetActualRenderQueue();
    }

    void Material_Set_Custom_PropRenderQueue(MonoObject* self, int queue)
    {
        CheckMainThread("set_renderQueue", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetCustomRenderQueue(queue);
    }

    // A script-made material takes the script object that asked for it.
    void ConnectScriptMaterial(MonoObject* mono, Norvo::Material* material, bool applyDrawers)
    {
        if (material == nullptr)
            return;
        Scripting::ConnectScriptingWrapperToObject(mono, material);
        if (applyDrawers)
            material->ApplyMaterialPropertyDrawers();
    }

    void Material_CUSTOM_Internal_CreateWithString(MonoObject* mono, MonoString* contents)
    {
        CheckMainThread("Internal_CreateWithString", ShaderSite(__LINE__));
        const std::string text = ICallString(contents).AsUTF8();
        ConnectScriptMaterial(mono, Norvo::Material::CreateMaterialFromString(text.c_str(), 0, true), true);
    }

    void Material_CUSTOM_Internal_CreateWithShader(MonoObject* mono, MonoObject* shader)
    {
        CheckMainThread("Internal_CreateWithShader", ShaderSite(__LINE__));
        Shader& source = InstanceOrRaise<Shader>(shader);
        ConnectScriptMaterial(mono, Norvo::Material::CreateMaterial(source, 0, true), true);
    }

    void Material_CUSTOM_Internal_CreateWithMaterial(MonoObject* mono, MonoObject* source)
    {
        CheckMainThread("Internal_CreateWithMaterial", ShaderSite(__LINE__));
        const Norvo::Material& original = MaterialOrRaise(source);
        ConnectScriptMaterial(mono, Norvo::Material::CreateMaterial(original, 0, true), false);
    }

    void Material_CUSTOM_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* source)
    {
        CheckMainThread("CopyPropertiesFromMaterial", ShaderSite(__LINE__));
        Norvo::Material* original = NativeOf<Norvo::Material>(source);
        if (original == nullptr)
        {
            ErrorString("Trying to copy properties from null material.");
            return;
        }
        MaterialOrRaise(self).CopyPropertiesFromMaterial(*original);
    }

    void Material_CUSTOM_EnableKeyword(MonoObject* self, MonoString* keyword)
    {
        CheckMainThread("EnableKeyword", ShaderSite(__LINE__));
        MaterialOrRaise(self).EnableKeyword(ICallString(keyword).AsUTF8());
    }

    void Material_CUSTOM_DisableKeyword(MonoObject* self, MonoString* keyword)
    {
        CheckMainThread("DisableKeyword", ShaderSite(__LINE__));
        MaterialOrRaise(self).DisableKeyword(ICallString(keyword).AsUTF8());
    }

    unsigned char Material_CUSTOM_IsKeywordEnabled(MonoObject* self, MonoString* keyword)
    {
        CheckMainThread("IsKeywordEnabled", ShaderSite(__LINE__));
        return ToBool(MaterialOrRaise(self).IsKeywordEnabled(ICallString(keyword).AsUTF8().c_str()));
    }

    MonoArray* Material_Get_Custom_PropShaderKeywords(MonoObject* self)
    {
        CheckMainThread("get_shaderKeywords", ShaderSite(__LINE__));
        std::vector<std::string> names;
        MaterialOrRaise(self).GetShaderKeywordNames(names);
        return NewStringArray(names);
    }

    void Material_Set_Custom_PropShaderKeywords(MonoObject* self, MonoArray* names)
    {
        CheckMainThread("set_shaderKeywords", ShaderSite(__LINE__));
        std::vector<std::string> keywordNames;
        StringScriptingToVector(names, keywordNames);
        Norvo::Material* material = NativeOf<Norvo::Material>(self);
        if (material == nullptr)
        {
            // The raise skips destructors: the names go first.
            std::vector<std::string>().swap(keywordNames);
            Scripting::RaiseNullExceptionObject(self);
        }
        material->SetShaderKeywordNames(keywordNames);
    }

    int Material_Get_Custom_PropGlobalIlluminationFlags(MonoObject* self)
    {
        CheckMainThread("get_globalIlluminationFlags", ShaderSite(__LINE__));
        return int(MaterialOrRaise(self).GetGlobalIlluminationFlags());
    }

    void Material_Set_Custom_PropGlobalIlluminationFlags(MonoObject* self, int flags)
    {
        CheckMainThread("set_globalIlluminationFlags", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetGlobalIlluminationFlags(uint32_t(flags));
    }

    // ShaderVariantCollection

    // The player compiles no variants ahead of a draw: nothing to check.
    void ShaderVariant_CUSTOM_Internal_CheckVariant(MonoObject*, int, MonoArray*)
    {
        CheckMainThread("Internal_CheckVariant", ShaderSite(__LINE__));
    }

    void ShaderVariantCollection_CUSTOM_Internal_Create(MonoObject* mono)
    {
        CheckMainThread("Internal_Create", ShaderSite(__LINE__));
        Object* collection = Object::Produce(ShaderVariantCollection::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        if (collection == nullptr)
            return;
        collection->Reset();
        Scripting::ConnectScriptingWrapperToObject(mono, collection);
        collection->AwakeFromLoad(kAwakeCreatedByCode);
    }

    ShaderVariantCollection& CollectionOrRaise(MonoObject* self) { return InstanceOrRaise<ShaderVariantCollection>(self); }

    int ShaderVariantCollection_Get_Custom_PropShaderCount(MonoObject* self)
    {
        CheckMainThread("get_shaderCount", ShaderSite(__LINE__));
        return int(CollectionOrRaise(self).GetVariants().GetShaders().size());
    }

    int ShaderVariantCollection_Get_Custom_PropVariantCount(MonoObject* self)
    {
        CheckMainThread("get_variantCount", ShaderSite(__LINE__));
        return CollectionOrRaise(self).GetVariantCount();
    }

    // The keyword names of a variant call, read after self is resolved.
    struct VariantKeywordNames
    {
        explicit VariantKeywordNames(MonoArray* array) { StringScriptingToVector(array, names); }
        std::vector<std::string> names;
    };

    unsigned char ShaderVariantCollection_CUSTOM_AddInternal(MonoObject* self, MonoObject* shader, int passType, MonoArray* keywords)
    {
        CheckMainThread("AddInternal", ShaderSite(__LINE__));
        ShaderVariantCollection& collection = CollectionOrRaise(self);
        const VariantKeywordNames keywordNames(keywords);
        return ToBool(collection.AddVariant(NativeOf<Shader>(shader), passType, keywordNames.names));
    }

    unsigned char ShaderVariantCollection_CUSTOM_RemoveInternal(MonoObject* self, MonoObject* shader, int passType, MonoArray* keywords)
    {
        CheckMainThread("RemoveInternal", ShaderSite(__LINE__));
        ShaderVariantCollection& collection = CollectionOrRaise(self);
        const VariantKeywordNames keywordNames(keywords);
        return ToBool(collection.RemoveVariant(NativeOf<Shader>(shader), passType, keywordNames.names));
    }

    unsigned char ShaderVariantCollection_CUSTOM_ContainsInternal(MonoObject* self, MonoObject* shader, int passType, MonoArray* keywords)
    {
        CheckMainThread("ContainsInternal", ShaderSite(__LINE__));
        const ShaderVariantCollection& collection = CollectionOrRaise(self);
        const VariantKeywordNames keywordNames(keywords);
        return ToBool(collection.ContainsVariant(NativeOf<Shader>(shader), passType, keywordNames.names));
    }

    void ShaderVariantCollection_CUSTOM_Clear(MonoObject* self)
    {
        CheckMainThread("Clear", ShaderSite(__LINE__));
        CollectionOrRaise(self).ClearVariants();
    }

    unsigned char ShaderVariantCollection_Get_Custom_PropIsWarmedUp(MonoObject* self)
    {
        CheckMainThread("get_isWarmedUp", ShaderSite(__LINE__));
        return ToBool(CollectionOrRaise(self).IsWarmedUp());
    }

    void ShaderVariantCollection_CUSTOM_WarmUp(MonoObject* self)
    {
        CheckMainThread("WarmUp", ShaderSite(__LINE__));
        CollectionOrRaise(self).WarmupShaders();
    }
}

static const char* const s_Shader_IcallNames[] = {
    "NorvoEngine.Shader::Find",
    "NorvoEngine.Shader::FindBuiltin",
    "NorvoEngine.Shader::get_isSupported",
    "NorvoEngine.Shader::EnableKeyword",
    "NorvoEngine.Shader::DisableKeyword",
    "NorvoEngine.Shader::IsKeywordEnabled",
    "NorvoEngine.Shader::get_maximumLOD",
    "NorvoEngine.Shader::set_maximumLOD",
    "NorvoEngine.Shader::get_globalMaximumLOD",
    "NorvoEngine.Shader::set_globalMaximumLOD",
    "NorvoEngine.Shader::get_renderQueue",
    "NorvoEngine.Shader::get_disableBatching",
    "NorvoEngine.Shader::INTERNAL_CALL_SetGlobalColor",
    "NorvoEngine.Shader::SetGlobalFloat",
    "NorvoEngine.Shader::SetGlobalTexture",
    "NorvoEngine.Shader::INTERNAL_CALL_SetGlobalMatrix",
    "NorvoEngine.Shader::SetGlobalTexGenMode",
    "NorvoEngine.Shader::SetGlobalTextureMatrixName",
    "NorvoEngine.Shader::SetGlobalBuffer",
    "NorvoEngine.Shader::PropertyToID",
    "NorvoEngine.Shader::WarmupAllShaders",
    "NorvoEngine.Material::get_shader",
    "NorvoEngine.Material::set_shader",
    "NorvoEngine.Material::INTERNAL_CALL_SetColor",
    "NorvoEngine.Material::INTERNAL_CALL_GetColor",
    "NorvoEngine.Material::SetTexture",
    "NorvoEngine.Material::GetTexture",
    "NorvoEngine.Material::Internal_GetTextureScaleAndOffset",
    "NorvoEngine.Material::INTERNAL_CALL_SetTextureOffset",
    "NorvoEngine.Material::INTERNAL_CALL_SetTextureScale",
    "NorvoEngine.Material::INTERNAL_CALL_SetMatrix",
    "NorvoEngine.Material::INTERNAL_CALL_GetMatrix",
    "NorvoEngine.Material::SetFloat",
    "NorvoEngine.Material::GetFloat",
    "NorvoEngine.Material::SetBuffer",
    "NorvoEngine.Material::HasProperty",
    "NorvoEngine.Material::GetTag",
    "NorvoEngine.Material::SetOverrideTag",
    "NorvoEngine.Material::Lerp",
    "NorvoEngine.Material::get_passCount",
    "NorvoEngine.Material::SetPass",
    "NorvoEngine.Material::get_renderQueue",
    "NorvoEngine.Material::set_renderQueue",
    "NorvoEngine.Material::Internal_CreateWithString",
    "NorvoEngine.Material::Internal_CreateWithShader",
    "NorvoEngine.Material::Internal_CreateWithMaterial",
    "NorvoEngine.Material::CopyPropertiesFromMaterial",
    "NorvoEngine.Material::EnableKeyword",
    "NorvoEngine.Material::DisableKeyword",
    "NorvoEngine.Material::IsKeywordEnabled",
    "NorvoEngine.Material::get_shaderKeywords",
    "NorvoEngine.Material::set_shaderKeywords",
    "NorvoEngine.Material::get_globalIlluminationFlags",
    "NorvoEngine.Material::set_globalIlluminationFlags",
    "NorvoEngine.ShaderVariantCollection/ShaderVariant::Internal_CheckVariant",
    "NorvoEngine.ShaderVariantCollection::Internal_Create",
    "NorvoEngine.ShaderVariantCollection::get_shaderCount",
    "NorvoEngine.ShaderVariantCollection::get_variantCount",
    "NorvoEngine.ShaderVariantCollection::AddInternal",
    "NorvoEngine.ShaderVariantCollection::RemoveInternal",
    "NorvoEngine.ShaderVariantCollection::ContainsInternal",
    "NorvoEngine.ShaderVariantCollection::Clear",
    "NorvoEngine.ShaderVariantCollection::get_isWarmedUp",
    "NorvoEngine.ShaderVariantCollection::WarmUp",
    nullptr,
};

#define SHADER_ICALL(function) reinterpret_cast<const void*>(&function)
static const void* const s_Shader_IcallFuncs[] = {
    SHADER_ICALL(Shader_CUSTOM_Find),
    SHADER_ICALL(Shader_CUSTOM_FindBuiltin),
    SHADER_ICALL(Shader_Get_Custom_PropIsSupported),
    SHADER_ICALL(Shader_CUSTOM_EnableKeyword),
    SHADER_ICALL(Shader_CUSTOM_DisableKeyword),
    SHADER_ICALL(Shader_CUSTOM_IsKeywordEnabled),
    SHADER_ICALL(Shader_Get_Custom_PropMaximumLOD),
    SHADER_ICALL(Shader_Set_Custom_PropMaximumLOD),
    SHADER_ICALL(Shader_Get_Custom_PropGlobalMaximumLOD),
    SHADER_ICALL(Shader_Set_Custom_PropGlobalMaximumLOD),
    SHADER_ICALL(Shader_Get_Custom_PropRenderQueue),
    SHADER_ICALL(Shader_Get_Custom_PropDisableBatching),
    SHADER_ICALL(Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor),
    SHADER_ICALL(Shader_CUSTOM_SetGlobalFloat),
    SHADER_ICALL(Shader_CUSTOM_SetGlobalTexture),
    SHADER_ICALL(Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix),
    SHADER_ICALL(Shader_CUSTOM_SetGlobalTexGenMode),
    SHADER_ICALL(Shader_CUSTOM_SetGlobalTextureMatrixName),
    SHADER_ICALL(Shader_CUSTOM_SetGlobalBuffer),
    SHADER_ICALL(Shader_CUSTOM_PropertyToID),
    SHADER_ICALL(Shader_CUSTOM_WarmupAllShaders),
    SHADER_ICALL(Material_Get_Custom_PropShader),
    SHADER_ICALL(Material_Set_Custom_PropShader),
    SHADER_ICALL(Material_CUSTOM_INTERNAL_CALL_SetColor),
    SHADER_ICALL(Material_CUSTOM_INTERNAL_CALL_GetColor),
    SHADER_ICALL(Material_CUSTOM_SetTexture),
    SHADER_ICALL(Material_CUSTOM_GetTexture),
    SHADER_ICALL(Material_CUSTOM_Internal_GetTextureScaleAndOffset),
    SHADER_ICALL(Material_CUSTOM_INTERNAL_CALL_SetTextureOffset),
    SHADER_ICALL(Material_CUSTOM_INTERNAL_CALL_SetTextureScale),
    SHADER_ICALL(Material_CUSTOM_INTERNAL_CALL_SetMatrix),
    SHADER_ICALL(Material_CUSTOM_INTERNAL_CALL_GetMatrix),
    SHADER_ICALL(Material_CUSTOM_SetFloat),
    SHADER_ICALL(Material_CUSTOM_GetFloat),
    SHADER_ICALL(Material_CUSTOM_SetBuffer),
    SHADER_ICALL(Material_CUSTOM_HasProperty),
    SHADER_ICALL(Material_CUSTOM_GetTag),
    SHADER_ICALL(Material_CUSTOM_SetOverrideTag),
    SHADER_ICALL(Material_CUSTOM_Lerp),
    SHADER_ICALL(Material_Get_Custom_PropPassCount),
    SHADER_ICALL(Material_CUSTOM_SetPass),
    SHADER_ICALL(Material_Get_Custom_PropRenderQueue),
    SHADER_ICALL(Material_Set_Custom_PropRenderQueue),
    SHADER_ICALL(Material_CUSTOM_Internal_CreateWithString),
    SHADER_ICALL(Material_CUSTOM_Internal_CreateWithShader),
    SHADER_ICALL(Material_CUSTOM_Internal_CreateWithMaterial),
    SHADER_ICALL(Material_CUSTOM_CopyPropertiesFromMaterial),
    SHADER_ICALL(Material_CUSTOM_EnableKeyword),
    SHADER_ICALL(Material_CUSTOM_DisableKeyword),
    SHADER_ICALL(Material_CUSTOM_IsKeywordEnabled),
    SHADER_ICALL(Material_Get_Custom_PropShaderKeywords),
    SHADER_ICALL(Material_Set_Custom_PropShaderKeywords),
    SHADER_ICALL(Material_Get_Custom_PropGlobalIlluminationFlags),
    SHADER_ICALL(Material_Set_Custom_PropGlobalIlluminationFlags),
    SHADER_ICALL(ShaderVariant_CUSTOM_Internal_CheckVariant),
    SHADER_ICALL(ShaderVariantCollection_CUSTOM_Internal_Create),
    SHADER_ICALL(ShaderVariantCollection_Get_Custom_PropShaderCount),
    SHADER_ICALL(ShaderVariantCollection_Get_Custom_PropVariantCount),
    SHADER_ICALL(ShaderVariantCollection_CUSTOM_AddInternal),
    SHADER_ICALL(ShaderVariantCollection_CUSTOM_RemoveInternal),
    SHADER_ICALL(ShaderVariantCollection_CUSTOM_ContainsInternal),
    SHADER_ICALL(ShaderVariantCollection_CUSTOM_Clear),
    SHADER_ICALL(ShaderVariantCollection_Get_Custom_PropIsWarmedUp),
    SHADER_ICALL(ShaderVariantCollection_CUSTOM_WarmUp),
};
#undef SHADER_ICALL

static_assert(sizeof(s_Shader_IcallNames) / sizeof(s_Shader_IcallNames[0]) == 65, "64 names and the closing null");
static_assert(sizeof(s_Shader_IcallFuncs) / sizeof(s_Shader_IcallFuncs[0]) == 64, "one function per name");

void ExportShaderBindings()
{
    for (int i = 0; s_Shader_IcallNames[i] != nullptr; ++i)
        scripting_add_internal_call(s_Shader_IcallNames[i], s_Shader_IcallFuncs[i]);
}
