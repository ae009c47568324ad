#pragma once
// Makes a live shader from its stored form, as a load does: for tests and
// benchmarks that build their shaders from text and program entries.
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/testing/ShaderAssetBuilder.h"
#include <string>
#include <vector>

namespace shadertest
{
    // Reads the stored form of a shader asset with the text and program
    // entries into the shader, then awakens it as a load does (or leaves it
    // waiting for its parse).
    inline void ReadShaderAsset(Shader& shader, const std::string& text, const std::vector<std::vector<uint8_t> >& entries,
                                bool awaken = true)
    {
        ShaderAssetBuilder builder;
        builder.script = text;
        builder.entries = entries;
        const std::vector<uint8_t> bytes = builder.Build();
        dynamic_array<uint8_t> stored(kMemTempAlloc);
        stored.assign(bytes.data(), bytes.data() + bytes.size());
        ReadObjectFromVector(&shader, stored, kNoTransferInstructionFlags);
        shader.AwakeFromLoadThreaded();
        if (awaken)
            shader.AwakeFromLoad(kAwakeLoadedFromFile);
    }
}
