// Keeps the kit's lights in step with the scene's realtime lights.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GI/Enlighten/CompareHashes.h"
#include "Runtime/GI/Enlighten/EnlightenConversion.h"
#include "Runtime/GI/Enlighten/EnlightenLights.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/GIObjectHelpers.h"
#include "Runtime/Profiler/Profiler.h"

namespace
{
    ProfilerInformation gUpdateLights("EnlightenRuntimeManager.UpdateLights", kGroupLighting);
    ProfilerInformation gUpdateLightsRemove("EnlightenRuntimeManager.UpdateLights.Remove", kGroupLighting);
    ProfilerInformation gUpdateLightsAdd("EnlightenRuntimeManager.UpdateLights.Add", kGroupLighting);

    // The m_Lightmapping value of a light that is fully realtime.
    const int kRealtimeLightmapping = 4;
}

int EnlightenRuntimeManager::GetLightsTypeFilter() const
{
    // With realtime GI off the filter names no kind of light, so the next UpdateLights takes out
    // those sent before.
    return IsRealtimeGIAllowed() ? kRealtimeLightmapping : 0;
}

void EnlightenRuntimeManager::UpdateLights()
{
    PROFILER_AUTO(gUpdateLights);
    dynamic_array<Light*> lights(kMemTempAlloc);
    ExtractLights(lights, GetLightsTypeFilter());
    // Entries are matched by a hash of the light's settings. A changed light therefore appears
    // twice, as removed under its old hash and added under its new one, and an unchanged one not
    // at all.
    SortedHashArray<LightData> wanted(kMemTempAlloc);
    for (Light* light : lights)
        wanted.push_back(LightData{ComputeHashForLight(*light), light->GetInstanceID()});
    HashSetDifference<LightData, LightData> diff;
    if (CompareHashes(m_Lights, wanted, diff) != 0)
        UpdateLights(diff.removed, diff.added);
}

void EnlightenRuntimeManager::UpdateLights(const dynamic_array<LightData>& removed, const dynamic_array<LightData>& added)
{
    for (const LightData& entry : removed)
    {
        PROFILER_AUTO(gUpdateLightsRemove);
        // Without a kit there is nothing to tell, but m_Lights is still kept up to date.
        if (m_UpdateManager != nullptr)
            m_UpdateManager->EnqueueRemoveLight(Hash128ToGuid(entry.hash));
        m_Lights.remove(entry.hash);
    }
    for (const LightData& entry : added)
    {
        PROFILER_AUTO(gUpdateLightsAdd);
        // Kept even when nothing is sent, so an unchanged light is not
        // tried again every frame.
        m_Lights.push_back(entry);
        // The lookup can give null, and then nothing is sent. The light goes in under the hash by
        // which the loop above later removes it.
        if (const Light* light = GetLightFromInstanceId(entry.instanceID))
            SetEnlightenLight(entry.hash, *light, m_UpdateManager);
    }
}
