#pragma once
// A compute shader as a game's data holds one, for the probe's frames on
// the core device: one kernel of the running device's family, compiled by
// the device when it loads.
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstdint>
#include <cstring>

namespace startupprobe
{
    // The caller destroys what it gets.
    inline ComputeShader* LoadComputeShader(const char* name, const char* kernelName, const char* code)
    {
        ComputeShader* shader = static_cast<ComputeShader*>(
            Object::Produce(ComputeShader::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        shader->Reset();
        shader->SetName(name);
        ComputeShaderVariant variant;
        variant.targetRenderer = GetGfxDevice()->GetRenderer();
        variant.targetLevel = int(GetGraphicsCaps().gles.featureLevel);
        variant.kernels.resize(1);
        variant.kernels[0].name.Init(kernelName);
        variant.kernels[0].code.assign(reinterpret_cast<const uint8_t*>(code),
                                       reinterpret_cast<const uint8_t*>(code) + std::strlen(code));
        shader->GetVariants() = {variant};
        shader->AwakeFromLoad(kAwakeDefault);
        return shader;
    }
}
