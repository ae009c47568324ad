#pragma once
// The GI kit's update manager as the program creates it.
#include "Platform/GIKit/EnlightenUpdateManager.h"

class EnlightenRuntimeManager;

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    // Takes over the thread group in the properties.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    void Update() override { Enlighten::MultithreadCpuUpdateManager::Update(); }
    // With an owner, systems are solved into its atlas textures.
    void SetOwner(EnlightenRuntimeManager* owner) { m_Owner = owner; }

protected:
    Enlighten::BaseSystem* AllocateSystemInternal(const Enlighten::RadSystemCore* core, const Enlighten::InputWorkspace* workspace,
                                                  const Enlighten::PrecomputedVisibilityData* visibility, int outputCount) override;

private:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties) : Enlighten::MultithreadCpuUpdateManager(properties) {}
    ~HLRTManager() override = default;
    EnlightenRuntimeManager* m_Owner = nullptr;
};
