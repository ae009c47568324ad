// The easel: a canvas the painter paints on with the mouse, a strip of
// swatches under it and, beside it, the saved drawing read back.
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteEasel(CorpusGameWriter& game)
    {
        // The scripts give the canvas and the strip textures of their own;
        // these stand in until they do.
        Sprite& blank = game.MakeSprite("Blank Canvas", 64, 64, 16.0f,
                                        [](int, int) { return ColorRGBA32(200, 200, 200, 255); });
        Sprite& strip = game.MakeSprite("Blank Strip", 8, 1, 2.0f,
                                        [](int, int) { return ColorRGBA32(90, 90, 90, 255); });
        Sprite& frame = game.MakeSprite("Empty Frame", 64, 64, 16.0f,
                                        [](int, int) { return ColorRGBA32(40, 40, 40, 255); });
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.25f, 0.22f, 0.2f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);

        // 48 pixels a unit in the 640 x 480 window: the canvas spans (128,
        // 120) to (320, 312) from its top left, 3 pixels to one of its own;
        // the strip's 8 swatches (128, 348) to (320, 372); the saved copy
        // (344, 120) to (536, 312).
        CorpusObject canvas = scene.Object("Canvas", Vector3f(-2.0f, 0.5f, 0));
        canvas.DrawSprite(blank);
        canvas.Script("PaintCanvas", CorpusFields().Int(64).Int(2).Colour(ColorRGBAf(0, 0, 0, 1)));
        CorpusObject palette = scene.Object("Palette", Vector3f(-2.0f, -2.5f, 0));
        palette.DrawSprite(strip);
        palette.Script("Palette", CorpusFields().Int(8));
        scene.Object("Saved Copy", Vector3f(2.5f, 0.5f, 0)).DrawSprite(frame);
        scene.Object("Easel").Script("Easel");
        scene.Object("Settings").Script("Settings");
        return true;
    }
}

CorpusGame EaselGame()
{
    return {"Easel", {"Easel"}, &WriteEasel};
}
