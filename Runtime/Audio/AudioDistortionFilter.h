/*
 * Declares the distortion filter component, whose level lives in a member and reaches the unit
 * through Update.
 */
#pragma once
// Runs its game object's sound through the kit's soft-clip distortion.
#include "Runtime/Audio/AudioFilter.h"

class AudioDistortionFilter : public AudioFilter
{
    DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter, 170)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;

    float GetDistortionLevel() const { return m_DistortionLevel; }
    // Stores the value unclamped; the range is applied in CheckConsistency.
    void SetDistortionLevel(float value) { m_DistortionLevel = value; Update(); }

private:
    // Has no initializer here: the constructor's Reset gives it its first value.
    float m_DistortionLevel;
};

void RegisterClass_AudioDistortionFilter();
