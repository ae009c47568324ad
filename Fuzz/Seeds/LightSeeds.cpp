// Seeds of the stored-light reader: a fresh light (also read swapped), a spot
// light with a cookie reference and a flare, and records whose type, angles,
// lightmapping and shadow values lie outside their ranges.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include <cstring>

void WriteLightSeeds(SeedSet& seeds)
{
    Light* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    light->Reset();
    const SeedBytes fresh = StoredObjectSeed(0, *light);
    seeds.AddValid("light-default", fresh);
    SeedBytes swapped = fresh;
    swapped[0] = 1;
    seeds.AddHostile("light-native-bytes-read-swapped", swapped);

    light->SetType(kLightSpot);
    light->SetIntensity(3.0F);
    SharedLightData& data = light->GetWritableLightData();
    data.m_Cookie.SetInstanceID(12345);
    data.m_Flare.SetInstanceID(678);
    data.m_DrawHalo = true;
    data.m_Shadows.m_Type = 2;
    seeds.AddValid("light-spot-with-cookie-and-flare", StoredObjectSeed(0, *light));

    data.m_Type = 99;
    data.m_SpotAngle = -1e30F;
    data.m_Range = -5.0F;
    data.m_Lightmapping = 7;
    data.m_Shadows.m_Bias = 1e38F;
    data.m_Shadows.m_NearPlane = -1.0F;
    data.m_Intensity = 1e38F;
    seeds.AddHostile("light-values-out-of-range", StoredObjectSeed(0, *light));
    DestroySingleObject(light);
}
