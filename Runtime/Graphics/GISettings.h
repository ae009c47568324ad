#pragma once
// The GI parameters a scene's lightmap settings carry beside the realtime GI
// scene mapping.
#include "Runtime/Serialize/SerializeUtility.h"

struct GISettings
{
    float m_BounceScale;
    float m_IndirectOutputScale;
    float m_AlbedoBoost;
    float m_TemporalCoherenceThreshold;
    // 0: environment lighting goes through realtime GI; anything else: not.
    unsigned int m_EnvironmentLightingMode;
    bool m_EnableBakedLightmaps;
    bool m_EnableRealtimeLightmaps;

    GISettings() { Reset(); }
    void Reset();

    DECLARE_SERIALIZE_NO_PPTR(GISettings)
};

template<class TransferFunction>
void GISettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TRANSFER(m_BounceScale);
    TRANSFER(m_IndirectOutputScale);
    TRANSFER(m_AlbedoBoost);
    TRANSFER(m_TemporalCoherenceThreshold);
    TRANSFER(m_EnvironmentLightingMode);
    TRANSFER(m_EnableBakedLightmaps);
    TRANSFER(m_EnableRealtimeLightmaps);
    transfer.Align();
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Older data said whether the environment was dynamic; absent means yes.
        bool dynamicEnvironment = true;
        transfer.Transfer(dynamicEnvironment, "m_DynamicEnv");
        m_EnvironmentLightingMode = dynamicEnvironment ? 0 : 1;
    }
}

// The GI settings of the active scene's lightmap settings, which must exist.
GISettings& GetGISettings();
