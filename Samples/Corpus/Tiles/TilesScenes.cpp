// A sliding-tile picture puzzle seen from straight above: a dark frame under
// a 3 x 3 board, and a template tile out of sight whose mesh and material the
// game draws each tile with, coloured by a property block of its own.
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace TilesScenesDetail
{
    bool WriteTiles(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 5, 0), Vector3f(90, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.6f);
        // Straight down: every tile's top is lit alike.
        scene.Sun(Vector3f(90, 0, 0));
        scene.Object("Frame", Vector3f(0, -0.1f, 0), Vector3f(0, 0, 0), Vector3f(2.5f, 0.1f, 2.5f))
            .Draw(game.Cube(), game.Material("Frame", ColorRGBAf(0.15f, 0.15f, 0.15f, 1)));
        scene.Object("Tile Template", Vector3f(0, -50, 0), Vector3f(0, 0, 0), Vector3f(1, 1, 1))
            .Draw(game.Cube(), game.Material("Tile", ColorRGBAf(1, 1, 1, 1)));
        scene.Object("Game").Script("Tiles");
        return true;
    }
}

CorpusGame TilesGame()
{
    return {"Tiles", {"Tiles"}, &TilesScenesDetail::WriteTiles};
}
