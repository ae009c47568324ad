// Stored lights through the streamed readers into a live light, then its
// consistency pass, derived values and a copy of its record.
//   byte 0: bit 0 the byte-swapping reader
//   the rest: the light's stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    Object* object = fuzz::ProduceStoredObject(Light::kClassID, data, size);
    if (object == nullptr)
        return 0;
    Light& light = *static_cast<Light*>(object);
    light.CheckConsistency();
    light.Precalc();
    // A held record makes the next change copy it.
    SharedLightData* held = const_cast<SharedLightData*>(&light.GetLightData());
    held->AddRef();
    light.SetIntensity(light.GetIntensity());
    held->Release();
    light.GetLightData().GetFinalShadowResolution();
    DestroySingleObject(object);
    return 0;
}
