#pragma once
// Runs its game object's sound through the kit's resonant low-pass. Its
// cutoff is a curve over normalised distance that the audio source on the
// same game object evaluates; the filter pushes only its resonance.
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Math/AnimationCurve.h"

class AudioLowPassFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter, 169)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef AnimationCurveTpl<float> Curve;

    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;

    // Level v of the first key mapped to 22000 - 21990 v Hz.
    float GetCutoffFrequency() const;
    // Replaces the curve by one key; pushes nothing.
    void SetCutoffFrequency(float hz);
    // The cutoff the audio source computed, to the kit unit.
    void SetCutoffFrequencyInternal(float hz);

    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { m_LowpassResonanceQ = value; Update(); }

    Curve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }
    void SetCustomLowpassLevelCurve(const Curve& curve);
    bool GetNormalizeCurveOnAwake() const { return m_NormalizeCurveOnAwake; }

private:
    float m_LowpassResonanceQ;
    Curve m_LowpassLevelCustomCurve;
    bool m_NormalizeCurveOnAwake = false;
};

// Equal keys (a NaN anywhere makes them differ) and equal wrap settings.
bool AudioLowPassCurvesEqual(const AnimationCurveTpl<float>& a, const AnimationCurveTpl<float>& b);

void RegisterClass_AudioLowPassFilter();
