// The stored form of a material read into a live one and awakened: its
// keyword text, tag names and the three maps of saved values come from the
// file, so the keyword set, the tag table and the run-time sheet (built over
// the default shader, none here) are made from what the bytes say.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
    // Also a device for the calls the object makes, installed once.
    void StartObjectModelAndDevice()
    {
        fuzz::StartObjectModel();
        static const bool started = [] {
            static GfxDeviceNull device;
            static ScopedGfxDeviceForTests scope(&device);
            return true;
        }();
        (void)started;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    StartObjectModelAndDevice();
    Object* object = Object::Produce(Norvo::Material::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (object == nullptr)
        return 0;
    Norvo::Material& material = static_cast<Norvo::Material&>(*object);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    ReadObjectFromVector(&material, bytes, kNoTransferInstructionFlags);
    material.AwakeFromLoad(kAwakeLoadedFromFile);
    for (const auto& entry : material.GetSavedProperties().m_Colors)
        material.SetColor(entry.first, entry.second);
    for (const auto& entry : material.GetSavedProperties().m_TexEnvs)
    {
        material.GetTextureScaleAndOffset(entry.first);
        material.GetTexture(entry.first);
    }
    material.GetTag("RenderType", false, "");
    material.ComputeCRC();
    dynamic_array<std::uint8_t> written(kMemTempAlloc);
    WriteObjectToVector(material, &written, kNoTransferInstructionFlags);
    DestroySingleObject(object);
    return 0;
}
