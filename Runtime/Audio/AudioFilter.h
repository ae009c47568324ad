#pragma once
// The base of the built-in filter components: each wraps one kit unit of the
// type its constructor names, made with the component's settings, bypassed
// while the component is disabled and released by Cleanup or destruction.
// 0x10000 means no kit unit.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/GameCode/Behaviour.h"

class AudioFilter : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioFilter, Behaviour, 181)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kNoDSPType = 0x10000;

    AudioFilter(MemLabelId label, ObjectCreationMode mode);
    ~AudioFilter() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Created on demand; null while audio is disabled or without a type.
    audiokit::DSP* GetDSP();
    void Init();
    void Cleanup();

protected:
    int m_DSPType = kNoDSPType;
    audiokit::DSP* m_DSP = nullptr;
};

void RegisterClass_AudioFilter();
