// Stored lights through the streamed readers into a live light, then its
// consistency pass, derived values and a copy of its record.
//   byte 0: bit 0 the byte-swapping reader
//   the rest: the light's stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"

namespace
{
    void ReadSwapped(Object& object, const dynamic_array<std::uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<true> reader;
        CachedReader& cache = reader.Init(kInstrSwapBytes, object.GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        object.VirtualRedirectTransfer(reader);
        cache.End();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    if (size < 1)
        return 0;
    Object* object = Object::Produce(Light::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (object == nullptr)
        return 0;
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    if ((data[0] & 1) != 0)
        ReadSwapped(*object, bytes);
    else
        ReadObjectFromVector(object, bytes, kNoTransferInstructionFlags);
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
