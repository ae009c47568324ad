#pragma once
// A recording device that keeps the shader and pass each applied pass
// announces (what the frame debugger shows for the draws that follow).
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include <utility>
#include <vector>

struct ShaderInfoWatchingDevice : GfxDeviceRecording
{
    void SetNextShaderInfo(int shaderInstanceID, int passIndex) override
    {
        announced.emplace_back(shaderInstanceID, passIndex);
        GfxDeviceRecording::SetNextShaderInfo(shaderInstanceID, passIndex);
    }

    // The pass indices announced, in order.
    std::vector<int> Passes() const
    {
        std::vector<int> passes;
        for (const std::pair<int, int>& info : announced)
            passes.push_back(info.second);
        return passes;
    }

    std::vector<std::pair<int, int>> announced;
};
