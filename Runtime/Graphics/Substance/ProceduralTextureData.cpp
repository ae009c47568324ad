/*
 * Fills a record from a texture, corrected by what that texture reports at the moment of the call,
 * and turns a stored ID back into the texture.
 */
#include "Runtime/Graphics/Substance/ProceduralTextureData.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"

void ProceduralTextureData::CopyFromTexture(const ProceduralTexture* source)
{
    if (source == nullptr)
    {
        const TextureFormat keptFormat = outputFormat;
        *this = ProceduralTextureData();
        outputFormat = keptFormat;
        return;
    }
    const TextureUsageMode currentUsage = source->GetUsageMode();
    const bool hasWidth = source->GetDataWidth() != 0;
    *this = source->GetOutputData();
    // These two replace the stored values the assignment brought along, which may be out of date.
    usageMode = currentUsage;
    generated = hasWidth;
}

ProceduralTexture* ProceduralTextureData::GetProceduralTexture() const
{
    if (texture == 0)
        return nullptr;
    return PPtr<ProceduralTexture>(texture);
}
