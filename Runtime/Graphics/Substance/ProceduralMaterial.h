#pragma once
// A material whose textures a procedural graph generates from the current
// values of its inputs: the inputs and their script operations, the presets,
// loading, cloning, rebuild requests, the animation step and the output
// list. Generation itself is the procedural system's (SubstanceSystem),
// which works on copies of the material's record.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Material/Material.h"

#include <string>
#include <vector>

class ProceduralTexture;
class SubstanceArchive;
class Texture2D;
struct SubstanceHandle_;

// Procedural materials are always supported in this player.
inline bool IsSubstanceSupported()
{
    return true;
}

class ProceduralMaterial : public Norvo::Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Norvo::Material, 185)
    DECLARE_OBJECT_SERIALIZE()
public:
    // m_LoadingBehavior values the material's own rules look at.
    enum LoadingBehavior
    {
        kDoNothing = 0,
        kGenerate = 1,
        kBakeAndKeep = 2,
        kBakeAndDiscard = 3,
        kCache = 4,
        kDoNothingAndCache = 5,
    };
    static bool GeneratesAtLoad(int behavior) { return behavior != kDoNothing && behavior != kDoNothingAndCache; }

    ProceduralMaterial(MemLabelId label, ObjectCreationMode mode);

    // Resolves the package and textures; a material that generates at load
    // and is not broken is queued (one outstanding request).
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    // Drops the link and the package data; every input is to be applied again.
    void Clean();
    // The package, the image-input textures and the output textures; a
    // missing output texture or (unless baked) package marks it broken.
    void AwakeDependencies();
    // Completes the package UIDs of alpha sources from the outputs' types.
    void FixAlphaSourcesUIDs();

    // A new material sharing this one's package, inputs and (until its
    // first rebuild) textures; flagged as a clone with textures pending.
    ProceduralMaterial* Clone();
    // A script's own instance (renderer.material) is such a clone.
    Norvo::Material* NewInstanceObject() override { return Clone(); }
    // A clone's first rebuild: its own textures, then its own link.
    void RebuildClone();

    // Regenerates at most once per animation update rate (milliseconds of
    // game time), feeding "$time" when the graph has it.
    void UpdateAnimation(float time);
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    // Takes back a data copy from the worker; input values set meanwhile on
    // the main thread win.
    void SetData(const ProceduralMaterialData& data);
    // Stores the size exponents and writes them into "$outputsize" without
    // queuing anything.
    void SetSize(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    SubstanceHandle_* GetSubstanceHandle() const;

    // Script properties: generated at load when animated or when the
    // loading behaviour generates at load; the setter picks 1 or 0.
    bool IsLoadTimeGenerated() const;
    void SetLoadTimeGenerated(bool generated);
    bool IsReadable() const { return (m_Data.m_Flags & ProceduralMaterialData::kFlagReadable) != 0; }
    void SetReadable(bool readable);

    PPtr<SubstanceArchive> GetSubstancePackage() const { return m_SubstancePackage; }
    void SetSubstancePackage(SubstanceArchive* package);
    const std::string& GetPrototypeName() const { return m_Data.m_PrototypeName; }
    void SetPrototypeName(const std::string& name) { m_Data.m_PrototypeName = name; }

    // Input look-up, names compared byte for byte; null for no such input.
    SubstanceInput* FindSubstanceInput(const std::string& name);
    const SubstanceInput* FindSubstanceInput(const std::string& name) const;
    bool HasSubstanceProperty(const std::string& name) const { return FindSubstanceInput(name) != nullptr; }
    // Every input's name, in input order.
    std::vector<std::string> GetSubstanceProperties() const;
    // Some texture input names a texture that resolves.
    bool HasNonVoidImageInput() const;

    // Getters answer false, 0, (0, 0, 0, 0), -1 or null for no such input;
    // setters do nothing then.
    bool GetSubstanceBoolean(const std::string& name) const;
    float GetSubstanceFloat(const std::string& name) const;
    Vector4f GetSubstanceVector(const std::string& name) const;
    ColorRGBAf GetSubstanceColor(const std::string& name) const;
    int GetSubstanceEnum(const std::string& name) const;
    Texture2D* GetSubstanceTexture(const std::string& name) const;
    void SetSubstanceBoolean(const std::string& name, bool value);
    void SetSubstanceFloat(const std::string& name, float value);
    void SetSubstanceVector(const std::string& name, const Vector4f& value);
    void SetSubstanceColor(const std::string& name, const ColorRGBAf& value);
    void SetSubstanceEnum(const std::string& name, int index);
    void SetSubstanceTexture(const std::string& name, Texture2D* texture);
    bool IsProceduralInputVisible(const std::string& name) const;
    // A queued value (main thread): enumerations fall back to their first
    // item, ranged inputs are clamped, integers rounded; only a changed
    // value is stored and marked (a texture always is). Setting the size
    // or seed of a material that froze them into its link drops the link.
    void Callback_SetSubstanceInput(SubstanceInput* input, SubstanceValue& value);
    bool IsSubstancePropertyCached(const std::string& name) const;
    void CacheSubstanceProperty(const std::string& name, bool cached);
    void ClearCache();

    // The inputs' values as a preset text, and back; false for a text of
    // another format version (nothing changes then).
    std::string GetPreset() const;
    bool SetPreset(const std::string& preset);

    // Queues the material for generation (a clone first gets its own
    // textures); the waiting form returns once the procedural system has
    // answered it. Baked materials ignore it while the world plays.
    void RebuildTextures();
    void RebuildTexturesImmediately();
    bool IsProcessing() const { return m_QueuedRebuilds != 0; }
    // Called by the procedural system per answered request.
    void OnRebuildAnswered();
    int GetQueuedRebuilds() const { return m_QueuedRebuilds; }

    static void StopProcessing(bool wait);
    // The graphics reload of every procedural material: generated and baked
    // textures are unloaded; a material is regenerated (baked ones uploaded
    // again) unless one of its textures had neither.
    static void ReloadAll(bool unload, bool load);
    static int GetProceduralProcessorUsage();
    static void SetProceduralProcessorUsage(int usage);

    // The first output, in list order, whose name equals name; null for none.
    ProceduralTexture* GetGeneratedTexture(const std::string& name) const;

    ProceduralMaterialData& GetProceduralData() { return m_Data; }
    const ProceduralMaterialData& GetProceduralData() const { return m_Data; }
    std::vector<SubstanceInput>& GetInputs() { return m_Data.m_Inputs; }
    const std::vector<SubstanceInput>& GetInputs() const { return m_Data.m_Inputs; }
    uint32_t GetFlags() const { return m_Data.m_Flags; }
    void SetFlags(uint32_t flags) { m_Data.m_Flags = flags; }
    int GetLoadingBehavior() const { return m_Data.m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_Data.m_LoadingBehavior = behavior; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }

    // Appends an output texture with its description.
    void AddTexture(ProceduralTexture& texture, const ProceduralTextureData& data);
    const std::vector<PPtr<ProceduralTexture> >& GetTextures() const { return m_Textures; }

    // Links the copies loaded since the last frame (worker): each ends with
    // a fresh shared SubstanceData, counted as loading, or broken.
    static void PackSubstances(std::vector<ProceduralMaterialData*>& materials);
    static void SetMaterialsBroken(std::vector<ProceduralMaterialData*>& materials);
    // The copy being linked, for the linker's collision callback.
    static ProceduralMaterialData* m_PackedSubstance;

    static void PostInitializeClass();
    static void CleanupClass();

private:
    void QueueValue(SubstanceInput& input, const Vector4f& value);
    void MarkInputChanged(SubstanceInput& input);

    int m_QueuedRebuilds = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    int m_Width = 9;
    int m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture> > m_Textures;
    ProceduralMaterialData m_Data;
    int m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
};

void RegisterClass_ProceduralMaterial();
