/*
 * Ties the asset's wind to the wind manager for as long as the asset is loaded: awakening
 * registers the address of m_Wind, and main-thread clean-up withdraws it.
 */
#include "Runtime/Terrain/SpeedTreeWindAsset.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"

SpeedTreeWindAsset::SpeedTreeWindAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SpeedTreeWindAsset::~SpeedTreeWindAsset() = default;

void SpeedTreeWindAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Registering the same address again is ignored, so repeated awakening is harmless.
    SpeedTreeWindManager::GetInstance().RegisterGlobalWind(m_Wind);
}

// The manager holds a bare pointer into this object, so it has to leave the list before the object
// is freed.
void SpeedTreeWindAsset::MainThreadCleanup()
{
    // Assets freed after runtime clean-up find no manager to leave.
    if (SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr())
        manager->UnregisterGlobalWind(m_Wind);
    Super::MainThreadCleanup();
}

void SpeedTreeWindAsset::RegisterClass()
{
    RegisterObjectClass<SpeedTreeWindAsset>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(SpeedTreeWindAsset)

template<class TransferFunction>
void SpeedTreeWindAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Wind, "m_Wind");
}

IMPLEMENT_OBJECT_SERIALIZE(SpeedTreeWindAsset)
