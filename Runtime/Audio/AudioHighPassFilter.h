/*
 * Each setter stores its value and calls Update at once, so an existing kit unit gets the change
 * immediately.
 */
#pragma once
// Runs its game object's sound through the kit's resonant high-pass.
#include "Runtime/Audio/AudioFilter.h"

class AudioHighPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter, 165)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; Update(); }
    void SetHighpassResonanceQ(float value) { m_HighpassResonanceQ = value; Update(); }

private:
    // Neither field has an initializer here; the constructor's Reset gives them their first
    // values.
    float m_CutoffFrequency;
    float m_HighpassResonanceQ;
};

void RegisterClass_AudioHighPassFilter();
