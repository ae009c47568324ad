// The idle bakery: a cookie to click, a bar of the way to the goal, an oven
// template the bakery clones for each oven bought, and the bakery script.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteBakery(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 2, -8), Vector3f(12, 0, 0), ColorRGBAf(0.85f, 0.8f, 0.7f, 1));
        scene.Sun(Vector3f(40, -30, 0));
        scene.Object("Cookie", Vector3f(-2, 1, 0), Vector3f(0, 0, 0), Vector3f(2, 2, 0.5f))
            .Draw(cube, game.Material("Dough", ColorRGBAf(0.6f, 0.38f, 0.15f, 1)));
        CorpusObject bar = scene.Object("Goal Bar", Vector3f(0, -1.6f, 0), Vector3f(0, 0, 0),
                                        Vector3f(0.1f, 0.4f, 0.4f));
        bar.Draw(cube, game.Material("Bar", ColorRGBAf(0.2f, 0.7f, 0.25f, 1)));
        CorpusObject oven = scene.Object("Oven", Vector3f(1.5f, 0.5f, 0), Vector3f(0, 0, 0),
                                         Vector3f(0.8f, 0.8f, 0.8f));
        oven.Draw(cube, game.Material("Iron", ColorRGBAf(0.25f, 0.25f, 0.3f, 1))).Inactive();
        scene.Object("Bakery").Script("Bakery",
                                      CorpusFields().Reference(&oven.gameObject()).Reference(&bar.gameObject()));
        return true;
    }
}

CorpusGame BakeryGame()
{
    return {"Bakery", {"Bakery"}, &WriteBakery};
}
