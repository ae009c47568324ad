// Seeds of the stored render-settings reader: fresh settings (also read
// swapped), settings with references, a custom probe and every mode set, and
// values outside their ranges.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"

void WriteRenderSettingsSeeds(SeedSet& seeds)
{
    RenderSettings* settings = static_cast<RenderSettings*>(
        Object::Produce(RenderSettings::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    settings->Reset();
    const SeedBytes fresh = StoredObjectSeed(0, *settings);
    seeds.AddValid("render-settings-default", fresh);
    SeedBytes swapped = fresh;
    swapped[0] = 1;
    seeds.AddHostile("render-settings-native-bytes-read-swapped", swapped);

    SphericalHarmonicsL2 probe;
    for (int i = 0; i < 27; ++i)
        probe.sh[i] = 0.05F * float(i);
    settings->SetAmbientProbe(probe);
    settings->SetAmbientMode(RenderSettings::kAmbientCustom);
    settings->SetFogMode(kFogLinear);
    settings->SetDefaultReflectionMode(RenderSettings::kDefaultReflectionCustom);
    seeds.AddValid("render-settings-custom-probe-linear-fog", StoredObjectSeed(0, *settings));

    settings->SetFogMode(FogMode(77));
    settings->SetAmbientMode(RenderSettings::AmbientMode(-3));
    settings->SetFogDensity(1e38F);
    settings->SetLinearFogStart(1e38F);
    settings->SetLinearFogEnd(-1e38F);
    settings->SetAmbientIntensity(-1e30F);
    settings->SetHaloStrength(-4.0F);
    seeds.AddHostile("render-settings-values-out-of-range", StoredObjectSeed(0, *settings));
    DestroySingleObject(settings);
}
