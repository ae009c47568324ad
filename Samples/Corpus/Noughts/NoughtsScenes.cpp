// Noughts and crosses of two peers over the transport: a board of nine
// tiles seen from above, a red cross and a blue nought the match script
// clones onto the tiles, and the script that carries the moves.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace noughts
{
    bool WriteNoughts(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 9, 0), Vector3f(90, 0, 0), ColorRGBAf(0.2f, 0.25f, 0.3f, 1));
        scene.Sun(Vector3f(60, 20, 0));
        scene.Object("Table", Vector3f(0, -0.3f, 0), Vector3f(0, 0, 0), Vector3f(3.6f, 0.2f, 3.6f))
            .Draw(cube, game.Material("Wood", ColorRGBAf(0.55f, 0.4f, 0.2f, 1)));
        Norvo::Material& tile = game.Material("Tile", ColorRGBAf(0.9f, 0.88f, 0.8f, 1));
        for (int cell = 0; cell < 9; cell++)
        {
            const float x = float(cell % 3 - 1) * 1.15f;
            const float z = float(1 - cell / 3) * 1.15f;
            scene.Object("Tile", Vector3f(x, -0.15f, z), Vector3f(0, 0, 0), Vector3f(1, 0.1f, 1)).Draw(cube, tile);
        }
        CorpusObject cross = scene.Object("Cross", Vector3f(0, 0, 0), Vector3f(0, 45, 0), Vector3f(0.7f, 0.2f, 0.7f));
        cross.Draw(cube, game.Material("Red", ColorRGBAf(0.85f, 0.1f, 0.1f, 1))).Inactive();
        CorpusObject nought = scene.Object("Nought", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.2f, 0.6f));
        nought.Draw(cube, game.Material("Blue", ColorRGBAf(0.1f, 0.25f, 0.9f, 1))).Inactive();
        scene.Object("Match").Script(
            "Match", CorpusFields().Reference(&cross.gameObject()).Reference(&nought.gameObject()).Float(1.15f));
        return true;
    }
}

CorpusGame NoughtsGame()
{
    return {"Noughts", {"Noughts"}, &noughts::WriteNoughts};
}
