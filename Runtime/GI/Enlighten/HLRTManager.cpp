#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Platform/GIKit/GeoCore.h"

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
