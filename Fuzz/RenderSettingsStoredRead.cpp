// Stored render settings through the streamed readers into a live object,
// then its consistency pass, the final ambient probe and the fog factor.
//   byte 0: bit 0 the byte-swapping reader
//   the rest: the settings' stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    Object* object = fuzz::ProduceStoredObject(RenderSettings::kClassID, data, size);
    if (object == nullptr)
        return 0;
    RenderSettings& settings = *static_cast<RenderSettings*>(object);
    settings.UpdateFinalAmbientProbe();
    settings.CalcFogFactor(100.0F);
    settings.GetFFAmbientDeviceColor();
    settings.CheckConsistency();
    settings.UpdateFinalAmbientProbe();
    DestroySingleObject(object);
    return 0;
}
