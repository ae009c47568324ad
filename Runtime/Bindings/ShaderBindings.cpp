// The calls of NorvoEngine.Shader, Material and ShaderVariantCollection:
// global keywords and properties of the shared pass context, material
// values, keywords and tags, script-made materials and variant collections,
// and the pass a script sets up for its immediate draws.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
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
        // The length is read for a real array alone, so null and an empty array both give an empty
        // list. Resizing also drops whatever out held before.
        const uint32_t count = array != nullptr ? scripting_array_length(array) : 0;
        out.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = ICallString(Scripting::GetScriptingArrayStringElementNoRefImpl(array, i)).AsUTF8();
    }

    // One unit name for the whole table: the thread checks use it through ShaderSite, and the
    // entries built from member functions take it directly.
    constexpr char kShaderUnit[] = NORVO_BINDINGS_UNIT("Shader");
    // The line is a parameter because __LINE__ has to be expanded in the calling function; written
    // here it would give the same line for all calls.
    BindingSite ShaderSite(int line)
    {
        return BindingSite{kShaderUnit, line};
    }

    typedef Prismal::FastPropertyName ShaderBindingsProperty;

    // Wraps an id that the script already holds. Nothing is looked up, so the id has to come from
    // PropertyToID.
    ShaderBindingsProperty ShaderBindingsPropertyOf(int id)
    {
        ShaderBindingsProperty name;
        name.index = id;
        return name;
    }

    // Uses the same conversion as PropertyToID, so a call by name and a call by id reach the same
    // property.
    ShaderBindingsProperty ShaderBindingsPropertyOf(MonoString* name)
    {
        return ShaderBindingsPropertyOf(ScriptingStringToProperty(ICallString(name)));
    }

    // The buffer a script compute buffer owns; 0 for none.
    ComputeBufferID ShaderBindingsBufferOf(MonoObject* buffer)
    {
        // Both a missing native buffer and an existing one end in an id, so callers pass the
        // result on without a check of their own.
        const ComputeBuffer* native = IntPtrFieldOf<ComputeBuffer>(buffer);
        return native != nullptr ? native->GetBufferID() : ComputeBufferID();
    }

    // The sheet belongs to the shared pass context, the same one that Material_CUSTOM_SetPass
    // hands to the material. A global set here is therefore in the context of later passes.
    ShaderPropertySheet& ShaderBindingsGlobals() { return g_SharedPassContext->properties; }

    // Enabling, disabling and querying all turn the name into an index here, so they agree on
    // which keyword is meant. The temporary string lives until Create has returned, which keeps
    // its c_str valid.
    int GlobalKeywordIndex(MonoString* keyword) { return keywords::Create(ICallString(keyword).AsUTF8().c_str()); }

    // Shader

    MonoObject* Shader_CUSTOM_Find(MonoString* name)
    {
        CheckMainThread("Find", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(GetScriptMapper().FindShader(ICallString(name).AsUTF8()));
    }

    // Asks the built-in resources by class and name, where Shader_CUSTOM_Find asks the script
    // mapper.
    MonoObject* Shader_CUSTOM_FindBuiltin(MonoString* name)
    {
        CheckMainThread("FindBuiltin", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(GetBuiltinResourceManager().GetResource(Shader::kClassID, ICallString(name).AsUTF8()));
    }

    // Acts on the keyword set of the shared context, not on a material;
    // Material_CUSTOM_EnableKeyword is the counterpart for a single material.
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

    // The index refers to the global set, so a keyword enabled on a material alone is not reported
    // by this call.
    unsigned char Shader_CUSTOM_IsKeywordEnabled(MonoString* keyword)
    {
        CheckMainThread("IsKeywordEnabled", ShaderSite(__LINE__));
        return ToBool(g_SharedPassContext->keywords.IsEnabled(GlobalKeywordIndex(keyword)));
    }

    // The limit is static and needs no shader object; the limit of a single shader is registered
    // straight from the member functions in the table below.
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
        // Two different absences meet here: a script object without a native shader raises, while
        // a shader without its run-time part goes on to the default.
        const Prismal::IntShader* runtime = InstanceOrRaise<Shader>(self).GetShader();
        return runtime != nullptr ? runtime->GetRenderQueue() : int(Prismal::IntShader::kDefaultRenderQueue);
    }

    int Shader_Get_Custom_PropDisableBatching(MonoObject* self)
    {
        CheckMainThread("get_disableBatching", ShaderSite(__LINE__));
        const Prismal::IntShader* runtime = InstanceOrRaise<Shader>(self).GetShader();
        // Without a run-time shader the answer is 0, as for a shader that reports 0 itself.
        return runtime != nullptr ? runtime->GetDisableBatching() : 0;
    }

    void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int id, const ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetGlobalColor", ShaderSite(__LINE__));
        // The colour is stored as a plain vector with r, g, b, a in x, y, z, w.
        ShaderBindingsGlobals().SetVector(ShaderBindingsPropertyOf(id), Vector4f(color->r, color->g, color->b, color->a), false);
    }

    void Shader_CUSTOM_SetGlobalFloat(int id, float value)
    {
        CheckMainThread("SetGlobalFloat", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetFloat(ShaderBindingsPropertyOf(id), value, false);
    }

    // NativeOf does not raise, so a null texture is handed on as null rather than stopping the
    // script.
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

    // Both names are ignored; the thread check is all that is left, and the entry remains so that
    // the script declaration still resolves.
    void Shader_CUSTOM_SetGlobalTextureMatrixName(MonoString*, MonoString*)
    {
        CheckMainThread("SetGlobalTextureMatrixName", ShaderSite(__LINE__));
    }

    // Takes the name itself rather than an id, so the lookup happens here on each call.
    void Shader_CUSTOM_SetGlobalBuffer(MonoString* name, MonoObject* buffer)
    {
        CheckMainThread("SetGlobalBuffer", ShaderSite(__LINE__));
        ShaderBindingsGlobals().SetComputeBuffer(ShaderBindingsPropertyOf(name), ShaderBindingsBufferOf(buffer));
    }

    // The number returned is what the calls taking an id expect. A script can ask once and reuse
    // it, which saves converting the string each time.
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

    // As in the other material calls, self is resolved first, and a script object without a native
    // material raises before anything is changed.
    void Material_CUSTOM_INTERNAL_CALL_SetColor(MonoObject* self, int id, const ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_SetColor", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetColor(ShaderBindingsPropertyOf(id), *color);
    }

    // The result goes through the pointer instead of the return value. If self raises, the
    // script's colour is left as it was.
    void Material_CUSTOM_INTERNAL_CALL_GetColor(MonoObject* self, int id, ColorRGBAf* color)
    {
        CheckMainThread("INTERNAL_CALL_GetColor", ShaderSite(__LINE__));
        *color = MaterialOrRaise(self).GetColor(ShaderBindingsPropertyOf(id));
    }

    // The two objects are treated differently: self must have a native material, while the texture
    // may be null.
    void Material_CUSTOM_SetTexture(MonoObject* self, int id, MonoObject* texture)
    {
        CheckMainThread("SetTexture", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetTexture(ShaderBindingsPropertyOf(id), NativeOf<Texture>(texture));
    }

    // The native texture is turned back into its script object before it is returned.
    MonoObject* Material_CUSTOM_GetTexture(MonoObject* self, int id)
    {
        CheckMainThread("GetTexture", ShaderSite(__LINE__));
        return Scripting::ScriptingWrapperFor(MaterialOrRaise(self).GetTexture(ShaderBindingsPropertyOf(id)));
    }

    // Scale and offset share one vector: x and y are the scale, z and w the offset. The two
    // setters below take it apart in the same way.
    void Material_CUSTOM_Internal_GetTextureScaleAndOffset(MonoObject* self, MonoString* name, Vector4f* value)
    {
        CheckMainThread("Internal_GetTextureScaleAndOffset", ShaderSite(__LINE__));
        // Resolved in a statement of its own, so a raise happens before the name is converted.
        Norvo::Material& material = MaterialOrRaise(self);
        *value = material.GetTextureScaleAndOffset(ShaderBindingsPropertyOf(name));
    }

    // The material stores scale and offset together, so changing one means reading both and
    // writing the other back. With (2, 3, 0, 0) stored and an offset of (0.5, 0.25), the result is
    // (2, 3, 0.5, 0.25).
    void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
    {
        CheckMainThread("INTERNAL_CALL_SetTextureOffset", ShaderSite(__LINE__));
        // The name becomes a plain index first, and the temporary string is gone before
        // MaterialOrRaise can raise and skip destructors.
        const ShaderBindingsProperty property = ShaderBindingsPropertyOf(name);
        Norvo::Material& material = MaterialOrRaise(self);
        const Vector4f current = material.GetTextureScaleAndOffset(property);
        material.SetTextureScaleAndOffset(property, Vector2f(current.x, current.y), *offset);
    }

    // Mirror of the offset setter: x and y are replaced, while z and w are read back and kept.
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

    // Like the colour getter, it writes the whole matrix through the pointer once self has been
    // resolved.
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
        // Converted before self is resolved, so no temporary string is alive if that raises.
        const ShaderBindingsProperty property = ShaderBindingsPropertyOf(name);
        MaterialOrRaise(self).SetComputeBuffer(property, ShaderBindingsBufferOf(buffer));
    }

    // The answer crosses to the script as one byte, which is why ToBool is used instead of
    // returning a C++ bool.
    unsigned char Material_CUSTOM_HasProperty(MonoObject* self, int id)
    {
        CheckMainThread("HasProperty", ShaderSite(__LINE__));
        return ToBool(MaterialOrRaise(self).HasProperty(ShaderBindingsPropertyOf(id)));
    }

    MonoString* Material_CUSTOM_GetTag(MonoObject* self, MonoString* tag, unsigned char allSubShaders, MonoString* defaultValue)
    {
        CheckMainThread("GetTag", ShaderSite(__LINE__));
        // The flag is turned round: a script value of 0 for allSubShaders arrives as true, and 1
        // as false. Self is evaluated before the arguments, so the strings do not exist yet if it
        // raises.
        const std::string value =
            MaterialOrRaise(self).GetTag(ICallString(tag).AsUTF8(), allSubShaders == 0, ICallString(defaultValue).AsUTF8());
        // The length is passed along, so the new string is built from the size and does not depend
        // on a terminator.
        return scripting_string_new(value.data(), uint32_t(value.size()));
    }

    void Material_CUSTOM_SetOverrideTag(MonoObject* self, MonoString* tag, MonoString* value)
    {
        CheckMainThread("SetOverrideTag", ShaderSite(__LINE__));
        MaterialOrRaise(self).SetOverrideTag(ICallString(tag).AsUTF8(), ICallString(value).AsUTF8());
    }

    // Mixes the properties of start and end into self. All three materials are resolved before the
    // writable sheet is requested, so a raise for any of them leaves self untouched.
    void Material_CUSTOM_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
    {
        CheckMainThread("Lerp", ShaderSite(__LINE__));
        Norvo::Material& from = MaterialOrRaise(start);
        Norvo::Material& to = MaterialOrRaise(end);
        Norvo::Material& material = MaterialOrRaise(self);
        // The writable sheet first: making it may replace the shared data
        // that start or end (when one of them is self) would hand out.
        ShaderPropertySheet& sheet = material.GetWritableProperties();
        // These references are taken after the writable sheet exists; taken earlier, they could
        // refer to data that has just been replaced.
        const ShaderPropertySheet& fromSheet = from.GetProperties();
        const ShaderPropertySheet& toSheet = to.GetProperties();
        // The factor is held to 0 to 1, so 1.5 gives the same as 1 and -0.5 the same as 0; there
        // is no extrapolation.
        sheet.LerpProperties(fromSheet, toSheet, std::clamp(t, 0.0f, 1.0f));
    }

    // Makes a pass current for the script's immediate draws and returns 1 when that worked. The
    // two early exits come before any shared state is written, so the shader and channels recorded
    // by an earlier call stay in place.
    unsigned char Material_CUSTOM_SetPass(MonoObject* self, int pass)
    {
        CheckMainThread("SetPass", ShaderSite(__LINE__));
        Norvo::Material& material = MaterialOrRaise(self);
        const int passCount = material.GetPassCount();
        // Valid passes run from 0 to passCount - 1. With two passes, both -1 and 2 are refused;
        // with none, every number is.
        if (pass < 0 || pass >= passCount)
        {
            ErrorStringObject(Format("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                                     material.GetName(), passCount),
                              &material);
            return 0;
        }
        // A pass that should not be rendered is no error: the script gets 0 and nothing is logged.
        if (!CheckShouldRenderPass(pass, material))
            return 0;
        // Recorded before the pass is applied, so it changes even when SetPassSlow gives no
        // channels.
        s_ScriptingCurrentShader = material.GetShaderPPtr();
        // The shared context brings in the global properties and keywords set through the Shader
        // calls above.
        const ChannelAssigns* channels = material.SetPassSlow(pass, *g_SharedPassContext, 0, true);
        // The channels are copied, so the record does not depend on how long the returned pointer
        // stays valid. Without a result an empty set replaces the old one, and draws cannot pick
        // up the channels of the previous pass.
        s_ScriptingCurrentChannels = channels != nullptr ? *channels : ChannelAssigns();
        return ToBool(channels != nullptr);
    }

    // A script-made material takes the script object that asked for it.
    void ConnectScriptMaterial(MonoObject* mono, Norvo::Material* material, bool applyDrawers)
    {
        // When no material could be made, the script object simply stays unconnected.
        if (material == nullptr)
            return;
        // The link is made before the drawers run, so the material already has its script object
        // by then.
        Scripting::ConnectScriptingWrapperToObject(mono, material);
        if (applyDrawers)
            material->ApplyMaterialPropertyDrawers();
    }

    void Material_CUSTOM_Internal_CreateWithString(MonoObject* mono, MonoString* contents)
    {
        CheckMainThread("Internal_CreateWithString", ShaderSite(__LINE__));
        // Held in a local because the creation call receives a raw pointer into this text.
        const std::string text = ICallString(contents).AsUTF8();
        ConnectScriptMaterial(mono, Norvo::Material::CreateMaterialFromString(text.c_str(), 0, true), true);
    }

    void Material_CUSTOM_Internal_CreateWithShader(MonoObject* mono, MonoObject* shader)
    {
        CheckMainThread("Internal_CreateWithShader", ShaderSite(__LINE__));
        // A missing shader raises here, before a material exists that would have to be cleaned up.
        Shader& source = InstanceOrRaise<Shader>(shader);
        ConnectScriptMaterial(mono, Norvo::Material::CreateMaterial(source, 0, true), true);
    }

    // Copies an existing material. This is the one creator that passes false for the drawers, so
    // the values taken from the original are not followed by the property drawers.
    void Material_CUSTOM_Internal_CreateWithMaterial(MonoObject* mono, MonoObject* source)
    {
        CheckMainThread("Internal_CreateWithMaterial", ShaderSite(__LINE__));
        const Norvo::Material& original = MaterialOrRaise(source);
        ConnectScriptMaterial(mono, Norvo::Material::CreateMaterial(original, 0, true), false);
    }

    // The source is examined before self: a null source logs an error and returns even if self has
    // no native material, and self can raise only when there is something to copy.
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

    // Takes the keyword by name and changes this material's own set; the shared context is not
    // touched.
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
        // The temporary string lasts until the whole expression is done, so the pointer from c_str
        // is valid during the query.
        return ToBool(MaterialOrRaise(self).IsKeywordEnabled(ICallString(keyword).AsUTF8().c_str()));
    }

    MonoArray* Material_Get_Custom_PropShaderKeywords(MonoObject* self)
    {
        CheckMainThread("get_shaderKeywords", ShaderSite(__LINE__));
        // Still holds no names when self is resolved, so a raise that skips its destructor loses
        // no strings.
        std::vector<std::string> names;
        MaterialOrRaise(self).GetShaderKeywordNames(names);
        return NewStringArray(names);
    }

    // Replaces the material's keywords by the given names. The array is converted before self is
    // resolved, which is why this uses NativeOf and frees the names by hand instead of calling
    // MaterialOrRaise.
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
        // A null array arrives here as an empty list.
        material->SetShaderKeywordNames(keywordNames);
    }

    // ShaderVariantCollection

    // The player compiles no variants ahead of a draw: nothing to check.
    void ShaderVariant_CUSTOM_Internal_CheckVariant(MonoObject*, int, MonoArray*)
    {
        CheckMainThread("Internal_CheckVariant", ShaderSite(__LINE__));
    }

    // Makes the native collection behind a new script object. The order is produce, reset,
    // connect, awake: AwakeFromLoad then sees an object that has its initial state and is already
    // tied to its script object.
    void ShaderVariantCollection_CUSTOM_Internal_Create(MonoObject* mono)
    {
        CheckMainThread("Internal_Create", ShaderSite(__LINE__));
        Object* collection = Object::Produce(ShaderVariantCollection::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        // Without a native object nothing is connected, and later calls on the script object raise
        // through CollectionOrRaise.
        if (collection == nullptr)
            return;
        collection->Reset();
        Scripting::ConnectScriptingWrapperToObject(mono, collection);
        collection->AwakeFromLoad(kAwakeCreatedByCode);
    }

    // Shared entry check of the collection calls written out here; it raises if the script object
    // has no native collection.
    ShaderVariantCollection& CollectionOrRaise(MonoObject* self) { return InstanceOrRaise<ShaderVariantCollection>(self); }

    // Counts the shaders and not their variants; two variants of one shader are a matter for
    // get_variantCount, which is registered separately.
    int ShaderVariantCollection_Get_Custom_PropShaderCount(MonoObject* self)
    {
        CheckMainThread("get_shaderCount", ShaderSite(__LINE__));
        return int(CollectionOrRaise(self).GetVariants().GetShaders().size());
    }

    // The keyword names of a variant call, read after self is resolved.
    struct VariantKeywordNames
    {
        // Converts the array at the point of declaration. An instance has to be declared after
        // CollectionOrRaise, because a raise would skip its destructor and lose the strings.
        explicit VariantKeywordNames(MonoArray* array) { StringScriptingToVector(array, names); }
        std::vector<std::string> names;
    };

    // Add, remove and contains share one course: check the thread, resolve self, read the
    // keywords, then ask the collection. The shader is passed through NativeOf, so a null one
    // reaches the collection, whose yes or no is returned.
    unsigned char ShaderVariantCollection_CUSTOM_AddInternal(MonoObject* self, MonoObject* shader, int passType, MonoArray* keywords)
    {
        CheckMainThread("AddInternal", ShaderSite(__LINE__));
        ShaderVariantCollection& collection = CollectionOrRaise(self);
        const VariantKeywordNames keywordNames(keywords);
        return ToBool(collection.AddVariant(NativeOf<Shader>(shader), passType, keywordNames.names));
    }

    // Takes the same three parts as AddInternal, since shader, pass type and keywords together
    // name a variant.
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
        // Held as const: the query cannot change the collection.
        const ShaderVariantCollection& collection = CollectionOrRaise(self);
        const VariantKeywordNames keywordNames(keywords);
        return ToBool(collection.ContainsVariant(NativeOf<Shader>(shader), passType, keywordNames.names));
    }
}

// Registers the whole table with the scripting runtime. The custom functions above carry their own
// thread check and conversions, while the Get, Set and Invoke entries are generated from a member
// function for calls that need nothing special.
void ExportShaderBindings()
{
    // A call is found by its full name: namespace, class, two colons, method, with a slash before
    // a nested class as in ShaderVariantCollection/ShaderVariant. The name must match the script
    // declaration letter for letter, and the native parameters must match it in order and size,
    // since the lookup goes by name.
    const ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Shader::Find", Shader_CUSTOM_Find),
        NORVO_ICALL("NorvoEngine.Shader::FindBuiltin", Shader_CUSTOM_FindBuiltin),
        NORVO_ICALL_OF_AT("NorvoEngine.Shader::get_isSupported", kShaderUnit, Get<&Shader::IsSupported>),
        NORVO_ICALL("NorvoEngine.Shader::EnableKeyword", Shader_CUSTOM_EnableKeyword),
        NORVO_ICALL("NorvoEngine.Shader::DisableKeyword", Shader_CUSTOM_DisableKeyword),
        NORVO_ICALL("NorvoEngine.Shader::IsKeywordEnabled", Shader_CUSTOM_IsKeywordEnabled),
        NORVO_ICALL_OF_AT("NorvoEngine.Shader::get_maximumLOD", kShaderUnit, Get<&Shader::GetMaximumShaderLOD>),
        NORVO_ICALL_OF_AT("NorvoEngine.Shader::set_maximumLOD", kShaderUnit, Set<&Shader::SetMaximumShaderLOD>),
        NORVO_ICALL("NorvoEngine.Shader::get_globalMaximumLOD", Shader_Get_Custom_PropGlobalMaximumLOD),
        NORVO_ICALL("NorvoEngine.Shader::set_globalMaximumLOD", Shader_Set_Custom_PropGlobalMaximumLOD),
        NORVO_ICALL("NorvoEngine.Shader::get_renderQueue", Shader_Get_Custom_PropRenderQueue),
        NORVO_ICALL("NorvoEngine.Shader::get_disableBatching", Shader_Get_Custom_PropDisableBatching),
        NORVO_ICALL("NorvoEngine.Shader::INTERNAL_CALL_SetGlobalColor", Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor),
        NORVO_ICALL("NorvoEngine.Shader::SetGlobalFloat", Shader_CUSTOM_SetGlobalFloat),
        NORVO_ICALL("NorvoEngine.Shader::SetGlobalTexture", Shader_CUSTOM_SetGlobalTexture),
        NORVO_ICALL("NorvoEngine.Shader::INTERNAL_CALL_SetGlobalMatrix", Shader_CUSTOM_INTERNAL_CALL_SetGlobalMatrix),
        NORVO_ICALL("NorvoEngine.Shader::SetGlobalTexGenMode", Shader_CUSTOM_SetGlobalTexGenMode),
        NORVO_ICALL("NorvoEngine.Shader::SetGlobalTextureMatrixName", Shader_CUSTOM_SetGlobalTextureMatrixName),
        NORVO_ICALL("NorvoEngine.Shader::SetGlobalBuffer", Shader_CUSTOM_SetGlobalBuffer),
        NORVO_ICALL("NorvoEngine.Shader::PropertyToID", Shader_CUSTOM_PropertyToID),
        NORVO_ICALL("NorvoEngine.Shader::WarmupAllShaders", Shader_CUSTOM_WarmupAllShaders),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::get_shader", kShaderUnit, Get<&Norvo::Material::GetShader>),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::set_shader", kShaderUnit, Set<&Norvo::Material::SetShader>),
        NORVO_ICALL("NorvoEngine.Material::INTERNAL_CALL_SetColor", Material_CUSTOM_INTERNAL_CALL_SetColor),
        NORVO_ICALL("NorvoEngine.Material::INTERNAL_CALL_GetColor", Material_CUSTOM_INTERNAL_CALL_GetColor),
        NORVO_ICALL("NorvoEngine.Material::SetTexture", Material_CUSTOM_SetTexture),
        NORVO_ICALL("NorvoEngine.Material::GetTexture", Material_CUSTOM_GetTexture),
        NORVO_ICALL("NorvoEngine.Material::Internal_GetTextureScaleAndOffset",
                    Material_CUSTOM_Internal_GetTextureScaleAndOffset),
        NORVO_ICALL("NorvoEngine.Material::INTERNAL_CALL_SetTextureOffset",
                    Material_CUSTOM_INTERNAL_CALL_SetTextureOffset),
        NORVO_ICALL("NorvoEngine.Material::INTERNAL_CALL_SetTextureScale",
                    Material_CUSTOM_INTERNAL_CALL_SetTextureScale),
        NORVO_ICALL("NorvoEngine.Material::INTERNAL_CALL_SetMatrix", Material_CUSTOM_INTERNAL_CALL_SetMatrix),
        NORVO_ICALL("NorvoEngine.Material::INTERNAL_CALL_GetMatrix", Material_CUSTOM_INTERNAL_CALL_GetMatrix),
        NORVO_ICALL("NorvoEngine.Material::SetFloat", Material_CUSTOM_SetFloat),
        NORVO_ICALL("NorvoEngine.Material::GetFloat", Material_CUSTOM_GetFloat),
        NORVO_ICALL("NorvoEngine.Material::SetBuffer", Material_CUSTOM_SetBuffer),
        NORVO_ICALL("NorvoEngine.Material::HasProperty", Material_CUSTOM_HasProperty),
        NORVO_ICALL("NorvoEngine.Material::GetTag", Material_CUSTOM_GetTag),
        NORVO_ICALL("NorvoEngine.Material::SetOverrideTag", Material_CUSTOM_SetOverrideTag),
        NORVO_ICALL("NorvoEngine.Material::Lerp", Material_CUSTOM_Lerp),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::get_passCount", kShaderUnit, Get<&Norvo::Material::GetPassCount>),
        NORVO_ICALL("NorvoEngine.Material::SetPass", Material_CUSTOM_SetPass),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::get_renderQueue", kShaderUnit,
                          Get<&Norvo::Material::GetActualRenderQueue>),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::set_renderQueue", kShaderUnit,
                          Set<&Norvo::Material::SetCustomRenderQueue>),
        NORVO_ICALL("NorvoEngine.Material::Internal_CreateWithString", Material_CUSTOM_Internal_CreateWithString),
        NORVO_ICALL("NorvoEngine.Material::Internal_CreateWithShader", Material_CUSTOM_Internal_CreateWithShader),
        NORVO_ICALL("NorvoEngine.Material::Internal_CreateWithMaterial", Material_CUSTOM_Internal_CreateWithMaterial),
        NORVO_ICALL("NorvoEngine.Material::CopyPropertiesFromMaterial", Material_CUSTOM_CopyPropertiesFromMaterial),
        NORVO_ICALL("NorvoEngine.Material::EnableKeyword", Material_CUSTOM_EnableKeyword),
        NORVO_ICALL("NorvoEngine.Material::DisableKeyword", Material_CUSTOM_DisableKeyword),
        NORVO_ICALL("NorvoEngine.Material::IsKeywordEnabled", Material_CUSTOM_IsKeywordEnabled),
        NORVO_ICALL("NorvoEngine.Material::get_shaderKeywords", Material_Get_Custom_PropShaderKeywords),
        NORVO_ICALL("NorvoEngine.Material::set_shaderKeywords", Material_Set_Custom_PropShaderKeywords),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::get_globalIlluminationFlags", kShaderUnit,
                          Get<&Norvo::Material::GetGlobalIlluminationFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.Material::set_globalIlluminationFlags", kShaderUnit,
                          Set<&Norvo::Material::SetGlobalIlluminationFlags>),
        NORVO_ICALL("NorvoEngine.ShaderVariantCollection/ShaderVariant::Internal_CheckVariant",
                    ShaderVariant_CUSTOM_Internal_CheckVariant),
        NORVO_ICALL("NorvoEngine.ShaderVariantCollection::Internal_Create",
                    ShaderVariantCollection_CUSTOM_Internal_Create),
        NORVO_ICALL("NorvoEngine.ShaderVariantCollection::get_shaderCount",
                    ShaderVariantCollection_Get_Custom_PropShaderCount),
        NORVO_ICALL_OF_AT("NorvoEngine.ShaderVariantCollection::get_variantCount", kShaderUnit,
                          Get<&ShaderVariantCollection::GetVariantCount>),
        NORVO_ICALL("NorvoEngine.ShaderVariantCollection::AddInternal", ShaderVariantCollection_CUSTOM_AddInternal),
        NORVO_ICALL("NorvoEngine.ShaderVariantCollection::RemoveInternal",
                    ShaderVariantCollection_CUSTOM_RemoveInternal),
        NORVO_ICALL("NorvoEngine.ShaderVariantCollection::ContainsInternal",
                    ShaderVariantCollection_CUSTOM_ContainsInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.ShaderVariantCollection::Clear", kShaderUnit,
                          Invoke<&ShaderVariantCollection::ClearVariants>),
        NORVO_ICALL_OF_AT("NorvoEngine.ShaderVariantCollection::get_isWarmedUp", kShaderUnit,
                          Get<&ShaderVariantCollection::IsWarmedUp>),
        NORVO_ICALL_OF_AT("NorvoEngine.ShaderVariantCollection::WarmUp", kShaderUnit,
                          Invoke<&ShaderVariantCollection::WarmupShaders>),
    };
    // Passes the array itself rather than a pointer and a count, so a new entry needs no number to
    // be updated.
    RegisterICalls(calls);
}
