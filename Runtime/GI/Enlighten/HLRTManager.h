#pragma once
// The GI kit's update manager as the program creates it.
#include "Platform/GIKit/EnlightenUpdateManager.h"

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    // Takes over the thread group in the properties.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    void Update() override { Enlighten::MultithreadCpuUpdateManager::Update(); }

private:
    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties) : Enlighten::MultithreadCpuUpdateManager(properties) {}
    ~HLRTManager() override = default;
};
