/*
 * Frees the pixel buffer with its owner; null owns nothing.
 */
#include "Runtime/Graphics/Substance/SubstanceRawTextureShared.h"
#include "Runtime/Allocator/MemoryMacros.h"

SubstanceRawTextureShared::~SubstanceRawTextureShared()
{
    if (m_Buffer != nullptr)
        NORVO_FREE(kMemSubstance, m_Buffer);
}
