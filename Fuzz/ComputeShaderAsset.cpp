// The stored form of a compute shader read into a live one and awakened:
// its variants, kernels and constant-buffer layouts come from the file, so
// the runtime tables, the constant data and the value and binding calls
// all run on what the bytes say.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
    // Also a device for the calls the object makes, installed once.
    void StartObjectModelAndDevice()
    {
        fuzz::StartObjectModel();
        static const bool started = [] {
            // A device that takes compute calls, so dispatches run to the device.
            static GfxDeviceNull device;
            static ScopedGfxDeviceForTests scope(&device);
            GetGraphicsCaps().supportsComputeShaders = true;
            return true;
        }();
        (void)started;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    StartObjectModelAndDevice();
    Object* object = Object::Produce(ComputeShader::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (object == nullptr)
        return 0;
    ComputeShader& shader = static_cast<ComputeShader&>(*object);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    ReadObjectFromVector(&shader, bytes, kNoTransferInstructionFlags);
    shader.AwakeFromLoad(kAwakeLoadedFromFile);
    const float values[4] = {1, 2, 3, 4};
    for (const ComputeShaderVariant& variant : shader.GetVariants())
        for (const ComputeShaderCB& cb : variant.constantBuffers)
            for (const ComputeShaderParam& param : cb.params)
                for (int byteCount : {4, 16})
                    shader.SetValueParam(param.name, byteCount, values);
    for (int kernel = 0; kernel < shader.GetKernelCount(); ++kernel)
    {
        for (const ComputeShaderVariant& variant : shader.GetVariants())
        {
            if (unsigned(kernel) >= variant.kernels.size())
                continue;
            for (const ComputeShaderResource& texture : variant.kernels[kernel].textures)
                shader.SetTextureParam(unsigned(kernel), texture.name, TextureID(1), kTexDim2D);
            for (const ComputeShaderResource& buffer : variant.kernels[kernel].outBuffers)
                shader.SetBufferParam(unsigned(kernel), buffer.name, ComputeBufferID(1));
        }
        shader.DispatchComputeShader(unsigned(kernel), 1, 1, 1);
    }
    DestroySingleObject(object);
    return 0;
}
