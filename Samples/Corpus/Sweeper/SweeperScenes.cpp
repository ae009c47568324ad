// The mine-sweeper: an orthographic camera over the nine by nine board the
// game's script lays out, and the template of a tile's number, a text mesh
// the script copies onto each tile.
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace SweeperScenesDetail
{
    bool WriteSweeper(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(4, 4.5f, -10), Vector3f(0, 0, 0), ColorRGBAf(0.08f, 0.1f, 0.12f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.5f);

        CorpusObject label = scene.Object("Label Template", Vector3f(0, 0, 0));
        label.DrawText("0", 64, 0.1f, ColorRGBA32(0, 0, 0, 255));

        scene.Object("Game").Script("Sweeper");
        return true;
    }
}

CorpusGame SweeperGame()
{
    return {"Sweeper", {"Sweeper"}, &SweeperScenesDetail::WriteSweeper};
}
