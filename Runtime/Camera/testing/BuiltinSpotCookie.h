#pragma once
// The built-in default spot cookie, "Soft.psd": the cone of every spot light
// without a cookie of its own. A soft round spot, opaque in the middle and
// fading to nothing well inside the edge, so the clamped border is clear.
#include <cstdint>

class BuiltinResourceWriter;
class Texture2D;

class BuiltinSpotCookieResource
{
public:
    static constexpr int kSize = 64;

    BuiltinSpotCookieResource() = default;
    BuiltinSpotCookieResource(const BuiltinSpotCookieResource&) = delete;
    BuiltinSpotCookieResource& operator=(const BuiltinSpotCookieResource&) = delete;
    ~BuiltinSpotCookieResource();

    // The cookie's alpha at texel (x, y).
    static std::uint8_t AlphaAt(int x, int y);

    // Makes the texture and supplies it to the writer's row; false when the
    // table has no such row or it was supplied already. Kept until this is
    // destroyed, after the writer has written.
    bool Supply(BuiltinResourceWriter& writer);

private:
    Texture2D* m_Texture = nullptr;
};
