/*
 * Registers the three manager bases as abstract classes and implements what concrete managers
 * inherit from them. A manager takes its name from its class ID, leaves the manager context during
 * main-thread clean-up, and passes serialization on to its base class without adding fields.
 */
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

void GameManager::RegisterClass()
{
    RegisterObjectClass<GameManager>(kClassAbstract);
}

void GlobalGameManager::RegisterClass()
{
    RegisterObjectClass<GlobalGameManager>(kClassAbstract);
}

void LevelGameManager::RegisterClass()
{
    RegisterObjectClass<LevelGameManager>(kClassAbstract);
}

NORVO_DEFINE_CLASS_REGISTRATION(GameManager)

NORVO_DEFINE_CLASS_REGISTRATION(GlobalGameManager)

NORVO_DEFINE_CLASS_REGISTRATION(LevelGameManager)

void GameManager::MainThreadCleanup()
{
    // The context is cleared before the base clean-up runs, so the slot is already empty when the
    // rest of the teardown begins.
    ClearManagerFromContext(this);
    Super::MainThreadCleanup();
}

// The virtual class ID: the name is right before the manager enters the
// object table too.
const char* GlobalGameManager::GetName() const
{
    return Object::ClassIDToString(GetClassIDVirtualInternal());
}

const char* LevelGameManager::GetName() const
{
    return Object::ClassIDToString(GetClassIDVirtualInternal());
}

template<class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

template<class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(GlobalGameManager)
IMPLEMENT_OBJECT_SERIALIZE(LevelGameManager)
