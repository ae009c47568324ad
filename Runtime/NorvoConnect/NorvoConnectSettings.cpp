/*
 * Keeps the purchasing and analytics groups inside one global manager, stores them as two named
 * blocks and hands them out. The free functions at the end find the manager through its context
 * slot; the group accessors build on the reference form, so they need a filled slot.
 */
#include "Runtime/NorvoConnect/NorvoConnectSettings.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

// The groups receive this while the manager is still being built, which works because they only
// store the pointer.
NorvoConnectSettings::NorvoConnectSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_NorvoPurchasingSettings(this), m_NorvoAnalyticsSettings(this)
{
}

NorvoConnectSettings::~NorvoConnectSettings()
{
    m_NorvoAnalyticsSettings.ThreadedCleanup();
}

void NorvoConnectSettings::InitializeClass()
{
    NorvoPurchasingSettings::InitializeClass();
    NorvoAnalyticsSettings::InitializeClass();
}

void NorvoConnectSettings::CleanupClass()
{
    NorvoPurchasingSettings::CleanupClass();
    NorvoAnalyticsSettings::CleanupClass();
}

void NorvoConnectSettings::Reset()
{
    GlobalGameManager::Reset();
    m_NorvoAnalyticsSettings.Reset();
}

template<class TransferFunction>
void NorvoConnectSettings::Transfer(TransferFunction& transfer)
{
    // The base goes first, and the order of these calls is the order of the stored data.
    Super::Transfer(transfer);
    // The block names are part of the stored form: reading by name finds a block only under the
    // same text.
    transfer.Transfer(m_NorvoPurchasingSettings, "NorvoPurchasingSettings");
    transfer.Transfer(m_NorvoAnalyticsSettings, "NorvoAnalyticsSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(NorvoConnectSettings)

void NorvoConnectSettings::RegisterClass()
{
    RegisterObjectClass<NorvoConnectSettings>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NorvoConnectSettings)

NorvoConnectSettings& GetNorvoConnectSettings()
{
    // The cast is unchecked, so the slot must already hold a NorvoConnectSettings.
    return static_cast<NorvoConnectSettings&>(GetManagerFromContext(ManagerContext::kNorvoConnectSettings));
}

NorvoConnectSettings* GetNorvoConnectSettingsPtr()
{
    // Null results both from an empty slot and from a manager of another type.
    return dynamic_cast<NorvoConnectSettings*>(GetGameManagerIfExists(ManagerContext::kNorvoConnectSettings));
}

NorvoPurchasingSettings& GetNorvoPurchasingSettings()
{
    return GetNorvoConnectSettings().GetPurchasingSettings();
}

NorvoAnalyticsSettings& GetNorvoAnalyticsSettings()
{
    return GetNorvoConnectSettings().GetAnalyticsSettings();
}
