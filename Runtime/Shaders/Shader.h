#pragma once
// The shader asset: the text of one shader and its compressed compiled
// programs. The text is parsed on the main thread into the run-time shader
// every renderer draws with; a shader that cannot run points at the error
// shader's run-time shader instead. Also keeps the process-wide shader
// bookkeeping: the error shader, the clear shader and the shaders that the
// pass set-up found broken during a frame.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>
#include <vector>

class ShaderPropertySheet;

namespace Prismal
{
    class IntShader;
    class Pass;
}

class Shader : public TextAsset
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset, 48)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<PPtr<Shader> > Dependencies;

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    void ThreadedCleanup();

    // The name the text declares.
    const char* GetName() const override { return m_ShaderName.c_str(); }
    const NorvoStr& GetScriptClassName() const override { return m_ShaderName; }
    // The object name when set, else the declared one: what messages show.
    const char* GetNameForMessages() const;

    // Replaces the text and parses it at once; true when the result runs.
    bool SetScript(const NorvoStr& text) override;
    using TextAsset::SetScript;

    // Parses when the text changed or nothing was parsed yet. A shader that
    // is being parsed (a fallback or pass naming it back) returns at once.
    void ParseAndPostLoad();
    void PostLoad();
    bool IsSupported() const;
    bool IsParsing() const { return m_IsParsing; }

    Prismal::IntShader* GetShader() const { return m_Shader; }
    int GetActiveSubShaderIndex() const;
    ShaderPropertySheet* CreatePropertySheet(MemLabelId label) const;
    Prismal::Pass* GetShadowCasterPassToUse(int subShaderIndex, int& passIndex) const;
    Prismal::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    int GetSubShaderWithTagValue(int tagID, int valueID) const;
    Shader* GetDependency(const std::string& name);

    // Entry index of the decompressed program blob; false (null, 0) when the
    // blob has no such entry or the entry does not lie inside the blob.
    bool GetBlobData(unsigned index, const uint8_t*& data, unsigned& size) const;
    const dynamic_array<uint8_t>& GetSubProgramBlob() const { return m_SubProgramBlob; }

    Dependencies& GetDependencies() { return m_Dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }
    bool GetNeedsParsing() const { return m_NeedsParsing; }

    void SetMaximumShaderLOD(int lod);
    int GetMaximumShaderLOD() const;
    static void SetGlobalMaximumShaderLOD(int lod);
    static int GetGlobalMaximumShaderLOD();

    static Shader* GetDefault();
    static void LoadDefaultShaders();
    // Changes whenever a shader, a run-time shader or the default shader may
    // have appeared, so a material that found none knows when to look again.
    static uint32_t GetAvailabilityGeneration();
    static Shader* GetScreenClearShader();
    static Prismal::IntShader* GetDefaultPrismalShader();
    static void DeleteDefaultPrismalShader();

    static void MarkShaderHasErrors(Shader* shader);
    static void MarkShaderStateNotSupported(Shader* shader);
    static void HandleShadersWithErrors();
    static const dynamic_array<int>& GetShadersWithErrors();
    static const dynamic_array<int>& GetShadersWithUnsupportedStates();

    // gResetMaterialsCachedPassesHook.
    typedef void (*ResetMaterialsCachedPassesFunc)();

private:
    void Parse();
    void FindShadowCasterPass();
    void ClearShadowCasterPass();
    void DestroyOwnRuntimeShader();
    // Stops being handed out as the default or the clear shader.
    void ForgetAsDefault();

    Prismal::IntShader* m_Shader;
    Prismal::Pass* m_ShadowCasterPass = nullptr;
    int m_ShadowCasterPassIndex = 0;
    NorvoStr m_ShaderName;
    dynamic_array<uint8_t> m_SubProgramBlob;
    Dependencies m_Dependencies;
    bool m_ShaderIsBaked = false;
    bool m_NeedsParsing = false;
    bool m_IsParsing = false;
};

// Until materials exist nothing is reset; the material system installs it.
extern HookSlot<Shader::ResetMaterialsCachedPassesFunc> gResetMaterialsCachedPassesHook;

// Mode 1 ("true") always; mode 2 ("LodFading") while a LOD fade is under way.
bool ShaderDisablesBatching(const Shader* shader, float lodFade);
void CleanupShaders();
void RegisterClass_Shader();
