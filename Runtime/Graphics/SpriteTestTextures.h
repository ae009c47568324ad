#pragma once
// Test support for sprite tests: readable RGBA textures with opaque blocks on
// transparent black, and vertices by position.
#include "Runtime/Graphics/SharedSpriteRenderData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include <vector>

struct SpriteTextureFixture : TextureFixture
{
    // A width x height texture, transparent except the opaque block.
    Texture2D* NewTexture(int width, int height, const RectInt& opaque = RectInt(), ColorRGBA32 color = ColorRGBA32(255, 0, 0, 255))
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height), ColorRGBA32(0, 0, 0, 0));
        for (int y = opaque.y; y < opaque.y + opaque.height; ++y)
            for (int x = opaque.x; x < opaque.x + opaque.width; ++x)
                pixels[size_t(y) * size_t(width) + size_t(x)] = color;
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        return texture;
    }
};

namespace spritetest
{
    // A sprite border of none.
    inline constexpr Vector4f kNoBorder = Vector4f::zero;

    // At (x, y, 0); everything else as a default vertex.
    inline SpriteVertex Vertex(float x, float y)
    {
        SpriteVertex vertex;
        vertex.pos = Vector3f(x, y, 0.0F);
        return vertex;
    }
}
