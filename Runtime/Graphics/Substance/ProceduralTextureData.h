#pragma once
// The fixed-size description of one generated output of a procedural
// material: the texture it feeds, its UIDs in the package and after linking,
// its formats, its alpha source and what was uploaded last. Plain values:
// the material, the worker's copies and each texture hold their own.
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureTypes.h"

#include <cstdint>

class ProceduralTexture;

struct ProceduralTextureData
{
    // The output's texture (instance ID); 0 for none.
    int texture = 0;
    // The output type ("Type").
    int type = 0;
    // A copy of the texture's run-time flags word.
    uint32_t textureFlags = 0;
    // Non-zero when the alpha channel comes from another output.
    int alphaSource = 0;
    // The linked UID the output had when the linker last selected it.
    uint32_t selectionUID = 0;
    // Generated and uploaded in this format; a record never filled from a
    // texture keeps "no format".
    TextureFormat outputFormat = kTexFormatNone;
    // 0 compressed with alpha, 1 raw with alpha, 2 compressed, 3 raw.
    int format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int mipmaps = 0;
    // Linked ("shuffled") and package UIDs of the output and of its alpha
    // source; stored as the low and high halves of one 64-bit word each.
    uint32_t substanceShuffledUID = 0;
    uint32_t substanceUID = 0;
    uint32_t alphaSourceShuffledUID = 0;
    uint32_t alphaSourceUID = 0;
    // 0 nothing, 1 placeholder, 3 baked image, 4 generated result.
    int uploadState = 0;
    // The texture had a width when the record was taken.
    bool generated = false;
    TextureUsageMode usageMode = kTexUsageNone;

    void CopyFromData(const ProceduralTextureData& other) { *this = other; }
    void SetSubstanceShuffledUID(uint32_t uid) { substanceShuffledUID = uid; }

    // The texture's own record with its current usage mode and width; with
    // no texture every field but outputFormat returns to its default.
    void CopyFromTexture(const ProceduralTexture* source);

    // The texture in memory, else the one the persistent manager loads;
    // null for none (texture 0 never reaches the persistent manager).
    ProceduralTexture* GetProceduralTexture() const;
};
