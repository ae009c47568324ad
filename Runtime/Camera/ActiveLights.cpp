#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"

void ActiveLights::Reset()
{
    for (ActiveLight& light : lights)
    {
        if (light.lightData != nullptr)
            light.lightData->Release();
        light.lightData = nullptr;
    }
    lights.clear();
    localLightSpheres.clear();
    hasMainLight = false;
    dirLightCount = 0;
    onScreenSpotCount = 0;
    onScreenPointCount = 0;
    offScreenSpotCount = 0;
    offScreenPointCount = 0;
    hasShadowedDirLight = false;
}
