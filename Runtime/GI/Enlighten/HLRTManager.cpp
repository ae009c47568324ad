#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include <new>

HLRTManager* HLRTManager::Create(const Enlighten::UpdateManagerProperties& properties)
{
    void* memory = Geo::AlignedMalloc(sizeof(HLRTManager), alignof(HLRTManager));
    if (memory == nullptr)
    {
        if (properties.m_ThreadGroup != nullptr)
            properties.m_ThreadGroup->Release();
        return nullptr;
    }
    return new (memory) HLRTManager(properties);
}

void HLRTManager::Release()
{
    this->~HLRTManager();
    Geo::AlignedFree(this);
}

Enlighten::BaseSystem* HLRTManager::AllocateSystemInternal(const Enlighten::RadSystemCore* core, const Enlighten::InputWorkspace* workspace,
                                                           const Enlighten::PrecomputedVisibilityData* visibility, int outputCount)
{
    if (m_Owner == nullptr)
        return Enlighten::MultithreadCpuUpdateManager::AllocateSystemInternal(core, workspace, visibility, outputCount);
    return AtlasedSystem::Create(*m_Owner, core, workspace);
}
