// Four in a line: an orthographic camera over the board of seven columns by
// six rows, whose cells and discs the game's script makes.
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace FourlineScenesDetail
{
    bool WriteFourline(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(3, 3, -10), Vector3f(0, 0, 0), ColorRGBAf(0.06f, 0.06f, 0.08f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(4.2f);
        scene.Object("Game").Script("Fourline");
        return true;
    }
}

CorpusGame FourlineGame()
{
    return {"Fourline", {"Fourline"}, &FourlineScenesDetail::WriteFourline};
}
