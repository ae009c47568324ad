/*
 * Gives every GI setting its default; the constructor calls this to initialise the members.
 */
#include "Runtime/Graphics/GISettings.h"

void GISettings::Reset()
{
    m_BounceScale = 1.0F;
    m_IndirectOutputScale = 1.0F;
    m_AlbedoBoost = 1.0F;
    m_TemporalCoherenceThreshold = 1.0F;
    m_EnvironmentLightingMode = 0;
    m_EnableBakedLightmaps = true;
    m_EnableRealtimeLightmaps = true;
}
