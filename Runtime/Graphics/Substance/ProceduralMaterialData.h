#pragma once
// The records a procedural material's generation works from: the shared
// data of its package (memory budget), one output description per generated
// texture, and the material's own inputs, flags and loading behaviour.
#include "Runtime/Graphics/Substance/SubstanceInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ProceduralTexture;

// Shared by every material of one package.
class SubstanceData
{
public:
    // Stores the cache size and derives the budget level from it: 1, 2, 3, 3
    // for the sizes 0 to 3, 0 for any other.
    void SetProceduralMemoryBudget(int cacheSize);
    int GetCacheSize() const { return m_CacheSize; }
    int GetMemoryBudget() const { return m_MemoryBudget; }

private:
    int m_MemoryBudget = 0;
    int m_CacheSize = 4;
};

// One generated output of a material.
struct ProceduralTextureData
{
    // The output's texture (instance ID); 0 for none.
    int texture = 0;
    // The output type ("Type") and format ("Format": 0 compressed with
    // alpha, 1 raw with alpha, 2 compressed, 3 raw).
    int type = 0;
    int format = 0;
    // What reached the device last; 4 once generated.
    int uploadState = 0;

    // Loads the texture when it is not in memory; null when there is none.
    ProceduralTexture* GetProceduralTexture() const;
};

struct ProceduralMaterialData
{
    enum Flag : uint32_t
    {
        kFlagAnimated = 0x4,
        kFlagBroken = 0x800,
        kFlagReadable = 0x1000,
    };

    int materialID = 0;
    std::shared_ptr<SubstanceData> substanceData;
    std::string m_PrototypeName;
    uint32_t m_Flags = 0;
    std::vector<SubstanceInput> m_Inputs;
    std::vector<ProceduralTextureData> textureData;
    int m_LoadingBehavior = 0;

    // No cache folder is written yet, so nothing is ever cached on disk.
    bool IsCachedDataAvailable() const { return false; }
};
