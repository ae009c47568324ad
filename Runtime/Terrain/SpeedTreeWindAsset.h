#pragma once
// The wind parameters of one tree model. While loaded, its wind is the
// global wind of every tree that uses it: the tree-wind manager blows and
// advances it.
#include "Platform/TreeWind/SpeedTreeWind.h"
#include "Runtime/BaseClasses/NamedObject.h"

class SpeedTreeWindAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject, 228)
    DECLARE_OBJECT_SERIALIZE()
public:
    SpeedTreeWindAsset(MemLabelId label, ObjectCreationMode mode);
    ~SpeedTreeWindAsset() override;
    static void InitializeClass() {}
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void ThreadedCleanup() {}

    SpeedTreeWind m_Wind;
};

void RegisterClass_SpeedTreeWindAsset();

// One tree's accumulated oscillation times, and the manager time at which
// they last moved.
struct SpeedTreeWindTimes
{
    float stamp = 0.0f;
    float times[SpeedTreeWind::kOscillatorCount] = {};
};
