/*
 * Creates, resets, copies, instances and serializes materials, keeping the saved values, the
 * shared run-time record and the cached passes in step. Creation runs Reset and then
 * AwakeFromLoad; the CreateMaterial overloads then put a shader in place and build the run-time
 * sheet again. Several materials may hold one record, so writes to it go through
 * WritableSharedData, while code that only looks at the pointer tests it for null first.
 * InitializeClass sets up the global list and the hooks that the pass caches depend on, and
 * CleanupClass takes both down.
 */
#include "Runtime/Shaders/Material/Material.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Norvo
{
    Material::MaterialList* Material::s_AllCachedMaterials = nullptr;
    Material* Material::s_DefaultMaterial = nullptr;
    Material* Material::s_DefaultDiffuseMaterial = nullptr;

    namespace
    {
        const int kDefaultMaterialHideFlags = 61;
        // With no run-time shader at all, materials draw in the geometry queue.
        const int kFallbackRenderQueue = 2000;
    }

    // The node carries a pointer back to its material, which lets a walk over the global list
    // reach the material. Construction joins no list.
    Material::Material(MemLabelId label, ObjectCreationMode mode)
        : NamedObject(label, mode), m_CachedPassKeys(kMemDynamicArray), m_CachedPasses(kMemDynamicArray), m_CachedMaterialsNode(this)
    {
    }

    Material::~Material()
    {
        ThreadedCleanup();
    }

    void Material::RegisterClass()
    {
        RegisterObjectClass<Material>(kClassConcrete);
    }

    void Material::InitializeClass()
    {
        // A repeated call keeps the list that materials may already be linked into.
        if (s_AllCachedMaterials == nullptr)
            s_AllCachedMaterials = NORVO_NEW(MaterialList, kMemShader)();
        gResetMaterialsCachedPassesHook.Install(&Material::ResetAllMaterialsCachedPasses);
        Prismal::gStateBlockReusedHook.Install(&Material::ResetAllMaterialsCachedPasses);
    }

    void Material::CleanupClass()
    {
        // The hooks go first, so neither can start a reset that walks the list once it is deleted
        // below.
        gResetMaterialsCachedPassesHook.Install(nullptr);
        Prismal::gStateBlockReusedHook.Install(nullptr);
        s_DefaultMaterial = nullptr;
        s_DefaultDiffuseMaterial = nullptr;
        if (s_AllCachedMaterials != nullptr)
        {
            // The nodes are members of the materials, not of the list, so the list is emptied
            // before it is deleted.
            s_AllCachedMaterials->clear();
            NORVO_DELETE(s_AllCachedMaterials, kMemShader);
            s_AllCachedMaterials = nullptr;
        }
    }

    // Drops the shared record, the list membership and the static pointers to this material.
    // ThreadedCleanup repeats the first two; the pointer is nulled and the node tested in both, so
    // running one after the other releases the reference once. Nulling the statics makes the next
    // GetDefault or GetDefaultDiffuseMaterial build a new material instead of returning a dead
    // one.
    void Material::MainThreadCleanup()
    {
        if (m_SharedMaterialData != nullptr)
        {
            m_SharedMaterialData->Release();
            m_SharedMaterialData = nullptr;
        }
        if (m_CachedMaterialsNode.IsInList())
            m_CachedMaterialsNode.RemoveFromList();
        if (s_DefaultMaterial == this)
            s_DefaultMaterial = nullptr;
        if (s_DefaultDiffuseMaterial == this)
            s_DefaultDiffuseMaterial = nullptr;
        Super::MainThreadCleanup();
    }

    void Material::ThreadedCleanup()
    {
        ReleaseAllCachedPasses();
        if (m_SharedMaterialData != nullptr)
        {
            m_SharedMaterialData->Release();
            m_SharedMaterialData = nullptr;
        }
        if (m_CachedMaterialsNode.IsInList())
            m_CachedMaterialsNode.RemoveFromList();
    }

    // Empties the pass caches right away, then clears the dirty flag, as no stale set-up is left
    // for it to announce. The null test keeps a material without a record from gaining one just to
    // clear a bit.
    void Material::InvalidateDisplayLists()
    {
        ReleaseAllCachedPasses();
        if (m_SharedMaterialData != nullptr)
            WritableSharedData().Clear(SharedMaterialData::kPassesDirty);
    }

    size_t Material::GetRuntimeMemorySize() const
    {
        size_t size = Super::GetRuntimeMemorySize();
        // Reading the flag does not build the sheet, so asking for the size has no side effect on
        // the material.
        if (m_SharedMaterialData != nullptr && m_SharedMaterialData->Has(SharedMaterialData::kPropertiesBuilt))
            size += sizeof(ShaderPropertySheet) + m_SharedMaterialData->properties.GetSerializeSize();
        return size;
    }

    // Shader resolution -------------------------------------------------------

    Shader* Material::ResolveShaderWithoutDefault() const
    {
        // Instance ID 0 means that no shader was assigned. A nonzero ID may still resolve to null,
        // so callers test the result.
        return m_Shader.GetInstanceID() != 0 ? static_cast<Shader*>(m_Shader) : nullptr;
    }

    Shader* Material::ResolveShaderWithDefault() const
    {
        Shader* shader = ResolveShaderWithoutDefault();
        return shader != nullptr ? shader : Shader::GetDefault();
    }

    Shader* Material::GetShader() const
    {
        return ResolveShaderWithDefault();
    }

    // Looks at the material's own shader only: a material that draws with the default shader
    // because it has none counts as having errors.
    bool Material::ShaderHasErrors() const
    {
        Shader* shader = ResolveShaderWithoutDefault();
        return shader == nullptr || !shader->IsSupported();
    }

    void Material::SetShader(Shader* shader)
    {
        if (shader == nullptr)
        {
            m_Shader = PPtr<Shader>();
            WritableSharedData().SetShader(nullptr);
            return;
        }
        m_Shader = PPtr<Shader>(shader);
        WritableSharedData().SetShader(shader);
        BuildProperties();
        // The new shader's queue replaces a custom one: with a shader queue of 3000, an earlier
        // custom 2450 becomes 3000. Without a run-time shader the field goes to -1, which leaves
        // the choice to GetActualRenderQueue.
        Prismal::IntShader* runtime = shader->GetShader();
        m_CustomRenderQueue = runtime != nullptr ? runtime->GetRenderQueue() : -1;
        // Set-ups recorded so far belong to the previous shader's passes, so they go last, once
        // the new values are built.
        InvalidateDisplayLists();
    }

    // Resetting and rebuilding ---------------------------------------------------

    void Material::Reset()
    {
        Super::Reset();
        ResetWithShader(ResolveShaderWithoutDefault());
    }

    // Returns the values to the shader's defaults. The saved sheet is emptied before the build,
    // since BuildProperties would otherwise lay the old values over the defaults again. The shader
    // goes into the shared record only; m_Shader is not assigned here.
    void Material::ResetWithShader(Shader* shader)
    {
        m_CustomRenderQueue = -1;
        ClearProperties();
        m_SavedProperties = NorvoPropertySheet();
        WritableSharedData().SetShader(shader);
        // With neither an own nor a default shader there is nothing to build from, and the sheet
        // stays cleared.
        if (shader != nullptr || Shader::GetDefault() != nullptr)
        {
            // The keyword text survives the reset, so the set is parsed from it again rather than
            // left empty.
            keywords::StringToKeywordSet(m_ShaderKeywords, WritableSharedData().shaderKeywordSet);
            BuildProperties();
        }
    }

    // Loading may have replaced the keyword text and the saved values, so whatever was derived
    // from them is made anew. The sheet is cleared first so that no value from before the load
    // stays in it.
    void Material::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        BuildShaderKeywordSet();
        ClearProperties();
        BuildProperties();
    }

    // Brings the shader's defaults into the saved sheet so that Transfer writes them out too. The
    // default shader is not consulted, which keeps its properties out of a material that has no
    // shader of its own.
    void Material::AddDefaultShaderPropertiesToSavedProperties()
    {
        if (m_SharedMaterialData != nullptr && m_SharedMaterialData->Has(SharedMaterialData::kPropertiesBuilt))
            return;
        Shader* shader = ResolveShaderWithoutDefault();
        if (shader != nullptr && shader->GetShader() != nullptr && shader->GetShader()->GetDefaultProperties() != nullptr)
            m_SavedProperties.AddNewPrismalProps(*shader->GetShader()->GetDefaultProperties());
    }

    // Tags ---------------------------------------------------------------------

    int Material::GetOverrideTag(int tag) const
    {
        auto it = m_OverrideTagMap.find(tag);
        return it != m_OverrideTagMap.end() ? it->second : -1;
    }

    // An override wins over the shader's tag. Value IDs start at 0, so -1 can stand for no such
    // tag, both from the override lookup and from here.
    int Material::GetTag(int tag, bool currentSubShaderOnly) const
    {
        const int overridden = GetOverrideTag(tag);
        if (overridden >= 0)
            return overridden;
        Shader* shader = ResolveShaderWithoutDefault();
        if (shader == nullptr || shader->GetShader() == nullptr)
            return -1;
        return shader->GetShader()->GetTag(tag, currentSubShaderOnly);
    }

    std::string Material::GetTag(const std::string& tag, bool currentSubShaderOnly, const std::string& defaultValue) const
    {
        const int value = GetTag(shadertag::GetShaderTagID(tag), currentSubShaderOnly);
        return value < 0 ? defaultValue : shadertag::GetShaderTagName(value);
    }

    void Material::SetOverrideTag(const std::string& tag, const std::string& value)
    {
        // An empty value becomes -1, which the overload below takes as a request to remove the
        // override, so the shader's own tag shows through again.
        SetOverrideTag(shadertag::GetShaderTagID(tag), value.empty() ? -1 : shadertag::GetShaderTagID(value));
    }

    void Material::SetOverrideTag(int tag, int value)
    {
        if (value < 0)
            m_OverrideTagMap.erase(tag);
        else
            m_OverrideTagMap[tag] = value;
    }

    // A custom queue of 0 or more wins: 3000 is returned as it is. With -1 the shader's queue is
    // read on each call, and 2000 is the answer when no run-time shader can be found.
    int Material::GetActualRenderQueue() const
    {
        if (m_CustomRenderQueue >= 0)
            return m_CustomRenderQueue;
        Shader* shader = ResolveShaderWithDefault();
        if (shader == nullptr || shader->GetShader() == nullptr)
            return kFallbackRenderQueue;
        return shader->GetShader()->GetRenderQueue();
    }

    // Creation -----------------------------------------------------------------

    Material* Material::CreateObjectFromCode(AwakeFromLoadMode mode, MemLabelId label)
    {
        Object* object = Object::Produce(kClassID, 0, label, kObjectCreationMainThread);
        if (object == nullptr)
            return nullptr;
        Material* material = static_cast<Material*>(object);
        // Reset gives the new object its starting values before AwakeFromLoad derives the keyword
        // set and the run-time sheet from them.
        material->Reset();
        material->AwakeFromLoad(mode);
        return material;
    }

    // The object was already built once without a shader, hence the second BuildProperties after
    // m_Shader is set. Unlike SetShader, this does not copy the shader's queue into
    // m_CustomRenderQueue.
    Material* Material::CreateMaterial(Shader& shader, int hideFlags, bool)
    {
        Material* material = CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        if (material == nullptr)
            return nullptr;
        material->SetHideFlags(hideFlags);
        material->SetName(shader.GetName());
        material->m_Shader = PPtr<Shader>(&shader);
        material->WritableSharedData().SetShader(material->ResolveShaderWithoutDefault());
        material->BuildProperties();
        return material;
    }

    Material* Material::CreateMaterial(const Material& source, int hideFlags, bool)
    {
        Material* material = CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
        if (material == nullptr)
            return nullptr;
        material->SetHideFlags(hideFlags);
        material->SetName(source.GetName());
        material->m_Shader = source.m_Shader;
        material->WritableSharedData().SetShader(material->ResolveShaderWithoutDefault());
        // The source's saved values must be in place before the build, which overlays them on the
        // shader's defaults.
        material->m_SavedProperties.AddNewSerializedProps(source.m_SavedProperties);
        material->BuildProperties();
        material->CopySettingsFromOther(source);
        return material;
    }

    // Makes a shader object from the text, then a material on it; both get the same hide flags.
    // The script has to be set before AwakeFromLoad runs on the shader.
    Material* Material::CreateMaterialFromString(const char* shaderText, int hideFlags, bool)
    {
        Object* object = Object::Produce(Shader::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        if (object == nullptr)
            return nullptr;
        Shader* shader = static_cast<Shader*>(object);
        shader->Reset();
        shader->SetHideFlags(hideFlags);
        shader->SetScript(NorvoStr(shaderText != nullptr ? shaderText : ""));
        shader->AwakeFromLoad(kAwakeCreatedByCode);
        return CreateMaterial(*shader, hideFlags);
    }

    Material* Material::GetDefault()
    {
        if (s_DefaultMaterial == nullptr)
        {
            s_DefaultMaterial = CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
            if (s_DefaultMaterial != nullptr)
                s_DefaultMaterial->SetHideFlags(kDefaultMaterialHideFlags);
        }
        return s_DefaultMaterial;
    }

    // Prefers the shader named "Standard" and falls back to the default shader. If neither exists
    // the pointer stays null, so callers must expect null and a later call tries again.
    Material* Material::GetDefaultDiffuseMaterial()
    {
        if (s_DefaultDiffuseMaterial == nullptr)
        {
            Shader* shader = nullptr;
            if (ScriptMapper* mapper = GetScriptMapperPtr())
                shader = mapper->FindShader("Standard");
            if (shader == nullptr)
                shader = Shader::GetDefault();
            if (shader != nullptr)
                s_DefaultDiffuseMaterial = CreateMaterial(*shader, kDefaultMaterialHideFlags);
        }
        return s_DefaultDiffuseMaterial;
    }

    // Gives owner a material of its own. An instance already made for this owner comes back
    // unchanged, so repeated calls do not pile up copies; an instance belonging to another owner
    // is copied again, and its name then ends in "(Instance) (Instance)". Outside play the error
    // is only logged and the copy is still made.
    Material* Material::GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode)
    {
        if (material == nullptr)
            material = GetDefaultDiffuseMaterial();
        if (material == nullptr)
            return nullptr;
        if (material->m_OwnerInstanceID == owner.GetInstanceID())
            return material;
        if (!allowInEditMode && !IsWorldPlaying())
            ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
                              &owner);
        // Built before the record is copied, so the instance starts with finished values.
        material->EnsurePropertiesBuilt();

        Material* instance = material->NewInstanceObject();
        if (instance == nullptr)
            return nullptr;
        instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        instance->m_Shader = material->m_Shader;
        instance->m_OwnerInstanceID = owner.GetInstanceID();
        // Creation already gave the instance a record; that reference is released before the
        // pointer is overwritten, or it would leak.
        if (instance->m_SharedMaterialData != nullptr)
        {
            instance->m_SharedMaterialData->Release();
            instance->m_SharedMaterialData = nullptr;
        }
        // A copy of the record, not another reference to it, so later changes to the instance
        // leave the source alone.
        if (material->m_SharedMaterialData != nullptr)
            instance->m_SharedMaterialData = NORVO_NEW(SharedMaterialData, kMemMaterial)(*material->m_SharedMaterialData);
        instance->CopySettingsFromOther(*material);
        instance->m_SavedProperties = material->m_SavedProperties;
        return instance;
    }

    Material* Material::NewInstanceObject()
    {
        return CreateObjectFromCode(kAwakeCreatedByCode, kMemBaseObject);
    }

    // Copying ------------------------------------------------------------------

    void Material::CopySettingsFromOther(const Material& other)
    {
        m_ShaderKeywords = other.m_ShaderKeywords;
        m_CustomRenderQueue = other.m_CustomRenderQueue;
        if (&other != this)
            m_OverrideTagMap = other.m_OverrideTagMap;
        m_LightmapFlags = other.m_LightmapFlags;
        // Taken by value before this material's writable record is fetched, because both materials
        // may hold the same record and fetching it may replace the one being read.
        const ShaderKeywordSet set = const_cast<Material&>(other).GetSharedMaterialData()->shaderKeywordSet;
        WritableSharedData().shaderKeywordSet = set;
    }

    // Takes over values and settings but not the shader reference. When other is this material,
    // both sheets are left alone and only the hashes are marked for renewal.
    void Material::CopyPropertiesFromMaterial(Material& other)
    {
        if (&other != this)
            m_SavedProperties = other.m_SavedProperties;
        other.EnsurePropertiesBuilt();
        if (&other != this)
        {
            // Copied before unsharing: the other's record may be ours.
            ShaderPropertySheet copy(kMemTempAlloc, other.GetSharedMaterialData()->properties);
            SharedMaterialData& data = WritableSharedData();
            data.properties.CopyFrom(copy);
            // The sheet was filled by hand, so it is marked built to keep a later build from
            // running, and the recorded passes, which used the old values, are marked stale.
            data.Set(SharedMaterialData::kPassesDirty | SharedMaterialData::kPropertiesBuilt);
        }
        CopySettingsFromOther(other);
        WritableSharedData().Set(SharedMaterialData::kHashesDirty);
    }

    // Goes through the saved sheet, so a material whose run-time sheet was never built still keeps
    // its textures alive.
    void Material::MarkDependencies(GarbageCollectorThreadState& state)
    {
        MarkInstanceIDAsRoot(m_Shader.GetInstanceID(), state);
        for (const auto& entry : m_SavedProperties.m_TexEnvs)
            MarkInstanceIDAsRoot(entry.second.m_Texture.GetInstanceID(), state);
    }

    // Serialization ------------------------------------------------------------

    template<class TransferFunction>
    void Material::Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        // Runs before any field is transferred, so the defaults it adds are part of what gets
        // written.
        if (transfer.IsWriting())
            AddDefaultShaderPropertiesToSavedProperties();
        Super::Transfer(transfer);
        TRANSFER(m_Shader);
        // Remapping needs just the fields that hold object references: the shader and the saved
        // textures. Keywords, flags, queue and tags hold none.
        if (transfer.IsRemapPPtrTransfer())
        {
            transfer.Transfer(m_SavedProperties, "m_SavedProperties");
            return;
        }
        TRANSFER(m_ShaderKeywords);
        transfer.Align();
        TRANSFER(m_LightmapFlags);
        TRANSFER(m_CustomRenderQueue);

        // Tag IDs are handed out at run time and may differ in the next session, so the file holds
        // names. Writing turns IDs into names, and reading asks for the IDs again.
        std::map<std::string, std::string> stringTagMap;
        if (transfer.IsWriting())
            for (const auto& entry : m_OverrideTagMap)
                stringTagMap[shadertag::GetShaderTagName(entry.first)] = shadertag::GetShaderTagName(entry.second);
        transfer.Transfer(stringTagMap, "stringTagMap");
        if (transfer.IsReading())
        {
            // A stored material without the field ends with no overrides.
            m_OverrideTagMap.clear();
            for (const auto& entry : stringTagMap)
                m_OverrideTagMap[shadertag::GetShaderTagID(entry.first)] = shadertag::GetShaderTagID(entry.second);
        }
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }

    IMPLEMENT_OBJECT_SERIALIZE(Material)
}

// Pairs InitializeClass with CleanupClass, so the list and hooks set up by one are taken down by
// the other.
void RegisterClass_Material()
{
    RegisterInitializeClassCallback(Norvo::Material::kClassID, &Norvo::Material::RegisterClass, &Norvo::Material::InitializeClass,
                                    nullptr, &Norvo::Material::CleanupClass);
}
