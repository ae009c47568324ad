#pragma once
// A light's shadow settings, stored inside the light as "m_Shadows". The
// light owns the stored form; this record only holds the values and their
// defaults.
#include <cstdint>

struct ShadowSettings
{
    // 0 none, 1 hard, 2 soft.
    int32_t m_Type;
    // -1 follows the quality level's shadow resolution.
    int32_t m_Resolution;
    // Shaders darken by 1 - strength.
    float m_Strength;
    float m_Bias;
    float m_NormalBias;
    // Near plane of point and spot shadow projections.
    float m_NearPlane;

    ShadowSettings() { Reset(); }

    void Reset()
    {
        m_Type = 0;
        m_Resolution = -1;
        m_Strength = 1.0F;
        m_Bias = 0.05F;
        m_NormalBias = 0.4F;
        m_NearPlane = 0.2F;
    }
};
