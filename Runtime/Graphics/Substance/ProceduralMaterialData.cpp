#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"

void SubstanceData::SetProceduralMemoryBudget(int cacheSize)
{
    m_CacheSize = cacheSize;
    switch (cacheSize)
    {
        case 0:
            m_MemoryBudget = 1;
            break;
        case 1:
            m_MemoryBudget = 2;
            break;
        case 2:
        case 3:
            m_MemoryBudget = 3;
            break;
        default:
            m_MemoryBudget = 0;
            break;
    }
}

ProceduralTexture* ProceduralTextureData::GetProceduralTexture() const
{
    return PPtr<ProceduralTexture>(texture);
}
