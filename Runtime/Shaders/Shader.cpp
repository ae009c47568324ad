/*
 * Turns a shader asset's text and program blob into a run-time IntShader and keeps that object
 * current through loading, parsing again, failure and unloading. Transfer reads the stored data,
 * AwakeFromLoadThreaded marks the shader for parsing, and AwakeFromLoad runs Parse and then
 * PostLoad on the main thread. A shader that cannot be built points at gDefaultPrismalShader,
 * which is shared, so code that deletes a run-time shader compares with it first. Failures found
 * during state set-up are only queued, by instance ID, until HandleShadersWithErrors acts on them.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/PrismalModule.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParser.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ScriptingCurrentPass.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

#include <atomic>

using Prismal::IntShader;

namespace
{
    Shader* gDefaultShader = nullptr;
    // The shared fallback. DestroyOwnRuntimeShader leaves it alone; DeleteDefaultPrismalShader is
    // what frees it.
    IntShader* gDefaultPrismalShader = nullptr;
    Shader* s_ClearShader = nullptr;
    // Both lists hold instance IDs, not pointers, so a shader destroyed before its report is
    // handled resolves to null and is skipped.
    dynamic_array<int> s_ShadersWithErrors(kMemShader);
    dynamic_array<int> s_ShadersWithUnsupportedStates(kMemShader);
    ProfilerInformation gShaderParseProfile("Shader.Parse", kGroupOther);
    // Read by materials on any thread, written on the main thread.
    std::atomic<uint32_t> gAvailabilityChanges{0};

    // Relaxed order is enough for a bare change count, but it publishes no other data: a reader
    // that sees the new count has no guarantee about the shader's fields.
    void NoteShaderAvailabilityChanged() { gAvailabilityChanges.fetch_add(1, std::memory_order_relaxed); }

    const char* const kErrorShaderName = "Internal-ErrorShader.shader";
    const char* const kClearShaderName = "Internal-Clear.shader";
    enum { kShadowCasterPassType = 8 };

    void ResetAllMaterialsCachedPasses()
    {
        if (const Shader::ResetMaterialsCachedPassesFunc reset = gResetMaterialsCachedPassesHook.Get())
            reset();
    }

    Shader* ResolveShader(int instanceID)
    {
        return instanceID != 0 ? static_cast<Shader*>(PPtr<Shader>(instanceID)) : nullptr;
    }

    void AppendInstanceID(dynamic_array<int>& list, Shader* shader)
    {
        // Doubling from one, so a frame's reports cost few allocations.
        if (list.size() == list.capacity())
            list.reserve(list.capacity() == 0 ? 1 : list.capacity() * 2);
        // A null shader is stored as 0, which ResolveShader turns back into null and
        // HandleShadersWithErrors passes over.
        list.push_back(shader != nullptr ? shader->GetInstanceID() : 0);
    }

    // The programs of the first pass of the error shader's active sub-shader.
    Prismal::Program* const* GetDefaultShaderPrograms()
    {
        // Static, so the returned array outlives the call, but the next call overwrites it. The
        // entries are cleared first so that the early return below hands out nulls and not
        // programs of an earlier default shader.
        static Prismal::Program* programs[kShaderTypeCount];
        for (Prismal::Program*& program : programs)
            program = nullptr;
        const Prismal::SubShader* subShader = gDefaultPrismalShader != nullptr
                                                  ? gDefaultPrismalShader->GetActiveSubShader()
                                                  : nullptr;
        if (subShader == nullptr || subShader->GetValidPassCount() == 0)
            return programs;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
            programs[stage] = subShader->GetPass(0)->GetState().GetProgram(ShaderType(stage));
        return programs;
    }

    int GetShaderInstanceID(const Shader* shader)
    {
        return shader != nullptr ? shader->GetInstanceID() : 0;
    }

    // The Prismal code reports failures and asks for fallback programs and instance IDs through
    // these hooks, so reports reach the lists above only once they are installed.
    void StaticInitializeShader(void*)
    {
        Prismal::ShaderStateFailureHooks hooks;
        hooks.markShaderStateNotSupported = &Shader::MarkShaderStateNotSupported;
        hooks.markShaderHasErrors = &Shader::MarkShaderHasErrors;
        hooks.getDefaultShaderPrograms = &GetDefaultShaderPrograms;
        Prismal::gShaderStateFailureHooks.Install(hooks);
        Prismal::gShaderInstanceIDHook.Install(&GetShaderInstanceID);
    }

    // Frees the lists' storage and installs empty hooks, so no further report is routed here.
    void StaticDestroyShader(void*)
    {
        s_ShadersWithErrors.clear_and_free();
        s_ShadersWithUnsupportedStates.clear_and_free();
        Prismal::gShaderStateFailureHooks.Install(Prismal::ShaderStateFailureHooks());
        Prismal::gShaderInstanceIDHook.Install(nullptr);
    }

    RegisterRuntimeInitializeAndCleanup s_ShaderCallbacks(StaticInitializeShader, StaticDestroyShader);
}

Shader::Shader(MemLabelId label, ObjectCreationMode mode) : TextAsset(label, mode), m_SubProgramBlob(kMemShader)
{
    if (gDefaultPrismalShader == nullptr)
        InitPrismal();
    // Starts on the shared fallback, so IsSupported answers false until a parse puts a run-time
    // shader of its own here.
    m_Shader = gDefaultPrismalShader;
    // A file read parses later, on the main thread.
    if (mode != kObjectCreationLoadingThread && m_Shader != nullptr)
        PostLoad();
    NoteShaderAvailabilityChanged();
}

Shader::~Shader()
{
    ThreadedCleanup();
}

// Also in the destructor, for shaders freed without the main-thread clean-up.
void Shader::ThreadedCleanup()
{
    ForgetAsDefault();
}

// Clears only the Shader pointers, so the next GetDefault or GetScreenClearShader looks the
// resource up again. gDefaultPrismalShader stays, as other shaders may still point at it.
void Shader::ForgetAsDefault()
{
    if (gDefaultShader == this)
        gDefaultShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
}

void Shader::RegisterClass()
{
    RegisterObjectClass<Shader>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(Shader)

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    // The order of the transfers is the stored layout: base data, size, blob, dependencies, baked
    // flag. Streamed data carries no field names, so the reading and writing branches must visit
    // the same fields in the same order.
    Super::Transfer(transfer);
    if (transfer.IsReading())
    {
        // Stays 0 when the stored data lacks the field, and the test below then skips
        // decompression.
        uint32_t decompressedSize = 0;
        dynamic_array<uint8_t> compressed(kMemTempAlloc);
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(compressed, "m_SubProgramBlob");
        // A size or block the file cannot back up leaves no blob at all.
        if (!compressed.empty() && decompressedSize != 0)
        {
            m_SubProgramBlob.set_memory_label(kMemShader);
            DecompressShaderProgramBlob(compressed.data(), compressed.size(), decompressedSize, m_SubProgramBlob);
        }
    }
    else if (transfer.IsRemapPPtrTransfer())
    {
        // Remapping visits references only.
    }
    else
    {
        // The blob is a load-time input only: written back, the shader holds
        // none and counts as built.
        uint32_t decompressedSize = 0;
        dynamic_array<uint8_t> none(kMemTempAlloc);
        transfer.Transfer(decompressedSize, "decompressedSize");
        transfer.Transfer(none, "m_SubProgramBlob");
    }
    TRANSFER(m_Dependencies);
    // Writing stores true whatever the member holds, to match the empty blob. Going through a
    // local keeps the live m_ShaderIsBaked unchanged by a write.
    bool baked = transfer.IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    if (transfer.IsReading())
        m_ShaderIsBaked = baked;
    // The flag takes one byte; this pads the stream back to a four-byte boundary for what follows.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

const char* Shader::GetNameForMessages() const
{
    const char* objectName = NamedObject::GetName();
    return objectName[0] != '\0' ? objectName : GetName();
}

// Unloading frees the shader later on the batch-delete thread: until then
// materials here must not be handed it as the default or the clear shader.
void Shader::MainThreadCleanup()
{
    ForgetAsDefault();
    ForgetScriptingCurrentShader(*this);
    DestroyOwnRuntimeShader();
    // Needed for a shader on the shared fallback too, which the call above does not delete. The
    // shadow caster pass is cleared with it because it points into the run-time shader.
    m_Shader = nullptr;
    ClearShadowCasterPass();
}

// Skips the shared fallback, whose deletion would leave other shaders with a dangling pointer.
// m_Shader is not reset here, so callers must assign it straight afterwards, as those in this file
// do.
void Shader::DestroyOwnRuntimeShader()
{
    if (m_Shader != nullptr && m_Shader != gDefaultPrismalShader)
        NORVO_DELETE(m_Shader, kMemShader);
}

void Shader::AwakeFromLoadThreaded()
{
    // Still on the constructor's fallback means nothing was parsed yet. The pointer can be dropped
    // without a delete, and the parse itself is left to AwakeFromLoad.
    if (m_Shader == gDefaultPrismalShader)
    {
        m_Shader = nullptr;
        ClearShadowCasterPass();
        m_NeedsParsing = true;
    }
}

void Shader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ObjectAllocationRootScope root(*this);
    TextAsset::AwakeFromLoad(mode);
    // A shader already parsed through ParseAndPostLoad passes both tests and is not parsed a
    // second time.
    if (m_NeedsParsing || m_Shader == nullptr)
    {
        Parse();
        PostLoad();
    }
}

bool Shader::SetScript(const NorvoStr& text)
{
    // Comes before Parse frees the old run-time shader, whose passes materials may have cached.
    ResetAllMaterialsCachedPasses();
    SetScriptDontDirty(text);
    m_NeedsParsing = true;
    ClearShadowCasterPass();
    Parse();
    if (m_Shader != nullptr)
    {
        m_Shader->PostLoad();
        FindShadowCasterPass();
    }
    // False when the new text could not be built and Parse fell back to the shared default.
    return IsSupported();
}

void Shader::ParseAndPostLoad()
{
    // Reached again through a name the text uses: the outer parse goes on.
    if (m_IsParsing)
        return;
    // Parse clears m_NeedsParsing, so repeated requests cost nothing until new text or a load sets
    // it again.
    if (!m_NeedsParsing && m_Shader != nullptr)
        return;
    Parse();
    PostLoad();
}

// Replaces the run-time shader with one built from the script text. The caller must finish with
// the run-time PostLoad and FindShadowCasterPass, since Parse leaves the shadow caster pass
// cleared.
void Shader::Parse()
{
    PROFILER_AUTO(gShaderParseProfile);
    ObjectAllocationRootScope root(*this);
    m_IsParsing = true;
    m_NeedsParsing = false;
    ForgetScriptingCurrentShader(*this);
    DestroyOwnRuntimeShader();
    // Null while parsing, so a lookup reaching this shader finds nothing to use.
    m_Shader = nullptr;

    const NorvoStr& text = GetScript();
    ShaderErrors errors;
    Prismal::ParserShader* tree = nullptr;
    // Without a graphics device the text is parsed for the null renderer.
    const GfxDevice* device = GetUncheckedGfxDevice();
    const GfxDeviceRenderer renderer = device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    m_Shader = ParseShader(text.c_str(), text.size(), m_Dependencies, m_ShaderIsBaked, &tree, errors, renderer, this);
    DestroyParsedShader(tree);
    // ParseShader receives this shader and can fetch programs through GetBlobData, so the blob
    // must live until it returns. A later parse finds it empty.
    m_SubProgramBlob.clear_and_free();

    ClearShadowCasterPass();
    // Copied out of the global at once, because the next parse of any shader overwrites it.
    m_ShaderName = g_LastParsedShaderName.c_str();
    if (m_Shader == nullptr)
    {
        printf_console("WARNING: Shader ");
        printf_console("Unsupported: '%s' - Setting to default shader.\n", m_ShaderName.c_str());
        // May itself be null when no default has been loaded; PostLoad copes with that.
        m_Shader = gDefaultPrismalShader;
    }
    m_IsParsing = false;
    NoteShaderAvailabilityChanged();
}

// Must run again whenever the sub-shader list changes, because the cached shadow caster pass
// points into that list.
void Shader::PostLoad()
{
    if (m_Shader == nullptr)
    {
        ClearShadowCasterPass();
        return;
    }
    m_Shader->PostLoad();
    FindShadowCasterPass();
}

void Shader::ClearShadowCasterPass()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
}

void Shader::FindShadowCasterPass()
{
    ClearShadowCasterPass();
    if (m_Shader == nullptr)
        return;
    // Every sub-shader counts, fallback copies included.
    for (int s = 0; s < m_Shader->GetSubShaderCount(); ++s)
    {
        Prismal::SubShader& subShader = m_Shader->GetSubShader(s);
        const int index = Prismal::FindLightModePass(&subShader, kShadowCasterPassType);
        if (index >= 0)
        {
            // The first match in sub-shader order wins. The index counts within that sub-shader,
            // so it means nothing without the pass pointer stored beside it.
            m_ShadowCasterPass = subShader.GetPass(index);
            m_ShadowCasterPassIndex = index;
            return;
        }
    }
}

bool Shader::IsSupported() const
{
    // Support is judged by identity with the shared fallback. Once loaded, the error shader owns
    // that very object, so it answers false as well.
    return m_Shader != gDefaultPrismalShader;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Shader != nullptr ? m_Shader->GetActiveSubShaderIndex() : 0;
}

ShaderPropertySheet* Shader::CreatePropertySheet(MemLabelId label) const
{
    return m_Shader != nullptr ? m_Shader->CreatePropertySheet(label) : nullptr;
}

// Prefers the sub-shader's own shadow caster pass and otherwise takes the one cached for the whole
// shader, which may lie in another sub-shader. If sub-shader 1 has none and the cached one is pass
// 2 of sub-shader 0, asking for 1 returns that pass with passIndex 2. The result is null for an
// index out of range, for a sub-shader that casts no shadows and when no pass was found.
Prismal::Pass* Shader::GetShadowCasterPassToUse(int subShaderIndex, int& passIndex) const
{
    passIndex = 0;
    if (m_Shader == nullptr || subShaderIndex < 0 || subShaderIndex >= m_Shader->GetSubShaderCount())
        return nullptr;
    const Prismal::SubShader& subShader = m_Shader->GetSubShader(subShaderIndex);
    if (!subShader.GetCastsShadows())
        return nullptr;
    if (subShader.GetShadowCasterPass() >= 0)
    {
        passIndex = subShader.GetShadowCasterPass();
        return subShader.GetPass(passIndex);
    }
    passIndex = m_ShadowCasterPassIndex;
    return m_ShadowCasterPass;
}

int Shader::GetSubShaderWithTagValue(int tagID, int valueID) const
{
    if (m_Shader == nullptr)
        return -1;
    for (int s = 0; s < m_Shader->GetSubShaderCount(); ++s)
    {
        const std::map<int, int>& tags = m_Shader->GetSubShader(s).GetTags();
        auto found = tags.find(tagID);
        // A sub-shader without the tag is no match, even when valueID is 0; the lowest matching
        // index is returned.
        if (found != tags.end() && found->second == valueID)
            return s;
    }
    return -1;
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (m_Shader == nullptr)
        return nullptr;
    // Two lookups: the dependency name gives the name of a shader, which is then searched for. An
    // undeclared or empty entry ends in null.
    const std::string* shaderName = m_Shader->GetDependency(name);
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    return FindPrismalShader(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

// Finds entries only while the blob is held, which is from loading until Parse has built the
// run-time shader.
bool Shader::GetBlobData(unsigned index, const uint8_t*& data, unsigned& size) const
{
    return FindShaderProgramBlobEntry(m_SubProgramBlob.data(), m_SubProgramBlob.size(), index, data, size);
}

void Shader::SetMaximumShaderLOD(int lod)
{
    if (m_Shader != nullptr)
        m_Shader->SetMaximumShaderLOD(lod);
}

int Shader::GetMaximumShaderLOD() const
{
    return m_Shader != nullptr ? m_Shader->GetMaximumShaderLOD() : -1;
}

void Shader::SetGlobalMaximumShaderLOD(int lod)
{
    if (lod == Prismal::g_GlobalMaximumShaderLOD)
        return;
    Prismal::g_GlobalMaximumShaderLOD = lod;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, shaders);
    for (Object* object : shaders)
    {
        IntShader* intShader = static_cast<Shader*>(object)->m_Shader;
        // Calls the run-time PostLoad directly and not Shader::PostLoad: FindShadowCasterPass
        // scans every sub-shader whatever the LOD limit, so its result still holds.
        if (intShader != nullptr)
            intShader->PostLoad();
    }
}

int Shader::GetGlobalMaximumShaderLOD()
{
    return Prismal::g_GlobalMaximumShaderLOD;
}

// Can return null while the built-in resource is unavailable; each later call then tries again.
Shader* Shader::GetDefault()
{
    if (gDefaultShader == nullptr)
        LoadDefaultShaders();
    return gDefaultShader;
}

void Shader::LoadDefaultShaders()
{
    if (gDefaultShader != nullptr)
        return;
    Object* resource = GetBuiltinResourceManager().GetResource(kClassID, kErrorShaderName);
    // The class is checked before the static_cast, which would not notice a resource of another
    // type.
    if (resource == nullptr || resource->GetClassID() != kClassID)
        return;
    gDefaultShader = static_cast<Shader*>(resource);
    gDefaultPrismalShader = gDefaultShader->m_Shader;
    NoteShaderAvailabilityChanged();
}

// The sum moves when either count does: 7 changes here and 2 in the resource manager give 9, and
// one more parse makes it 10. Compare it with a stored value for equality only, since 32 bits can
// wrap.
uint32_t Shader::GetAvailabilityGeneration()
{
    return gAvailabilityChanges.load(std::memory_order_relaxed) + BuiltinResourceManager::GetChangeCount();
}

Shader* Shader::GetScreenClearShader()
{
    if (s_ClearShader == nullptr)
    {
        Object* resource = GetBuiltinResourceManager().GetResource(kClassID, kClearShaderName);
        if (resource != nullptr && resource->GetClassID() == kClassID)
            s_ClearShader = static_cast<Shader*>(resource);
    }
    return s_ClearShader;
}

IntShader* Shader::GetDefaultPrismalShader()
{
    return gDefaultPrismalShader;
}

void Shader::DeleteDefaultPrismalShader()
{
    if (gDefaultPrismalShader != nullptr)
        NORVO_DELETE(gDefaultPrismalShader, kMemShader);
    gDefaultPrismalShader = nullptr;
    // The error shader holds the same pointer. Left set, it would no longer equal the nulled
    // default, and DestroyOwnRuntimeShader would delete the object a second time.
    if (gDefaultShader != nullptr)
        gDefaultShader->m_Shader = nullptr;
}

void CleanupShaders()
{
    Shader::DeleteDefaultPrismalShader();
    CleanupPrismal();
}

// Only queues the report, so the run-time shader is not freed while the code that found the error
// is still using it.
void Shader::MarkShaderHasErrors(Shader* shader)
{
    AppendInstanceID(s_ShadersWithErrors, shader);
}

void Shader::MarkShaderStateNotSupported(Shader* shader)
{
    AppendInstanceID(s_ShadersWithUnsupportedStates, shader);
}

const dynamic_array<int>& Shader::GetShadersWithErrors()
{
    return s_ShadersWithErrors;
}

const dynamic_array<int>& Shader::GetShadersWithUnsupportedStates()
{
    return s_ShadersWithUnsupportedStates;
}

// Works off the queued reports in two steps whose order matters: a shader that loses its last
// sub-shader in the first loop is added to the error list and gets the fallback in the second,
// within the same call.
void Shader::HandleShadersWithErrors()
{
    if (s_ShadersWithErrors.empty() && s_ShadersWithUnsupportedStates.empty())
        return;
    for (int instanceID : s_ShadersWithUnsupportedStates)
    {
        Shader* shader = ResolveShader(instanceID);
        // Shaders already on the fallback are left out, because removing sub-shaders there would
        // affect every shader that shares it.
        if (shader == nullptr || shader->m_Shader == gDefaultPrismalShader || shader->m_Shader == nullptr)
            continue;
        shader->m_Shader->RemoveUnsupportedSubShaders();
        // The active and per-path sub-shaders, the queue, the flags and the
        // shadow caster pass counted the old list.
        shader->PostLoad();
        NoteShaderAvailabilityChanged();
        if (shader->m_Shader->GetSubShaderCount() == 0)
            AppendInstanceID(s_ShadersWithErrors, shader);
    }
    s_ShadersWithUnsupportedStates.clear_and_free();

    for (int instanceID : s_ShadersWithErrors)
    {
        Shader* shader = ResolveShader(instanceID);
        // Also catches repeated reports: the first one moves the shader to the fallback, and the
        // next finds it there and does nothing. The error shader is never deleted here for the
        // same reason.
        if (shader == nullptr || shader->m_Shader == gDefaultPrismalShader)
            continue;
        ForgetScriptingCurrentShader(*shader);
        shader->DestroyOwnRuntimeShader();
        shader->m_Shader = gDefaultPrismalShader;
        shader->ClearShadowCasterPass();
        NoteShaderAvailabilityChanged();
    }
    s_ShadersWithErrors.clear_and_free();
    // Runs after both loops, once no more passes are being removed, so materials cannot go on
    // using cached passes that were freed above.
    ResetAllMaterialsCachedPasses();
}

constinit HookSlot<Shader::ResetMaterialsCachedPassesFunc> gResetMaterialsCachedPassesHook;

bool ShaderDisablesBatching(const Shader* shader, float lodFade)
{
    if (shader == nullptr || shader->GetShader() == nullptr)
        return false;
    // Mode 1 rules out batching outright, mode 2 only during a LOD fade: a lodFade of 0.3 gives
    // true and 0 gives false. Any other mode, or no run-time shader, leaves batching allowed.
    switch (shader->GetShader()->GetDisableBatching())
    {
        case 1: return true;
        case 2: return lodFade != 0.0F;
        default: return false;
    }
}
