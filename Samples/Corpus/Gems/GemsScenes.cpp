// The match-three game: a board script and the gem template it clones.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // A rounded white gem with a darker rim, on transparent black.
    ColorRGBA32 GemPixel(int x, int y, int size)
    {
        // The half pixel measures from pixel centres, which keeps the gem symmetric: at size 32, x
        // = 0 gives -15.5 and x = 31 gives 15.5.
        const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
        const float r = size / 2.0f;
        const float d = dx * dx + dy * dy;
        // Squared distances need no square root. At size 32 the limit is 256, and corner pixel (0,
        // 0) with 480.5 is clear; the rim starts past 179.2, about 13.4 pixels out.
        if (d > r * r)
            return ColorRGBA32(0, 0, 0, 0);
        return d > 0.7f * r * r ? ColorRGBA32(170, 170, 170, 255) : ColorRGBA32(255, 255, 255, 255);
    }

    bool WriteGems(CorpusGameWriter& game)
    {
        Sprite& gem = game.MakeSprite("Gem", 32, 32, 32.0f, [](int x, int y) { return GemPixel(x, y, 32); });
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.12f, 0.1f, 0.18f, 1));
        camera.SetOrthographic(true);
        // The size is half the view's height, so seven one-unit gems fit from bottom to top.
        camera.SetOrthographicSize(3.5f);
        CorpusObject templateGem = scene.Object("Gem", Vector3f(0, 0, 0));
        templateGem.DrawSprite(gem).Inactive();
        scene.Object("Board").Script("Board", CorpusFields().Reference(&templateGem.gameObject()).Int(4));
        return true;
    }
}

CorpusGame GemsGame()
{
    return {"Gems", {"Gems"}, &WriteGems};
}
