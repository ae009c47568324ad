// The idle game: the factory script, a belt and a crate prefab in the
// Resources file that the script clones.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // The crate goes into the Resources file and not the scene, so the show opens with an empty
    // belt.
    bool WriteFactory(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& resources = game.Resources();
        CorpusObject crate = resources.Object("Crate", Vector3f(0, 0, 0), Vector3f(0, 0, 0),
                                              Vector3f(0.4f, 0.4f, 0.4f));
        crate.Draw(cube, game.Material("Wood", ColorRGBAf(0.7f, 0.5f, 0.3f, 1)))
            .Script("Crate", CorpusFields().Float(0.8f));
        // Storing the object gives it no lookup name; this lists it under "Crate", so the two
        // belong together.
        game.ListResource("Crate", crate);

        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 4, -7), Vector3f(30, 0, 0), ColorRGBAf(0.8f, 0.78f, 0.7f, 1));
        scene.Sun(Vector3f(45, -20, 0));
        scene.Object("Belt", Vector3f(0, 0.1f, 0), Vector3f(0, 0, 0), Vector3f(10, 0.2f, 1.2f))
            .Draw(cube, game.Material("Belt", ColorRGBAf(0.25f, 0.25f, 0.28f, 1)));
        // With a one-unit cube the belt spans x -5 to 5, and the machine covers -5.1 to -4.1, its
        // left end.
        scene.Object("Machine", Vector3f(-4.6f, 0.8f, 0), Vector3f(0, 0, 0), Vector3f(1, 1.4f, 1.6f))
            .Draw(cube, game.Material("Machine", ColorRGBAf(0.3f, 0.5f, 0.8f, 1)));
        // The values carry no names, so their order and types must follow the script's fields.
        scene.Object("Factory").Script("Factory", CorpusFields().Double(0.1).Double(0.25));
        return true;
    }
}

CorpusGame FactoryGame()
{
    return {"Factory", {"Factory"}, &WriteFactory};
}
