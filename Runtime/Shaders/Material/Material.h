/*
 * Declares the material object, its built-in instances and the list of materials that hold cached
 * passes. The run-time state sits in a reference-counted SharedMaterialData that materials can
 * share, so private code asks WritableSharedData for it before a change. Many getters are not
 * const, because reading may first have to create the record or build the sheet. Pass set-up takes
 * the values from that record and keeps its recorded results in each material's own cache.
 */
#pragma once
// A material binds a shader to values for its properties and to a keyword
// set. The values live twice: the saved sheet (what files and copies hold)
// and the run-time sheet inside the shared data (what passes read), built
// from the shader's defaults overlaid with the saved values.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Material/MaterialPassCache.h"
#include "Runtime/Shaders/Material/NorvoPropertySheet.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ChannelAssigns;
class Shader;
class Texture;
struct ShaderPassContext;
struct GarbageCollectorThreadState;
namespace Prismal { class Pass; }

// Bits to be combined; a new material starts with 1 | 4 = 5.
enum MaterialGlobalIlluminationFlags : uint32_t
{
    kMaterialGIRealtimeEmissive = 1,
    kMaterialGIBakedEmissive = 2,
    kMaterialGIEmissiveIsBlack = 4,
};

namespace Norvo
{
    class Material : public NamedObject
    {
        DECLARE_OBJECT_CLASS(Material, NamedObject, 21)
        DECLARE_OBJECT_SERIALIZE()
    public:
        typedef Prismal::FastPropertyName FastPropertyName;
        // An intrusive list: each node is a member of its material, so the list owns no material
        // and a material must leave it before it dies.
        typedef List<ListNode<Material> > MaterialList;

        Material(MemLabelId label, ObjectCreationMode mode);
        ~Material() override;

        static void InitializeClass();
        static void CleanupClass();

        void MainThreadCleanup() override;
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        void Reset() override;
        size_t GetRuntimeMemorySize() const override;
        // Not virtual. The destructor calls it, so a derived class has to clean up its own members
        // itself.
        void ThreadedCleanup();

        // Creation.
        static Material* CreateObjectFromCode(AwakeFromLoadMode mode, MemLabelId label);
        // The last parameter has no effect in any of the three creators. Each returns null when
        // the object cannot be produced.
        static Material* CreateMaterial(Shader& shader, int hideFlags, bool unused = false);
        static Material* CreateMaterial(const Material& source, int hideFlags, bool unused = false);
        static Material* CreateMaterialFromString(const char* shaderText, int hideFlags, bool unused = false);
        // Has no shader assigned, so GetShader answers the default shader for it, whereas
        // GetDefaultDiffuseMaterial assigns one. Both are made at the first call and shared by all
        // callers, so a change to one shows everywhere it is used.
        static Material* GetDefault();
        // Lets a caller ask without creating the material, which GetDefault would do.
        static bool IsDefaultCreated() { return s_DefaultMaterial != nullptr; }
        static Material* GetDefaultDiffuseMaterial();
        // Null stands for the default diffuse material. The result may be the material passed in,
        // or null if no copy can be made, so the caller has to store what comes back.
        static Material* GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode);
        // The new object an instance of this material starts from; a
        // procedural material answers a clone that keeps its inputs.
        virtual Material* NewInstanceObject();
        void ApplyMaterialPropertyDrawers() {}

        // Shader.
        Shader* GetShader() const;
        // The reference as assigned, with no fallback: for a material without a shader its
        // instance ID is 0, while GetShader still returns the default shader.
        PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
        void SetShader(Shader* shader);
        bool ShaderHasErrors() const;

        void ResetWithShader(Shader* shader);
        void AddDefaultShaderPropertiesToSavedProperties();

        // Tags.
        int GetTag(int tag, bool currentSubShaderOnly) const;
        std::string GetTag(const std::string& tag, bool currentSubShaderOnly, const std::string& defaultValue) const;
        // Returns a value ID, or -1 when the tag is not overridden; the shader is not asked.
        int GetOverrideTag(int tag) const;
        void SetOverrideTag(const std::string& tag, const std::string& value);
        void SetOverrideTag(int tag, int value);
        const std::map<int, int>& GetOverrideTags() const { return m_OverrideTagMap; }

        // Queue and global illumination.
        int GetActualRenderQueue() const;
        int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
        // Any negative value hands the choice back to the shader. The shared record is not
        // touched, so materials that share it keep their own queues.
        void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
        uint32_t GetGlobalIlluminationFlags() const { return m_LightmapFlags; }
        void SetGlobalIlluminationFlags(uint32_t flags) { m_LightmapFlags = flags; }
        int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

        // Copying.
        void CopySettingsFromOther(const Material& other);
        void CopyPropertiesFromMaterial(Material& other);

        void MarkDependencies(GarbageCollectorThreadState& state);
        void InvalidateDisplayLists();

        const NorvoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
        // An edit made through this reference is not passed on to the run-time sheet.
        // AwakeFromLoad shows the way to bring it over: ClearProperties, then BuildProperties.
        NorvoPropertySheet& GetWritableSavedProperties() { return m_SavedProperties; }

        // Shared data.
        SharedMaterialData* GetSharedMaterialData();
        void UnshareMaterialData();
        SharedMaterialData* AcquireSharedMaterialData();
        const ShaderPropertySheet& GetProperties();
        ShaderPropertySheet& GetWritableProperties();
        static void ReleaseAllMaterialsPropertySheets();
        // For the shader asset when a shader's render state changed.
        static void InvalidateStateHashesOnMaterialsWithShader(const Shader* shader);

        void ClearProperties();
        void BuildProperties();
        void BuildShaderKeywordSet();

        // Hashes.
        void UpdateHashes();
        void UpdateHashesOnPropertyChange(FastPropertyName name);
        uint32_t ComputeCRC();

        // Keywords.
        void SetShaderKeywords(const ShaderKeywordSet& set);
        void SetShaderKeywords(const NorvoStr& text);
        const NorvoStr& GetShaderKeywords() const { return m_ShaderKeywords; }
        void EnableKeyword(const std::string& name);
        void DisableKeyword(const std::string& name);
        bool IsKeywordEnabled(const char* name);
        void GetShaderKeywordNames(std::vector<std::string>& out);
        void SetShaderKeywordNames(const std::vector<std::string>& names);
        // The reference points into the shared record, which can be replaced or released. Copy the
        // set before changing the material, as CopySettingsFromOther does.
        const ShaderKeywordSet& GetShaderKeywordSet() { return GetSharedMaterialData()->shaderKeywordSet; }

        // Values.
        void SetColor(FastPropertyName name, const ColorRGBAf& color);
        void SetColorIndexed(FastPropertyName name, int component, float value);
        void SetFloat(FastPropertyName name, float value);
        void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix);
        void SetTexture(FastPropertyName name, Texture* texture);
        void SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
        void SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value);
        void SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer);
        ColorRGBAf GetColor(FastPropertyName name);
        float GetFloat(FastPropertyName name);
        // A copy: the sheet keeps matrices packed.
        Matrix4x4f GetMatrix(FastPropertyName name);
        Texture* GetTexture(FastPropertyName name);
        Vector4f GetTextureScaleAndOffset(FastPropertyName name);
        bool HasProperty(FastPropertyName name);

        // Pass set-up.
        const ChannelAssigns* SetPassFast(Prismal::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex,
                                          bool useCache);
        const ChannelAssigns* SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool useCache);
        int GetPassCount();
        void AddToAllCachedMaterials();
        static void ResetAllMaterialsCachedPasses();
        // Null before InitializeClass and again after CleanupClass.
        static const MaterialList* GetAllCachedMaterials() { return s_AllCachedMaterials; }

        // A pass is known by its address and its serial: an address a
        // destroyed pass leaves behind may be taken by a new pass.
        struct CachedPassKey
        {
            Prismal::Pass* pass;
            // Tells a new pass from an old one at the same address: equal pointers with serials 7
            // and 9 are different passes.
            uint64_t serial;
        };
        const dynamic_array<CachedPassKey>& GetCachedPassKeys() const { return m_CachedPassKeys; }
        const dynamic_array<CachedShaderPass>& GetCachedPasses() const { return m_CachedPasses; }
        bool IsInCachedMaterialsList() const { return m_CachedMaterialsNode.IsInList(); }

    private:
        Shader* ResolveShaderWithoutDefault() const;
        Shader* ResolveShaderWithDefault() const;
        // Returns a reference, so it can be used while m_SharedMaterialData is still null, as in
        // SetShader on a new material.
        SharedMaterialData& WritableSharedData();
        void ReleaseAllCachedPasses();
        void ReleaseCachesIfPassesDirty();
        void PrepareForDrawing();
        // Builds the run-time sheet unless it is built, or a build found no
        // shader and neither the material's shader nor the shaders on hand
        // changed since.
        void EnsurePropertiesBuilt();
        template<class Setter>
        void SetRuntimeValue(FastPropertyName name, bool updateHashes, Setter setter);
        void StoreKeywordSet(const ShaderKeywordSet& set);
        CachedShaderPass& FindOrAddPassCache(Prismal::Pass* pass);

        // Held by instance ID, so MarkDependencies can mark the shader without resolving the
        // pointer.
        PPtr<Shader> m_Shader;
        dynamic_array<CachedPassKey> m_CachedPassKeys;
        dynamic_array<CachedShaderPass> m_CachedPasses;
        ListNode<Material> m_CachedMaterialsNode;
        // -1 means that the shader's queue applies; it is stored in files as it stands.
        int32_t m_CustomRenderQueue = -1;
        // 0 until GetInstantiatedMaterial sets it. It is neither serialized nor copied with the
        // settings, so a copy does not pass for the owner's instance.
        int32_t m_OwnerInstanceID = 0;
        NorvoPropertySheet m_SavedProperties;
        // The stored form of the keywords. The shared record holds the parsed set used for
        // drawing, so the two have to change together.
        NorvoStr m_ShaderKeywords;
        uint32_t m_LightmapFlags = kMaterialGIRealtimeEmissive | kMaterialGIEmissiveIsBlack;
        // One counted reference, or null. Whoever releases it must also null the pointer, because
        // the destructor's clean-up releases what it still finds here.
        SharedMaterialData* m_SharedMaterialData = nullptr;
        // Tag ID to value ID, valid for this run only; files hold the names. SetOverrideTag erases
        // an entry rather than store a negative value.
        std::map<int, int> m_OverrideTagMap;
        // What the last failed build looked at: the shader reference and
        // Shader::GetAvailabilityGeneration().
        bool m_BuildFailed = false;
        int32_t m_FailedBuildShaderID = 0;
        uint32_t m_FailedBuildGeneration = 0;

        static MaterialList* s_AllCachedMaterials;
        // Neither default pointer holds a reference; MainThreadCleanup nulls it when its material
        // goes.
        static Material* s_DefaultMaterial;
        static Material* s_DefaultDiffuseMaterial;
    };
}

void RegisterClass_Material();
