/*
 * Declares the echo filter component. Its setters store one value and call Update, which resends
 * the whole set to the unit if there is one.
 */
#pragma once
// Runs its game object's sound through the kit's echo: a delay line fed back
// with the decay ratio.
#include "Runtime/Audio/AudioFilter.h"

class AudioEchoFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter, 168)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioEchoFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;

    unsigned int GetDelay() const { return m_Delay; }
    float GetDecayRatio() const { return m_DecayRatio; }
    float GetDryMix() const { return m_DryMix; }
    float GetWetMix() const { return m_WetMix; }
    // Like the other setters, stores the value as given; limits are applied only in
    // CheckConsistency.
    void SetDelay(unsigned int value) { m_Delay = value; Update(); }
    void SetDecayRatio(float value) { m_DecayRatio = value; Update(); }
    void SetDryMix(float value) { m_DryMix = value; Update(); }
    void SetWetMix(float value) { m_WetMix = value; Update(); }

private:
    // These four have no initializers and rely on the Reset call in the constructor.
    unsigned int m_Delay;
    float m_DecayRatio;
    float m_DryMix;
    float m_WetMix;
};

void RegisterClass_AudioEchoFilter();
