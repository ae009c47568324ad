/*
 * Stores the project's rendering settings and turns the configured path shaders into materials. A
 * render path calls RefreshBuiltinShaderMaterial with its own material pointer; that finds the
 * manager, picks the setting for the type and lets CreateMaterialIfNeeded create or retarget the
 * material in place. The same settings are read and written through the Transfer templates, whose
 * order of calls is the stored layout. Class start-up and clean-up are passed on to RenderManager,
 * so its lifetime follows this class.
 */
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/Warmup/ShaderVariantCollection.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace
{
    const int kGraphicsSettingsVersion = 5;
    const int kHiddenDontSave = 61;
}

template<class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    // The enum travels through a local int so that one body serves both directions: writing sends
    // the copy out, reading overwrites it, and the cast puts the result back.
    int mode = int(m_Mode);
    transfer.Transfer(mode, "m_Mode");
    m_Mode = BuiltinShaderMode(mode);
    transfer.Transfer(m_Shader, "m_Shader");
}

template<class TransferFunction>
void PlatformShaderSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(useScreenSpaceShadows);
    // The flag takes one byte; aligning pads it to four, so whatever is transferred next starts on
    // a boundary.
    transfer.Align();
}

// Works on the caller's pointer, which a refusal leaves as it was. m_Mode is not consulted, so a
// caller that honours the mode has to check it separately.
void BuiltinShaderSettings::CreateMaterialIfNeeded(Norvo::Material** material, int minimumPasses) const
{
    if (m_Shader.GetInstanceID() == 0)
        return;
    // A non-zero ID can still name an object that isn't there, hence a second test after resolving
    // the reference.
    Shader* shader = m_Shader;
    if (shader == nullptr)
        return;
    Prismal::IntShader* parsed = shader->GetShader();
    // A shader without parsed data or an active sub-shader ends up in the error below, just like
    // one with too few passes.
    const Prismal::SubShader* active = parsed != nullptr ? parsed->GetActiveSubShader() : nullptr;
    if (active != nullptr && active->GetValidPassCount() >= minimumPasses)
    {
        // The shader is set only when it differs, so repeated calls with an unchanged setting
        // leave the material alone.
        if (*material == nullptr)
            *material = Norvo::Material::CreateMaterial(*shader, kHiddenDontSave, false);
        else if ((*material)->GetShader() != shader)
            (*material)->SetShader(shader);
        return;
    }
    ErrorStringObject(Format("This custom render path shader needs to have at least %i passes.", minimumPasses), shader);
}

GraphicsSettings::GraphicsSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(kMemDynamicArray), m_PreloadedShaders(kMemDynamicArray)
{
}

GraphicsSettings::~GraphicsSettings() = default;

void GraphicsSettings::InitializeClass()
{
    RenderManager::InitializeClass();
}

void GraphicsSettings::CleanupClass()
{
    RenderManager::CleanupClass();
}

void GraphicsSettings::SmartReset()
{
    Super::SmartReset();
    m_Deferred.m_Mode = BuiltinShaderSettings::kBuiltinShaderModeBuiltin;
    m_DeferredReflections.m_Mode = BuiltinShaderSettings::kBuiltinShaderModeBuiltin;
    m_LegacyDeferred.m_Mode = BuiltinShaderSettings::kBuiltinShaderModeBuiltin;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(BuiltinShaderType type)
{
    switch (type)
    {
        case kDeferredReflections: return m_DeferredReflections;
        case kLegacyDeferredLighting: return m_LegacyDeferred;
        default: return m_Deferred;
    }
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(BuiltinShaderType type) const
{
    // The cast is sound because the other overload only selects a member and changes nothing; the
    // result becomes const again on return.
    return const_cast<GraphicsSettings*>(this)->GetBuiltinShaderSettings(type);
}

bool GraphicsSettings::IsAlwaysIncludedShader(PPtr<Shader> shader) const
{
    // Comparing IDs avoids resolving any listed shader. A null reference has ID 0 and so matches
    // only a null entry.
    const int instanceID = shader.GetInstanceID();
    return std::any_of(m_AlwaysIncludedShaders.begin(), m_AlwaysIncludedShaders.end(),
                       [instanceID](const PPtr<Shader>& entry) { return entry.GetInstanceID() == instanceID; });
}

void GraphicsSettings::WarmupPreloadedShaders()
{
    for (const PPtr<ShaderVariantCollection>& entry : m_PreloadedShaders)
    {
        if (entry.IsNull())
            continue;
        // An entry can be non-null yet resolve to nothing; it is skipped too.
        if (ShaderVariantCollection* collection = entry)
            collection->WarmupShaders();
    }
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // This version describes the sequence below, so a change to the fields or their order needs
    // both to move together.
    transfer.SetVersion(kGraphicsSettingsVersion);
    TRANSFER(m_Deferred);
    TRANSFER(m_DeferredReflections);
    TRANSFER(m_LegacyDeferred);
    TRANSFER(m_AlwaysIncludedShaders);
    TRANSFER(m_PreloadedShaders);
    TRANSFER(m_ShaderSettings);
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void GraphicsSettings::RegisterClass()
{
    RegisterObjectClass<GraphicsSettings>(kClassConcrete);
}

GraphicsSettings& GetGraphicsSettings()
{
    return static_cast<GraphicsSettings&>(GetManagerFromContext(ManagerContext::kGraphicsSettings));
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    // The dynamic cast turns a missing manager into null, where GetGraphicsSettings casts
    // unchecked.
    return dynamic_cast<GraphicsSettings*>(GetGameManagerIfExists(ManagerContext::kGraphicsSettings));
}

Norvo::Material* RefreshBuiltinShaderMaterial(GraphicsSettings::BuiltinShaderType type, Norvo::Material*& material,
                                              int minimumPasses)
{
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->GetBuiltinShaderSettings(type).CreateMaterialIfNeeded(&material, minimumPasses);
    return material;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(GraphicsSettings)
