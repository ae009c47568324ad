#pragma once
// Runs its game object's sound through the kit's chorus: the dry signal and
// three taps 90 degrees apart around a modulated delay.
#include "Runtime/Audio/AudioFilter.h"

class AudioChorusFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter, 166)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioChorusFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;

    float GetDryMix() const { return m_DryMix; }
    float GetWetMix1() const { return m_WetMix1; }
    float GetWetMix2() const { return m_WetMix2; }
    float GetWetMix3() const { return m_WetMix3; }
    float GetDelay() const { return m_Delay; }
    float GetRate() const { return m_Rate; }
    float GetDepth() const { return m_Depth; }
    // Script setters store as given and push at once.
    void SetDryMix(float value) { m_DryMix = value; Update(); }
    void SetWetMix1(float value) { m_WetMix1 = value; Update(); }
    void SetWetMix2(float value) { m_WetMix2 = value; Update(); }
    void SetWetMix3(float value) { m_WetMix3 = value; Update(); }
    void SetDelay(float value) { m_Delay = value; Update(); }
    void SetRate(float value) { m_Rate = value; Update(); }
    void SetDepth(float value) { m_Depth = value; Update(); }

private:
    float m_DryMix;
    float m_WetMix1;
    float m_WetMix2;
    float m_WetMix3;
    float m_Delay;
    float m_Rate;
    float m_Depth;
};

void RegisterClass_AudioChorusFilter();
