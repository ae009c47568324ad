// The shop: two immediate-mode buttons a player clicks, and a canvas bar of
// the coins.
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteShop(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.18f, 0.2f, 1));
        // The canvas has no parent and so is a root. It has to exist before the bar, which is
        // placed under it.
        CorpusObject canvas = scene.UIObject("Canvas", nullptr, Vector2f(0, 0), Vector2f(0, 0));
        canvas.Add<UI::Canvas>().SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
        CorpusObject bar = scene.UIObject("Coin Bar", &canvas, Vector2f(300, -50), Vector2f(300, 24));
        bar.Add<UI::CanvasRenderer>();
        bar.Script("CoinBar");
        // The buttons are drawn in immediate mode by this script, so its object stands outside the
        // canvas and needs no renderer of its own.
        scene.Object("Shop").Script("ShopGUI", CorpusFields().Int(10));
        return true;
    }
}

CorpusGame ShopGame()
{
    return {"Shop", {"Shop"}, &WriteShop};
}
