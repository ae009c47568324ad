#pragma once
// The records a procedural material's generation works from: the shared
// data of its package (memory budget), one output description per generated
// texture, and the material's own inputs, flags and loading behaviour.
#include "Runtime/Graphics/Substance/ProceduralTextureData.h"
#include "Runtime/Graphics/Substance/SubstanceData.h"
#include "Runtime/Graphics/Substance/SubstanceInput.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProceduralMaterialData
{
    enum Flag : uint32_t
    {
        kFlagAnimated = 0x4,
        // Generate once linked although the loading behaviour says not to.
        kFlagGenerateOnceLinked = 0x40,
        kFlagBroken = 0x800,
        kFlagReadable = 0x1000,
        // Counted by its package data as still loading.
        kFlagCountedAsLoading = 0x8000,
    };

    int materialID = 0;
    SubstanceDataRef substanceData;
    std::string m_PrototypeName;
    uint32_t m_Flags = 0;
    std::vector<SubstanceInput> m_Inputs;
    std::vector<ProceduralTextureData> textureData;
    int m_LoadingBehavior = 0;

    // No cache folder is written yet, so nothing is ever cached on disk.
    bool IsCachedDataAvailable() const { return false; }
};
