/*
 * Computes a round, soft-edged alpha image, stores it in a texture and supplies that to the
 * built-in resource writer. The object owns the texture from Supply until its own destruction.
 */
#include "Runtime/Camera/testing/BuiltinSpotCookie.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    const char* const kSpotCookieRow = "Soft.psd";
    const int kWrapClamp = 1;
}

BuiltinSpotCookieResource::~BuiltinSpotCookieResource()
{
    if (m_Texture != nullptr)
        DestroySingleObject(m_Texture);
}

std::uint8_t BuiltinSpotCookieResource::AlphaAt(int x, int y)
{
    // The texel centre's distance from the middle, 1 at the edge's midpoints;
    // full up to 0.45, a smooth fall to nothing at 0.95.
    const float half = kSize * 0.5F;
    // Texel centres run from -0.984 at x = 0 to 0.984 at x = 63, so every border texel lies beyond
    // 0.95 and gets alpha 0.
    const float dx = (float(x) + 0.5F - half) / half;
    const float dy = (float(y) + 0.5F - half) / half;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Smoothstep over the falling range: at d = 0.825, s is 0.25 and the alpha comes to 40.
    const float s = std::clamp((0.95F - d) / 0.5F, 0.0F, 1.0F);
    return std::uint8_t(std::lround(s * s * (3.0F - 2.0F * s) * 255.0F));
}

bool BuiltinSpotCookieResource::Supply(BuiltinResourceWriter& writer)
{
    const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(Texture2D::kClassID,
                                                                                              kSpotCookieRow);
    if (row == nullptr || m_Texture != nullptr)
        return false;
    m_Texture = CreateObjectFromCode<Texture2D>();
    m_Texture->SetName(kSpotCookieRow);
    // On failure the texture stays in m_Texture for the destructor to free, and later calls return
    // false.
    if (!m_Texture->InitTexture(kSize, kSize, kTexFormatAlpha8, 0))
        return false;
    std::vector<ColorRGBA32> pixels(size_t(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[size_t(y * kSize + x)] = ColorRGBA32(255, 255, 255, AlphaAt(x, y));
    m_Texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    m_Texture->SetWrapMode(kWrapClamp);
    // Handed over last, once pixels and wrap mode are set.
    writer.SetObject(row->fileID, *m_Texture);
    return true;
}
