#pragma once
// Window tests of detail drawing: opaque green grass planted over one
// 16 x 16 patch, a camera looking down at it at 45 degrees, and how much
// of the frame the grass paints.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Terrain/TerrainData.h"
#include <vector>

namespace greengrass
{
    // Two units wide and one high, untinted, over the cells of the
    // rectangle; the texture made for it is the caller's to destroy.
    inline Texture2D* Plant(DetailDatabase& details, int coverage, int mode, int x, int y, int width, int height)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1, 1);
        std::vector<ColorRGBA32> green(16, ColorRGBA32(0, 255, 0, 255));
        texture->SetPixels32(0, green.data(), 16);
        DetailPrototype grass;
        grass.prototypeTexture = texture;
        grass.renderMode = mode;
        grass.minWidth = grass.maxWidth = 2.0f;
        grass.minHeight = grass.maxHeight = 1.0f;
        grass.healthyColor = grass.dryColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        dynamic_array<DetailPrototype> prototypes(kMemTempAlloc);
        prototypes.push_back(grass);
        details.SetDetailPrototypes(prototypes);
        std::vector<int> values(size_t(width * height), coverage);
        details.SetLayer(x, y, width, height, 0, values.data());
        return texture;
    }

    inline bool IsGreen(const ColorRGBA32& c)
    {
        return c.g > 100 && c.r < 40 && c.b < 40;
    }

    // Orthographic, 20 units across, looking down at 45 degrees at the
    // patch's centre (8, 0, 8) from 50 units away.
    inline void AimAtPatch(Camera& camera)
    {
        camera.SetOrthographicSize(10.0f);
        Transform* transform = camera.GetGameObjectPtr()->GetTransformPtr();
        transform->SetRotation(EulerToQuaternion(Vector3f(0.78539816f, 0.0f, 0.0f)));
        transform->SetPosition(Vector3f(8.0f, 0.0f, 8.0f) - transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) * 50.0f);
    }

    struct Cover
    {
        int inside = 0, greenInside = 0, strayOutside = 0;
    };

    // In a 64-pixel frame of that camera the ground spans x 0..16 (pixels
    // 6.4..57.6) and, foreshortened by cos 45, z 0..16 (pixels 13.9..50.1).
    // Quads reach one unit past the edges and stand one unit (2.3 pixels)
    // high: well inside should be green, well outside black.
    template<class Frame>
    Cover Measure(const Frame& frame)
    {
        Cover cover;
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                const ColorRGBA32 c = frame.At(x, y);
                if (x >= 11 && x <= 52 && y >= 18 && y <= 45)
                {
                    ++cover.inside;
                    cover.greenInside += IsGreen(c) ? 1 : 0;
                }
                else if (x < 2 || x > 61 || y < 9 || y > 57)
                    cover.strayOutside += (c.r | c.g | c.b) != 0 ? 1 : 0;
            }
        }
        return cover;
    }
}
